#pragma once
// The program's second front door: boards, article lists and articles printed, without a
// display and without a window. It drives the same workers a double-click starts, against a
// toolkit that shows nothing (HeadlessToolkit), so every fallback and failure line is the
// windows' own.
#include <cstdio>
#include <optional>

namespace qelvora::cli {

// Exit statuses.
inline constexpr int kPrinted = 0;
inline constexpr int kNothingFound = 1;  // the service answered without rows or article
inline constexpr int kUsageError = 2;
inline constexpr int kNetworkFailure = 3;

// Runs the command the arguments ask for, printing to out (only what was asked for) and
// err (why there is nothing, and usage errors); returns the exit status.
int RunCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

// For main(), before anything of the windows starts: the exit status when the arguments ask
// for the command line, nullopt when the windows should open.
std::optional<int> RunIfCommandLine(int argc, char** argv);

}  // namespace qelvora::cli
