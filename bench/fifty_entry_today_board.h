#pragma once
// The board the today's-format benchmarks measure: tests/data/hotlist/today_fifty.html, a page
// of about 100 KB whose data comment holds 50 entries of about 600 bytes. The same bytes are
// read by bench/today_board_parse.py.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "http/response_decoding.h"
#include "platform/text.h"

namespace qelvora {

// As the server sends it (UTF-8).
inline const Bytes& FiftyEntryTodayPageBytes() {
    static const Bytes bytes = [] {
        std::ifstream file(QELVORA_TODAY_BOARD_PAGE, std::ios::binary);
        if (!file) {
            std::cerr << "cannot read " << QELVORA_TODAY_BOARD_PAGE << "\n";
            std::exit(1);
        }
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// As HttpRequest hands it on: local text.
inline const Text& FiftyEntryTodayPage() {
    static const Text page = DecodeResponseText(FiftyEntryTodayPageBytes());
    return page;
}

}  // namespace qelvora
