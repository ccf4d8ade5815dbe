#pragma once
// The article pages the program writes into the user's temporary folder. Each is a new file
// under a name drawn at random, created exclusively with owner-only permissions: a file or
// link already under the drawn name is never followed or overwritten, and another name is
// drawn instead.
//
// Only the pages still needed are kept: the page the browser shows and the one it is loading.
// A page is removed once a page written after it has been shown, once another page is handed
// to the browser while it was still loading, and when the view that wrote it was superseded
// before handing it over. Whatever is left goes at the program's end, however it ends.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/toolkit.h"

namespace qelvora {

class PageFiles {
public:
    // Names drawn before giving up: a folder we may not write to fails every one of them,
    // while a planted name is passed over by the next.
    static constexpr int kAttempts = 8;
    static constexpr int kLargestNumber = 9999999;

    // Any thread. The path of the new file, or nullopt when none could be written (also
    // after RemoveAll: a page written then is removed at once).
    std::optional<std::string> Write(Toolkit& ui, const Bytes& page);
    // The page is handed to the browser: a page handed over before and not yet shown will
    // not be shown now, and goes.
    void Loading(Toolkit& ui, const std::string& path);
    // The browser has shown the page: every page written before it goes. An address that is
    // not one of ours changes nothing.
    void Shown(Toolkit& ui, const std::string& path);
    // Any thread. The page will not be handed to the browser: it goes.
    void Release(Toolkit& ui, const std::string& path);
    // Program end, by any path: removes every page and every page written later.
    void RemoveAll(Toolkit& ui);
    // The pages kept, oldest first.
    std::vector<std::string> Written() const;

private:
    enum class State { Written, Loading, Shown };
    struct Page {
        std::string path;
        State state;
    };

    // Takes the pages picked out of pages_ (caller holds mutex_).
    template <typename Pick>
    std::vector<std::string> TakeIf(Pick pick);
    static void Remove(Toolkit& ui, const std::vector<std::string>& paths);

    mutable std::mutex mutex_;
    std::vector<Page> pages_;  // in the order they were written
    bool closed_ = false;
};

}  // namespace qelvora
