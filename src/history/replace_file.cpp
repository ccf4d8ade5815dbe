/*
 * Replaces a file's whole content through a temporary sibling named with the process id. The
 * sibling is renamed over the target only once fully written, so the target holds either the old
 * content or the new.
 */
#include "history/replace_file.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <system_error>

namespace qelvora::history {

bool ReplaceFile(const std::filesystem::path& file, std::string_view content) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return false;
    // The process id keeps two running copies from writing the same temporary file.
    std::filesystem::path temporary = file;
    temporary += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Flushing before the check makes a write error in buffered data show in the stream state
        // now, not unnoticed at close.
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (!error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

}  // namespace qelvora::history
