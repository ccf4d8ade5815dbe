// Pages of the article search and of the article reader, in the markup the patterns know and
// in the newer forms. The first byte says which page the rest is: even, a search answer
// (the result page's cut into the article list, the JSON form, the verification signs);
// odd, an article page (the two extractions, the article module markup, the element finder).
// The two kinds never meet in the program, so the fuzzer need not spend one kind's inputs
// on the other's parsers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "controls/speed_read_controls.h"
#include "fuzz_check.h"
#include "platform/codepage.h"
#include "platform/fetch_sequence.h"
#include "platform/latest_work.h"
#include "speedread/article_extraction.h"
#include "speedread/article_module_markup.h"
#include "speedread/article_results.h"
#include "speedread/article_search_worker.h"
#include "speedread/html_elements.h"
#include "speedread/json_article_results.h"
#include "speedread/search_verification.h"
#include "support/memory_toolkit.h"

namespace {

using namespace qelvora;
using qelvora::testing::MemoryToolkit;

bool Contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

void CheckSearchPage(const Text& page) {
    const Text canonical = codepage::Utf8ToLocal(codepage::LocalToUtf8(page));
    const ArticleResults results = CutArticleResults(page);
    FUZZ_CHECK(results.rows.size() <= static_cast<std::size_t>(results.matches));
    for (const ArticleResult& row : results.rows) {
        FUZZ_CHECK(!row.time.empty());
        // Time and link as the page has them; the title is decoded for reading.
        for (const Text* cell : {&row.time, &row.link}) FUZZ_CHECK(Contains(canonical, *cell));
    }

    MemoryToolkit ui;
    auto searches = std::make_shared<FetchSequence>();
    FetchSequence::Ticket ticket = searches->Begin();
    LatestWork search(ui, searches, ticket.generation, ticket.stop.get_token());
    int opened = 0;
    const int matches = ParseArticleResults(page, search, [&opened] { ++opened; });
    FUZZ_CHECK(matches == results.matches);
    const auto rows = ui.Rows(speedread_ui::kArticles);
    FUZZ_CHECK(rows.size() == results.rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        FUZZ_CHECK(rows[r].size() == 4);
        FUZZ_CHECK(rows[r][speedread_ui::kNumberColumn] == std::to_string(r + 1));
        FUZZ_CHECK(rows[r][speedread_ui::kTitleColumn] == results.rows[r].title);
        FUZZ_CHECK(rows[r][speedread_ui::kTimeColumn] == results.rows[r].time);
        FUZZ_CHECK(rows[r][speedread_ui::kLinkColumn] == results.rows[r].link);
    }
    // Either the list is filled and the first article opens, or the user is told, once.
    FUZZ_CHECK(opened == (matches > 0 ? 1 : 0));
    FUZZ_CHECK(ui.MessageBoxes().size() == (matches > 0 ? 0u : 1u));

    const ArticleResults json = CutJsonArticleResults(page);
    FUZZ_CHECK(json.rows.size() <= static_cast<std::size_t>(json.matches));
    for (const ArticleResult& row : json.rows) FUZZ_CHECK(!row.time.empty());

    IsVerificationPage(page);
    IsVerificationAddress(page);
}

void CheckExtraction(const Extraction& cut, std::string_view canonical) {
    // A failure is told instead of a text, never beside one.
    FUZZ_CHECK(cut.failure.empty() || cut.text.empty());
    FUZZ_CHECK(Contains(canonical, cut.text));
}

void CheckArticlePage(const Text& page, std::uint8_t selector) {
    const Text canonical = codepage::Utf8ToLocal(codepage::LocalToUtf8(page));
    const int match = (selector >> 1) % 4;  // 0 asks for a match that cannot be
    const int group = (selector >> 3) % 3;  // 0: the whole match; 2: beyond the groups
    CheckExtraction(ExtractArticleTitle(page, match, group), canonical);
    CheckExtraction(ExtractArticleContent(page, match, group), canonical);

    // The module markup is cut as the page has it, so it lies within the page's own bytes; a
    // title taken from og:title or <title> may be re-encoded, but holds no markup of its own.
    const Text title = ArticleModuleTitle(page);
    FUZZ_CHECK(Contains(page, title) || title.find_first_of("<>") == Text::npos);
    FUZZ_CHECK(Contains(page, ArticleModuleBody(page)));

    const std::string_view names[] = {"div", "h2", "title", "script"};
    const std::string_view name = names[(selector >> 5) % 4];
    const std::optional<std::string_view> inner = FirstElementContent(
        page, [name](const HtmlStartTag& tag) { return HasTagName(tag, name); });
    if (inner) {
        FUZZ_CHECK(inner->data() >= page.data() &&
                   inner->data() + inner->size() <= page.data() + page.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Text page(fuzz::AsText(data + 1, size - 1));
    if (data[0] % 2 == 0) {
        CheckSearchPage(page);
    } else {
        CheckArticlePage(page, data[0]);
    }
    return 0;
}
