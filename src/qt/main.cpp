// The program's entry: the command line when its arguments ask for it, else the windows,
// from the windows module beside the program (a build) or in its private folder (installed).
// Nothing here loads Qt: the command line starts as fast as a program that never links it,
// and works without a display.

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/front_door.h"
#include "qt/windows_module.h"

namespace {

// The folder the running program was started from, ending in '/'; empty when unknown.
std::string ProgramFolder() {
    std::vector<char> path(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", path.data(), PATH_MAX);
    if (length <= 0) return {};
    const std::string program(path.data(), static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

using RunWindows = int (*)(int, char**);

RunWindows LoadWindows(std::string& failures) {
    const std::string folder = ProgramFolder();
    const std::string file = QELVORA_WINDOWS_MODULE;
    const std::string installed = folder + QELVORA_WINDOWS_INSTALLED_DIR + "/";
    for (const std::string& path : {folder + file, installed + file}) {
        if (access(path.c_str(), F_OK) != 0) {
            failures.append("\n  ").append(path).append(": no such file");
            continue;
        }
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            // NOLINTNEXTLINE(concurrency-mt-unsafe): start-up, before any other thread runs
            failures.append("\n  ").append(dlerror());
            continue;
        }
        if (auto* run =
                reinterpret_cast<RunWindows>(dlsym(module, qelvora::qt::kRunWindowsSymbol))) {
            return run;
        }
        failures += "\n  " + path + ": no " + qelvora::qt::kRunWindowsSymbol;
        dlclose(module);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // An option asks for the command line: nothing of the windows starts, so it runs
    // without a display (over ssh, from cron).
    if (const auto status = qelvora::cli::RunIfCommandLine(argc, argv)) return *status;
    std::string failures;
    const RunWindows run = LoadWindows(failures);
    if (run == nullptr) {
        std::fprintf(stderr, "qelvora: the windows could not be loaded:%s\n", failures.c_str());
        return 1;
    }
    return run(argc, argv);
}
