#pragma once
// The article pages the program writes into the user's temporary folder. Each is a new file
// under a name drawn at random, created exclusively with owner-only permissions: a file or
// link already under the drawn name is never followed or overwritten, and another name is
// drawn instead. The program removes the files it wrote when it ends.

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

    // Any thread. The path of the new file, or nullopt when none could be written.
    std::optional<std::string> Write(Toolkit& ui, const Bytes& page);
    // Program end, once no worker writes any more.
    void RemoveAll(Toolkit& ui);
    std::vector<std::string> Written() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> written_;
};

}  // namespace qelvora
