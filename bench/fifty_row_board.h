#pragma once
// The board the hot-list benchmarks measure: a page of 50 hot words, and a loopback server
// that answers every request with it.

#include <string>

#include "support/board_page.h"
#include "support/loopback_server.h"

namespace qelvora {

inline const std::string& FiftyRowPage() {
    static const std::string page = testing::BoardPage(testing::NumberedHotWords(50));
    return page;
}

inline testing::LoopbackServer& FiftyRowBoardServer() {
    static testing::LoopbackServer server(
        [](const testing::ReceivedRequest&, testing::LoopbackConnection& reply) {
            reply.Send(testing::LoopbackServer::Response(200, "OK", {"Content-Type: text/html"},
                                                         FiftyRowPage()));
        });
    return server;
}

}  // namespace qelvora
