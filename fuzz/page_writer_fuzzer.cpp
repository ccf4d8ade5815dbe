// The page the article reader writes, from a title and a body as a hostile article page may
// give them: the input up to its first NUL byte is the title, the rest the body. Beyond "no
// crash", the page as a browser reads it (title, body and the program's own markup together)
// holds no more pictures than a page may, nests no deeper than the program's own markup plus
// what title and body may each add, and begins and ends as every page does.

#include <cstdint>
#include <limits>
#include <string_view>

#include "fuzz_check.h"
#include "speedread/article_page.h"
#include "speedread/html_elements.h"

namespace {

using namespace qelvora;

// Three body elements, the title's div and h2, and the notice's div and p: the program's own
// markup, around what the title and the body may add each.
constexpr int kOwnNesting = 7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    const Text title(input.substr(0, split));
    const Text body(input.substr(std::min(split + 1, input.size())));

    const Text page = ArticlePageText(title, body);
    FUZZ_CHECK(page.starts_with(ArticlePageStyle()));
    FUZZ_CHECK(page.find("</p></div>", page.size() - 10) != Text::npos);

    constexpr int kUnbounded = std::numeric_limits<int>::max();
    FUZZ_CHECK(BoundMarkup(page, kMostPicturesPerPage, kUnbounded).droppedPictures == 0);
    FUZZ_CHECK(BoundMarkup(page, kUnbounded, 2 * kDeepestNesting + kOwnNesting).flattenedElements ==
               0);
    return 0;
}
