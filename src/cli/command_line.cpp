/*
 * Turns argv into Options or a one-line error. getopt_long walks a copy of the arguments, and Take
 * folds each option it returns into Given, refusing a second, different command. UnknownOption
 * words what getopt_long rejected. ParseCommandLine then checks leftover words, the command and
 * its target, and runs ApplyFormat and ApplyCount in that order, so the first error found is the
 * one reported. FormatRule ties each command that writes rows or an article to its default format
 * and the formats it accepts; commands without a rule take no --format.
 */
#include "cli/command_line.h"

#include <getopt.h>

#include <charconv>
#include <string_view>
#include <vector>

namespace qelvora::cli {
namespace {

// Each code is the value getopt_long returns for its long option. Only h and V also appear in the
// short-option string, so -h and -V are the only short forms.
enum OptionCode : int {
    kBoards = 'B',
    kBoard = 'b',
    kSearch = 's',
    kRead = 'r',
    kFormat = 'f',
    kCount = 'n',
    kHelp = 'h',
    kVersion = 'V',
};

// The all-zero last entry ends the table, as getopt_long requires. An empty value such as --board=
// still counts as given and is caught later.
const option kLongOptions[] = {
    {"boards", no_argument, nullptr, kBoards},
    {"board", required_argument, nullptr, kBoard},
    {"search", required_argument, nullptr, kSearch},
    {"read", required_argument, nullptr, kRead},
    {"format", required_argument, nullptr, kFormat},
    {"count", required_argument, nullptr, kCount},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

std::string_view OptionName(Command command) {
    switch (command) {
        case Command::Boards:
            return "--boards";
        case Command::Board:
            return "--board";
        case Command::Search:
            return "--search";
        case Command::Read:
            return "--read";
        case Command::Help:
            return "--help";
        case Command::Version:
            return "--version";
    }
    return "";
}

// fallback goes into Options when --format is absent; accepted is both the check list and, in its
// order, the list the error message prints.
struct FormatRule {
    Command command;
    std::string_view fallback;
    std::vector<std::string_view> accepted;
};

const FormatRule* RuleOf(Command command) {
    static const std::vector<FormatRule> kRules{
        {Command::Board, "tsv", {"tsv", "csv", "json", "rss"}},
        {Command::Search, "tsv", {"tsv", "csv", "json"}},
        {Command::Read, "text", {"text", "html"}},
    };
    for (const FormatRule& rule : kRules) {
        if (rule.command == command) return &rule;
    }
    return nullptr;
}

Parsed Fail(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

// Every argument is scanned, not just the first, so "-platform xcb --help" still returns true. A
// bare "--" also counts.
bool WantsCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--") || argument == "-h" || argument == "-V") return true;
    }
    return false;
}

namespace {

// What the arguments gave, before the rules of each command are applied.
struct Given {
    std::optional<Command> command;
    std::string target;
    std::optional<std::string> format;
    std::optional<std::string> count;
};

std::optional<Command> CommandOfCode(int code) {
    switch (code) {
        case kBoards:
            return Command::Boards;
        case kBoard:
            return Command::Board;
        case kSearch:
            return Command::Search;
        case kRead:
            return Command::Read;
        case kHelp:
            return Command::Help;
        case kVersion:
            return Command::Version;
        default:
            return std::nullopt;
    }
}

// When getopt_long left the option character in optopt, the message names that short option.
// Otherwise the text as typed is quoted, worded differently when it carries =value.
std::string UnknownOption(const char* given) {
    if (optopt != 0) return std::string("unknown option -") + static_cast<char>(optopt);
    const std::string_view text = given;
    // An option given a value it takes none of, or an abbreviation of two.
    const bool hasValue = text.find('=') != std::string_view::npos;
    return std::string(hasValue ? "option takes no value or is ambiguous: "
                                : "unknown or ambiguous option ") +
           std::string(text);
}

// One option into what was given; the error it makes, if any.
std::string Take(int code, char* const* arguments, Given& given) {
    // Repeating the same command is allowed, and the later value replaces the target: "--board a
    // --board b" keeps b. Two different commands fail, e.g. "--search x --read y" gives "--search
    // and --read cannot be used together".
    if (const std::optional<Command> wanted = CommandOfCode(code)) {
        if (given.command && *given.command != *wanted) {
            return std::string(OptionName(*given.command)) + " and " +
                   std::string(OptionName(*wanted)) + " cannot be used together";
        }
        given.command = wanted;
        if (optarg != nullptr) given.target = optarg;
        return {};
    }
    switch (code) {
        case kFormat:
            given.format = optarg;
            return {};
        case kCount:
            given.count = optarg;
            return {};
        // ':' comes back instead of '?' for an option missing its value, because the option string
        // has ':' right after '+'. The option just read sits at optind - 1.
        case ':':
            return std::string("option ") + arguments[optind - 1] + " needs a value";
        default:
            return UnknownOption(arguments[optind - 1]);
    }
}

// The format the command writes: the one given, if the command accepts it, or its own.
std::string ApplyFormat(const Given& given, Options& options) {
    const FormatRule* rule = RuleOf(options.command);
    const std::string_view name = OptionName(options.command);
    // Without --format, a command with a rule gets its fallback and any other keeps an empty
    // format; neither is an error.
    if (!given.format) {
        if (rule != nullptr) options.format = rule->fallback;
        return {};
    }
    if (rule == nullptr) return std::string(name) + " takes no --format";
    options.format = *given.format;
    for (const auto accepted : rule->accepted) {
        if (accepted == options.format) return {};
    }
    // Example: "--board x --format xml" fails with: unknown format "xml" for --board (one of tsv,
    // csv, json, rss).
    std::string names;
    for (const auto accepted : rule->accepted) {
        names += (names.empty() ? "" : ", ") + std::string(accepted);
    }
    return "unknown format \"" + options.format + "\" for " + std::string(name) + " (one of " +
           names + ")";
}

std::string ApplyCount(const Given& given, Options& options) {
    if (!given.count) return {};
    // Only Search and Read use a count. Given with any other command it is an error, even though
    // Options carries 50 for all.
    if (options.command != Command::Search && options.command != Command::Read) {
        return std::string(OptionName(options.command)) + " takes no --count";
    }
    const std::string& count = *given.count;
    int value = 0;
    // The whole string must parse as an int of at least 1. "12" gives 12. "12a" fails on end,
    // "99999999999" on the range error, "-3" and "0" on value < 1, and "+5" because from_chars
    // accepts no plus sign.
    const auto [end, failure] = std::from_chars(count.data(), count.data() + count.size(), value);
    if (count.empty() || failure != std::errc{} || end != count.data() + count.size() ||
        value < 1) {
        return "--count needs a whole number from 1 on, not \"" + count + "\"";
    }
    options.count = value;
    return {};
}

}  // namespace

Parsed ParseCommandLine(int argc, char** argv) {
    // getopt_long permutes what it is given: it gets a copy of the pointers.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    Given given;
    opterr = 0;  // its messages are ours, one line each
    optind = 0;  // start afresh, whatever an earlier parse left
    int code = 0;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read once on the main thread, before any other
    while ((code = getopt_long(argc, arguments.data(), "+:hV", kLongOptions, nullptr)) != -1) {
        std::string error = Take(code, arguments.data(), given);
        if (!error.empty()) return Fail(std::move(error));
    }
    if (optind < argc) return Fail(std::string("unexpected argument: ") + arguments[optind]);
    if (!given.command) return Fail("no command: give --boards, --board, --search or --read");

    Options options;
    options.command = *given.command;
    options.target = given.target;
    // getopt_long already demands a value for these three; this catches an empty one such as
    // --search="".
    const bool needsTarget = options.command == Command::Board ||
                             options.command == Command::Search || options.command == Command::Read;
    if (needsTarget && options.target.empty()) {
        return Fail(std::string(OptionName(options.command)) + " needs a non-empty value");
    }
    // Format runs before count, so with both wrong the format error is the one reported.
    for (auto apply : {ApplyFormat, ApplyCount}) {
        std::string error = apply(given, options);
        if (!error.empty()) return Fail(std::move(error));
    }
    return {options, {}};
}

std::string HelpText() {
    return "Usage: qelvora                      open the windows\n"
           "       qelvora --boards             list the boards: group, board, number\n"
           "       qelvora --board NAME|NUMBER [--format tsv|csv|json|rss]\n"
           "       qelvora --search WORD [--count N] [--format tsv|csv|json]\n"
           "       qelvora --read WORD|URL [--count N] [--format text|html]\n"
           "\n"
           "Without a display: boards, article lists and articles as text.\n"
           "\n"
           "  --boards            the board catalogue, one board a line, in tree order\n"
           "  --board BOARD       fetch a board and print its hot words; BOARD is a board\n"
           "                      name, GROUP/NAME where a name occurs in several groups\n"
           "                      (\"电影/全部\"), or a board number\n"
           "  --search WORD       search articles about WORD: number, title, time, link\n"
           "  --read WORD|URL     the first article found for WORD, or the article of a\n"
           "                      result link (http:// or https://)\n"
           "  --format FORMAT     tsv (default), csv, json or rss for --board; tsv, csv or\n"
           "                      json for --search; text (default) or html for --read\n"
           "  --count N           how many articles the search asks for (default 50)\n"
           "  -h, --help          show this help\n"
           "  -V, --version       show the version\n"
           "\n"
           "Exit status: 0 output printed; 1 the service answered without rows or article;\n"
           "2 usage error; 3 network failure.\n"
           "Services: QELVORA_BOARD_BASE, QELVORA_SEARCH_BASE (see qelvora(1)).\n";
}

}  // namespace qelvora::cli
