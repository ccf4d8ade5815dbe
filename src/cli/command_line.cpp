#include "cli/command_line.h"

#include <getopt.h>

#include <charconv>
#include <string_view>
#include <vector>

namespace qelvora::cli {
namespace {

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

bool WantsCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--") || argument == "-h" || argument == "-V") return true;
    }
    return false;
}

Parsed ParseCommandLine(int argc, char** argv) {
    // getopt_long permutes what it is given: it gets a copy of the pointers.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    std::optional<Command> command;
    Options options;
    std::optional<std::string> count;
    bool formatGiven = false;
    std::string error;

    opterr = 0;  // its messages are ours, one line each
    optind = 0;  // start afresh, whatever an earlier parse left
    int code = 0;
    while (error.empty() &&
           (code = getopt_long(argc, arguments.data(), "+:hV", kLongOptions, nullptr)) != -1) {
        const auto setCommand = [&](Command wanted) {
            if (command && *command != wanted) {
                error = std::string(OptionName(*command)) + " and " +
                        std::string(OptionName(wanted)) + " cannot be used together";
                return;
            }
            command = wanted;
            if (optarg != nullptr) options.target = optarg;
        };
        switch (code) {
            case kBoards:
                setCommand(Command::Boards);
                break;
            case kBoard:
                setCommand(Command::Board);
                break;
            case kSearch:
                setCommand(Command::Search);
                break;
            case kRead:
                setCommand(Command::Read);
                break;
            case kHelp:
                setCommand(Command::Help);
                break;
            case kVersion:
                setCommand(Command::Version);
                break;
            case kFormat:
                options.format = optarg;
                formatGiven = true;
                break;
            case kCount:
                count = optarg;
                break;
            case ':':
                error = std::string("option ") + arguments[optind - 1] + " needs a value";
                break;
            default:
                if (optopt != 0) {
                    error = std::string("unknown option -") + static_cast<char>(optopt);
                } else {
                    const std::string_view given = arguments[optind - 1];
                    // An option given a value it takes none of, or an abbreviation of two.
                    const bool hasValue = given.find('=') != std::string_view::npos;
                    error = std::string(hasValue ? "option takes no value or is ambiguous: "
                                                 : "unknown or ambiguous option ") +
                            std::string(given);
                }
                break;
        }
    }
    if (!error.empty()) return Fail(error);
    if (optind < argc) return Fail(std::string("unexpected argument: ") + arguments[optind]);
    if (!command) return Fail("no command: give --boards, --board, --search or --read");
    options.command = *command;

    if ((options.command == Command::Board || options.command == Command::Search ||
         options.command == Command::Read) &&
        options.target.empty()) {
        return Fail(std::string(OptionName(options.command)) + " needs a non-empty value");
    }
    const FormatRule* rule = RuleOf(options.command);
    if (formatGiven) {
        if (rule == nullptr) {
            return Fail(std::string(OptionName(options.command)) + " takes no --format");
        }
        bool accepted = false;
        for (const auto name : rule->accepted) accepted = accepted || name == options.format;
        if (!accepted) {
            std::string names;
            for (const auto name : rule->accepted)
                names += (names.empty() ? "" : ", ") + std::string(name);
            return Fail("unknown format \"" + options.format + "\" for " +
                        std::string(OptionName(options.command)) + " (one of " + names + ")");
        }
    } else if (rule != nullptr) {
        options.format = rule->fallback;
    }
    if (count) {
        if (options.command != Command::Search && options.command != Command::Read) {
            return Fail(std::string(OptionName(options.command)) + " takes no --count");
        }
        int value = 0;
        const auto [end, failure] =
            std::from_chars(count->data(), count->data() + count->size(), value);
        if (count->empty() || failure != std::errc{} || end != count->data() + count->size() ||
            value < 1) {
            return Fail("--count needs a whole number from 1 on, not \"" + *count + "\"");
        }
        options.count = value;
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
