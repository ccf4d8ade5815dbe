#pragma once
// The board data the benchmarks measure: tests/data/hotlist/board_data_fifty.html, a page of
// about 100 KB whose data comment holds 50 entries of about 600 bytes. The same bytes are
// read by bench/board_data_parse.py.

#include <string>

#include "http/response_decoding.h"
#include "platform/text.h"
#include "support/data_file.h"

namespace qelvora {

// As the server sends it (UTF-8).
inline const Bytes& FiftyEntryBoardDataPageBytes() {
    static const Bytes bytes = testing::ReadWholeFileOrExit(QELVORA_BOARD_DATA_PAGE);
    return bytes;
}

// As HttpRequest hands it on: local text.
inline const Text& FiftyEntryBoardDataPage() {
    static const Text page = DecodeResponseText(FiftyEntryBoardDataPageBytes());
    return page;
}

}  // namespace qelvora
