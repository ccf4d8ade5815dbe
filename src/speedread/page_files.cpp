#include "speedread/page_files.h"

#include "speedread/article_page.h"

namespace qelvora {

std::optional<std::string> PageFiles::Write(Toolkit& ui, const Bytes& page) {
    const std::string folder = ui.TempFolder();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int a = ui.Random(0, kLargestNumber);
        const int b = ui.Random(0, kLargestNumber);
        const int c = ui.Random(0, kLargestNumber);
        std::string path = PageFilePath(folder, a, b, c);
        if (!ui.WriteFile(path, page)) continue;
        std::lock_guard lock(mutex_);
        written_.push_back(path);
        return path;
    }
    return std::nullopt;
}

void PageFiles::RemoveAll(Toolkit& ui) {
    std::vector<std::string> written;
    {
        std::lock_guard lock(mutex_);
        written.swap(written_);
    }
    for (const std::string& path : written) ui.RemoveFile(path);
}

std::vector<std::string> PageFiles::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

}  // namespace qelvora
