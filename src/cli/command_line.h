#pragma once
// The program's command line: GNU long options, read with getopt_long.
#include <optional>
#include <string>

namespace qelvora::cli {

enum class Command { Help, Version, Boards, Board, Search, Read };

struct Options {
    Command command = Command::Help;
    std::string target;  // the board, the word, or the word or address to read
    std::string format;  // checked against the command; the command's default when not given
    int count = 50;      // articles a search asks for, as 编辑框2 of HotListWindow starts
};

struct Parsed {
    std::optional<Options> options;
    std::string error;  // one line, when options is nullopt
};

// Whether the arguments ask for the command line rather than the windows: one of them is a
// long option ("--…"), or -h or -V. Qt's own single-dash options ("-platform xcb") still go
// to the windows.
bool WantsCommandLine(int argc, char** argv);

// argv is left as it came.
Parsed ParseCommandLine(int argc, char** argv);

std::string HelpText();

}  // namespace qelvora::cli
