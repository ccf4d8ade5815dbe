#pragma once
// The board the today's-format benchmarks measure: tests/data/hotlist/today_fifty.html, a page
// of about 100 KB whose data comment holds 50 entries of about 600 bytes. The same bytes are
// read by bench/today_board_parse.py.

#include <string>

#include "http/response_decoding.h"
#include "platform/text.h"
#include "support/data_file.h"

namespace qelvora {

// As the server sends it (UTF-8).
inline const Bytes& FiftyEntryTodayPageBytes() {
    static const Bytes bytes = testing::ReadWholeFileOrExit(QELVORA_TODAY_BOARD_PAGE);
    return bytes;
}

// As HttpRequest hands it on: local text.
inline const Text& FiftyEntryTodayPage() {
    static const Text page = DecodeResponseText(FiftyEntryTodayPageBytes());
    return page;
}

}  // namespace qelvora
