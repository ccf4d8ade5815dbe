#pragma once
// The one C function through which the program's executable starts its windows, found by
// name in the windows module, which the executable loads only when no command line asks for
// it. Both are built from this tree with the same compiler.

#define QELVORA_WINDOWS_EXPORT __attribute__((visibility("default")))

namespace qelvora::qt {
inline constexpr char kRunWindowsSymbol[] = "QelvoraRunWindows";
}  // namespace qelvora::qt

// Opens the windows and runs until HotListWindow closes; returns the program's exit status.
extern "C" QELVORA_WINDOWS_EXPORT int QelvoraRunWindows(int argc, char** argv);
