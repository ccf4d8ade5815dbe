// The baseline of bench/command_line_board.py: the bare fetch and parse of one board page,
// with the same core and no Qt. It asks QELVORA_BOARD_BASE for /buzz?b=<number>, cuts the
// hot words and trends out of the page into a list that shows nothing, and prints how many
// rows it found.
//
//     board_fetch_parse [board number]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cli/headless_toolkit.h"
#include "controls/hot_list_controls.h"
#include "hotlist/fetch_guard.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "http/http_request.h"
#include "http/service_addresses.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/fetch_sequence.h"

int main(int argc, char** argv) {
    using namespace qelvora;
    const std::string number = argc > 1 ? argv[1] : "1";
    const Text page = HttpRequest(addresses::BoardBase() + "/buzz?b=" + number);

    cli::HeadlessToolkit ui;
    CellColourRegistry colours(ui);
    auto sequence = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = sequence->Begin();
    FetchGuard list(ui, colours, sequence, ticket.generation, ticket.stop.get_token());
    ParseHotWords(page, list);
    MarkTrends(page, list);
    std::printf("%d\n", ui.RowCount(hotlist_ui::kList));
    return EXIT_SUCCESS;
}
