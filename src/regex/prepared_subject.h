#pragma once
// PreparedSubject: a subject turned once into the form the engine runs over (UTF-8), so that
// several patterns can run over one page without converting it again for each. A board page
// is read by a hot-word pattern and the trend pattern; converting 90 KB for each of them cost
// more than the matching. Copies share the one converted text, read-only, so a copy is cheap
// and may be kept by a RegexObject after the page itself is gone.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qelvora {

class PreparedSubject {
public:
    // Local text in; a byte that is not valid local text becomes U+FFFD, as in
    // codepage::LocalToUtf8.
    explicit PreparedSubject(std::string_view local);

    std::string_view Utf8() const { return *utf8_; }
    // The size of the local text it was made from, which a match budget is measured by.
    std::size_t LocalSize() const { return localSize_; }

private:
    std::size_t localSize_;
    std::shared_ptr<const std::string> utf8_;
};

}  // namespace qelvora
