#pragma once
// Writing the small text files beside the store so that a crash or a full disk leaves
// either the old file or the new one, never half of one.

#include <filesystem>
#include <string_view>

namespace qelvora::history {

// Creates the folder when needed, writes a temporary file beside the target and renames it
// over the target. False when any step failed; the target is then unchanged.
bool ReplaceFile(const std::filesystem::path& file, std::string_view content);

}  // namespace qelvora::history
