/*
 * Works out the history's data folder from environment variables, trying each choice in turn and
 * taking the first one that is set and usable.
 */
#include "history/data_directory.h"

#include <cstdlib>

namespace qelvora::history {
namespace {

std::optional<std::filesystem::path> Variable(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so a variable that is exported but blank falls through to
    // the next choice.
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> DataDirectory() {
    if (auto own = Variable("QELVORA_DATA_DIR")) return own;
    if (auto data = Variable("XDG_DATA_HOME"); data && data->is_absolute()) {
        return *data / "qelvora";
    }
    if (auto home = Variable("HOME")) return *home / ".local" / "share" / "qelvora";
    return std::nullopt;
}

}  // namespace qelvora::history
