/*
 * Carries out a parsed command line and maps its outcome to an exit status. RunCommandLine
 * dispatches to one printer per command. The board and search printers build a HeadlessToolkit,
 * run the window's own selection or search worker on it, and read back the list cells, the
 * placeholder line and any message boxes. Printer keeps the split: requested output goes to out,
 * and every explanation goes to err as a prefixed line. A line carrying a transfer failure code
 * turns "nothing found" into "network failure".
 */
#include "cli/front_door.h"

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/headless_toolkit.h"
#include "cli/output_formats.h"
#include "controls/hot_list_controls.h"
#include "controls/speed_read_controls.h"
#include "hotlist/board_catalogue.h"
#include "hotlist/board_selection.h"
#include "hotlist/hot_list_window.h"
#include "http/service_addresses.h"
#include "listcolour/cell_colour_registry.h"
#include "platform/codepage.h"
#include "platform/fetch_sequence.h"
#include "platform/latest_work.h"
#include "speedread/article_page.h"
#include "speedread/article_reader.h"
#include "speedread/article_search_worker.h"

#ifndef QELVORA_VERSION
// A build that sets no version still compiles; the literal is pasted into the --version line.
#define QELVORA_VERSION "unknown"
#endif

namespace qelvora::cli {
namespace {

// The tree of HotListWindow, which the board selection reads, holds the catalogue.
class BoardToolkit : public HeadlessToolkit {
public:
    // Answering tree items from the catalogue lets BoardSelection read the tree as
    // HotListWindow's, so a catalogue index set as the tree's current index names that board.
    Text TreeItemText(const ControlRef&, int index) override {
        return BoardCatalogue::LocalText(index);
    }
    int TreeItemValue(const ControlRef&, int index) override {
        return BoardCatalogue::BoardNumber(index);
    }
};

class Printer {
public:
    Printer(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}
    void Out(std::string_view utf8) const { std::fwrite(utf8.data(), 1, utf8.size(), out_); }
    // One line on err, without anything a terminal would take as a control sequence.
    void Line(std::string_view utf8) const {
        // Every err line gets the same prefix and passes through TsvField, so text from a service
        // reaches the terminal without control sequences.
        const std::string line = "qelvora: " + TsvField(utf8) + "\n";
        std::fwrite(line.data(), 1, line.size(), err_);
    }
    void LocalLine(const Text& local) const { Line(codepage::LocalToUtf8(local)); }
    int Usage(std::string_view problem) const {
        Line(std::string(problem) + " (try 'qelvora --help')");
        return kUsageError;
    }

private:
    std::FILE* out_;
    std::FILE* err_;
};

// The transfer's own failures are numbered 700 to 713; a status line or the program's own
// words mean the service answered.
bool IsNetworkFailure(const Text& line) {
    // Any code from 700 to 799 counts, which covers the transfer's own numbers. Any other line,
    // including the program's own words, means the service answered.
    const auto code = text::ToInteger(line);
    return code >= 700 && code <= 799;
}

std::string Utf8(const Text& local) { return codepage::LocalToUtf8(local); }

// The catalogue index of the board a name, GROUP/NAME or number names; the reason otherwise.
struct FoundBoard {
    int index = -1;
    std::string problem;
};

// A match by number or by GROUP/NAME returns at once, while bare-name matches are only collected,
// so an exact form wins over a bare name. A bare name found once is taken. If it is found in
// groups A and B, the call fails with "name one of A/x, B/x".
FoundBoard FindBoard(const std::string& wanted) {
    const auto groupOf = [](int index) {
        return std::string(BoardCatalogue::Utf8Text(BoardCatalogue::ParentIndex(index)));
    };
    std::vector<int> byName;
    for (int i = 0; i < BoardCatalogue::kItemCount; ++i) {
        if (!BoardCatalogue::IsBoard(i)) continue;
        const std::string name(BoardCatalogue::Utf8Text(i));
        if (wanted == std::to_string(BoardCatalogue::BoardNumber(i))) return {i, {}};
        if (wanted == groupOf(i) + "/" + name) return {i, {}};
        if (wanted == name) byName.push_back(i);
    }
    if (byName.size() == 1) return {byName.front(), {}};
    if (byName.empty()) {
        return {-1, "unknown board \"" + wanted + "\"; 'qelvora --boards' lists them"};
    }
    std::string choices;
    for (const int i : byName) {
        choices += (choices.empty() ? "" : ", ") + groupOf(i) + "/" + wanted;
    }
    return {-1, "board \"" + wanted + "\" is in several groups: name one of " + choices};
}

Trend TrendOf(const Text& mark) {
    // The list holds its marks in the local code page, so the UTF-8 arrows are converted before
    // comparing. Any other cell, including an empty one, is Trend::None.
    if (mark == codepage::Utf8ToLocal("▲")) return Trend::Up;
    if (mark == codepage::Utf8ToLocal("▼")) return Trend::Down;
    if (mark == "-") return Trend::Same;
    return Trend::None;
}

// Always returns kPrinted, because the catalogue is built in and no network is touched. Each board
// is one line of group, name and number, in catalogue order.
int PrintBoards(const Printer& print) {
    std::string out;
    for (int i = 0; i < BoardCatalogue::kItemCount; ++i) {
        if (!BoardCatalogue::IsBoard(i)) continue;
        out += std::string(BoardCatalogue::Utf8Text(BoardCatalogue::ParentIndex(i))) + '\t' +
               std::string(BoardCatalogue::Utf8Text(i)) + '\t' +
               std::to_string(BoardCatalogue::BoardNumber(i)) + '\n';
    }
    print.Out(out);
    return kPrinted;
}

int PrintBoard(const Options& options, const Printer& print) {
    const FoundBoard found = FindBoard(options.target);
    if (found.index < 0) return print.Usage(found.problem);

    BoardToolkit ui;
    CellColourRegistry colours(ui);
    BoardListing board;
    board.fetched = std::time(nullptr);
    {
        // A double-click on the board: the same selection, and its worker runs here.
        BoardSelection selection(ui, colours, addresses::BoardBase());
        // The tree's current index is set first so that SelectBoard acts on the found board, as
        // after a double-click. The headless StartThread runs the fetch worker to its end inside
        // that call, so the list is filled once the block closes.
        ui.SetCurrentIndex(hotlist_ui::kTree, found.index);
        selection.SelectBoard();
        board.pageUrl = selection.CurrentBoardUrl();
    }
    const HeadlessToolkit::List& list = ui.ListOf(hotlist_ui::kList);
    // With no rows, the worker's placeholder explains why, or a fixed line does when there is
    // none. That one line goes to err and also decides between network failure and nothing found.
    if (list.rows.empty()) {
        static const Text kNoHotWords = codepage::Utf8ToLocal("没有找到热点词");
        const Text& why = list.placeholder.empty() ? kNoHotWords : list.placeholder;
        print.LocalLine(why);
        return IsNetworkFailure(why) ? kNetworkFailure : kNothingFound;
    }

    static const Text kPinned = codepage::Utf8ToLocal("置顶");
    static const Text kNew = codepage::Utf8ToLocal("新");
    board.group = BoardCatalogue::Utf8Text(BoardCatalogue::ParentIndex(found.index));
    board.board = BoardCatalogue::Utf8Text(found.index);
    board.number = BoardCatalogue::BoardNumber(found.index);
    for (int r = 0; r < static_cast<int>(list.rows.size()); ++r) {
        const auto cell = [&](int column) { return ui.CellText(hotlist_ui::kList, r, column); };
        const Text word = cell(hotlist_ui::kWordColumn);
        // Rank and word are converted to UTF-8 for output. Pinned, new and trend come from
        // comparing the raw local cells with the marks, and the link is built from the unconverted
        // word.
        board.rows.push_back({.rank = Utf8(cell(hotlist_ui::kRankColumn)),
                              .pinned = cell(hotlist_ui::kRankColumn) == kPinned,
                              .word = Utf8(word),
                              .isNew = cell(hotlist_ui::kNewColumn) == kNew,
                              .searchIndex = Utf8(cell(hotlist_ui::kSearchIndexColumn)),
                              .trend = TrendOf(cell(hotlist_ui::kTrendColumn)),
                              .link = HotListWindow::BaiduSearchAddress(word)});
    }
    if (options.format == "csv") {
        print.Out(BoardAsCsv(board));
    } else if (options.format == "json") {
        print.Out(BoardAsJson(board));
    } else if (options.format == "rss") {
        print.Out(BoardAsRss(board));
    } else {
        // Any other format writes TSV; the parser lets only tsv reach here.
        print.Out(BoardAsTsv(board));
    }
    return kPrinted;
}

struct Searched {
    std::vector<ArticleRow> rows;
    std::vector<ArticleResult> results;  // local text, the links exactly as the page has them
    int status = kPrinted;
};

// The article search of a speed-read, its list filled as SpeedReadWindow's would be; what
// the window would say instead of rows goes to err.
Searched Search(const std::string& word, int count, const Printer& print) {
    // A fresh FetchSequence supplies the only ticket, whose generation and stop token LatestWork
    // takes; nothing here asks it to stop.
    HeadlessToolkit ui;
    auto sequence = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = sequence->Begin();
    LatestWork search(ui, sequence, ticket.generation, ticket.stop.get_token());
    // The worker is called directly, so the search has finished when it returns and its list can
    // be read like the window's.
    ArticleSearchWorker(ArticleSearchAddress(addresses::SearchBase(), codepage::Utf8ToLocal(word),
                                             std::to_string(count)),
                        search, nullptr);

    Searched searched;
    const HeadlessToolkit::List& list = ui.ListOf(speedread_ui::kArticles);
    for (int r = 0; r < static_cast<int>(list.rows.size()); ++r) {
        const auto cell = [&](int column) {
            return ui.CellText(speedread_ui::kArticles, r, column);
        };
        // Each row is kept twice: results keeps the local-text link that ReadArticle needs, and
        // rows keeps UTF-8 text numbered from 1 for output.
        searched.results.push_back({cell(speedread_ui::kTitleColumn),
                                    cell(speedread_ui::kTimeColumn),
                                    cell(speedread_ui::kLinkColumn)});
        searched.rows.push_back({r + 1, Utf8(cell(speedread_ui::kTitleColumn)),
                                 Utf8(cell(speedread_ui::kTimeColumn)),
                                 Utf8(cell(speedread_ui::kLinkColumn))});
    }
    if (!searched.rows.empty()) return searched;

    // Reasons are collected in order: the placeholder, then each message box the worker raised,
    // and a fixed line only if both are absent. All are printed, and one network code among them
    // makes the whole status a network failure.
    std::vector<Text> lines;
    if (!list.placeholder.empty()) lines.push_back(list.placeholder);
    for (const Text& message : ui.Messages()) lines.push_back(message);
    if (lines.empty()) lines.push_back(codepage::Utf8ToLocal("没有找到文章"));
    bool network = false;
    for (const Text& line : lines) {
        print.LocalLine(line);
        network = network || IsNetworkFailure(line);
    }
    searched.status = network ? kNetworkFailure : kNothingFound;
    return searched;
}

int PrintSearch(const Options& options, const Printer& print) {
    const Searched searched = Search(options.target, options.count, print);
    if (searched.status != kPrinted) return searched.status;
    if (options.format == "csv") {
        print.Out(ArticlesAsCsv(searched.rows));
    } else if (options.format == "json") {
        print.Out(ArticlesAsJson(options.target, searched.rows));
    } else {
        print.Out(ArticlesAsTsv(searched.rows));
    }
    return kPrinted;
}

bool IsAddress(std::string_view target) {
    return target.starts_with("http://") || target.starts_with("https://");
}

int PrintArticle(const Options& options, const Printer& print) {
    Text link;
    if (IsAddress(options.target)) {
        link = codepage::Utf8ToLocal(options.target);
    } else {
        const Searched searched = Search(options.target, options.count, print);
        if (searched.status != kPrinted) return searched.status;
        link = searched.results.front().link;
    }
    // Nothing ever stops this source, so the read runs to its end.
    std::stop_source never;
    const ArticleRead read = ReadArticle(link, never.get_token());
    if (!read.failure.empty()) {
        print.LocalLine(read.failure);
        return IsNetworkFailure(read.failure) ? kNetworkFailure : kNothingFound;
    }
    // A cut that failed is said as the window's box says it; the other part still prints.
    for (const Extraction* part : {&read.title, &read.body}) {
        if (!part->failure.empty()) print.LocalLine(part->failure);
    }
    // Only when both title and body failed does the command exit with nothing found; one failure
    // alone still ends in kPrinted.
    if (!read.title.failure.empty() && !read.body.failure.empty()) return kNothingFound;
    if (options.format == "html") {
        // The page file the window shows, converted from the local code page it is written in.
        print.Out(Utf8(ArticlePageText(read.title.text, read.body.text)));
    } else {
        print.Out(ArticleAsText(Utf8(read.title.text), Utf8(read.body.text)));
    }
    return kPrinted;
}

}  // namespace

int RunCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const Printer print(out, err);
    const Parsed parsed = ParseCommandLine(argc, argv);
    if (!parsed.options) return print.Usage(parsed.error);
    const Options& options = *parsed.options;
    // Help and Version print fixed text; the rest return the status their printer chose. The
    // return after the switch covers a value outside the enum.
    switch (options.command) {
        case Command::Help:
            print.Out(HelpText());
            return kPrinted;
        case Command::Version:
            print.Out("qelvora " QELVORA_VERSION "\n");
            return kPrinted;
        case Command::Boards:
            return PrintBoards(print);
        case Command::Board:
            return PrintBoard(options, print);
        case Command::Search:
            return PrintSearch(options, print);
        case Command::Read:
            return PrintArticle(options, print);
    }
    return kUsageError;
}

std::optional<int> RunIfCommandLine(int argc, char** argv) {
    if (!WantsCommandLine(argc, argv)) return std::nullopt;
    const int status = RunCommandLine(argc, argv, stdout, stderr);
    // stdout is flushed before the status goes back to main(); stderr is unbuffered by the C
    // library's default.
    std::fflush(stdout);
    return status;
}

}  // namespace qelvora::cli
