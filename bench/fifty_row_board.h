#pragma once
// The board the hot-list benchmarks measure: tests/data/hotlist/board_fifty.html, a page of
// 50 hot words in the board's old markup, recorded with the tests' pages; the tests, and
// bench/hotlist_parse.py and bench/hotlist_rss.py, read the same file. Also a loopback
// server that answers every request with it.

#include <string>

#include "support/data_file.h"
#include "support/loopback_server.h"

namespace qelvora {

// Its bytes, as the server sends them and as HttpRequest hands them on: the page declares
// gb2312, whose bytes are already local text.
inline const std::string& FiftyRowPage() {
    static const std::string page = testing::ReadWholeFileOrExit(QELVORA_BOARD_PAGE);
    return page;
}

inline testing::LoopbackServer& FiftyRowBoardServer() {
    static testing::LoopbackServer server(
        [](const testing::ReceivedRequest&, testing::LoopbackConnection& reply) {
            reply.Send(testing::LoopbackServer::Response(200, "OK", {"Content-Type: text/html"},
                                                         FiftyRowPage()));
        },
        testing::LoopbackServer::Serving::OnAcceptThread);
    return server;
}

}  // namespace qelvora
