/*
 * Keeps the page files written so far in write order, each with its state, under one mutex, and
 * deletes the files that are no longer needed. Write draws a random path and adds it as Written,
 * unless RemoveAll has already closed the list. Loading, Shown, Release and RemoveAll pick pages
 * out under the lock with TakeIf, then remove the files only after the lock is released. Each page
 * goes through Write, then Loading, then Shown, while Release is for a page that is never handed
 * over.
 */
#include "speedread/page_files.h"

#include <algorithm>
#include <cstddef>

#include "speedread/article_page.h"

namespace qelvora {

std::optional<std::string> PageFiles::Write(Toolkit& ui, const Bytes& page) {
    const std::string folder = ui.TempFolder();
    // A false from WriteFile only moves on to a freshly drawn name; once all kAttempts names fail,
    // the result is nullopt.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int a = ui.Random(0, kLargestNumber);
        const int b = ui.Random(0, kLargestNumber);
        const int c = ui.Random(0, kLargestNumber);
        std::string path = PageFilePath(folder, a, b, c);
        if (!ui.WriteFile(path, page)) continue;
        {
            std::lock_guard lock(mutex_);
            // closed_ is read under the same lock with which RemoveAll sets it. A page that races
            // RemoveAll therefore either lands in the list RemoveAll empties or is removed just
            // below.
            if (!closed_) {
                pages_.push_back({path, State::Written});
                return path;
            }
        }
        // The program is ending and has already removed its pages: nothing may outlive it.
        ui.RemoveFile(path);
        return std::nullopt;
    }
    return std::nullopt;
}

template <typename Pick>
std::vector<std::string> PageFiles::TakeIf(Pick pick) {
    std::vector<std::string> taken;
    std::size_t index = 0;
    // index counts every page that erase_if visits, in order, so pick sees each page's position in
    // the list before anything is erased.
    std::erase_if(pages_, [&](const Page& page) {
        const bool take = pick(page, index++);
        if (take) taken.push_back(page.path);
        return take;
    });
    return taken;
}

void PageFiles::Remove(Toolkit& ui, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) ui.RemoveFile(path);
}

void PageFiles::Loading(Toolkit& ui, const std::string& path) {
    std::vector<std::string> abandoned;
    {
        std::lock_guard lock(mutex_);
        // A page that is Loading under another path was handed over and will now never be shown.
        // For example, with A Loading and B Written, Loading(B) takes A and marks B Loading.
        abandoned = TakeIf([&path](const Page& page, std::size_t) {
            return page.state == State::Loading && page.path != path;
        });
        for (Page& page : pages_) {
            if (page.path == path && page.state == State::Written) page.state = State::Loading;
        }
    }
    Remove(ui, abandoned);
}

void PageFiles::Shown(Toolkit& ui, const std::string& path) {
    std::vector<std::string> older;
    {
        std::lock_guard lock(mutex_);
        const auto shown = std::find_if(pages_.begin(), pages_.end(),
                                        [&path](const Page& page) { return page.path == path; });
        if (shown == pages_.end()) return;
        shown->state = State::Shown;
        const auto before = static_cast<std::size_t>(shown - pages_.begin());
        // pages_ is in write order, so every page before the shown one is older. With [A, B, C],
        // Shown(B) gives before = 1: A goes, B becomes Shown, and C stays.
        older = TakeIf([before](const Page&, std::size_t index) { return index < before; });
    }
    Remove(ui, older);
}

void PageFiles::Release(Toolkit& ui, const std::string& path) {
    std::vector<std::string> released;
    {
        std::lock_guard lock(mutex_);
        released = TakeIf([&path](const Page& page, std::size_t) { return page.path == path; });
    }
    Remove(ui, released);
}

void PageFiles::RemoveAll(Toolkit& ui) {
    std::vector<std::string> all;
    {
        std::lock_guard lock(mutex_);
        // closed_ stays set, so Write removes any page finished after this point.
        closed_ = true;
        all = TakeIf([](const Page&, std::size_t) { return true; });
    }
    Remove(ui, all);
}

std::vector<std::string> PageFiles::Written() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    paths.reserve(pages_.size());
    for (const Page& page : pages_) paths.push_back(page.path);
    return paths;
}

}  // namespace qelvora
