// RegexObject over fuzzed subjects, with the program's own patterns and with fuzzed patterns
// and replacements. The first byte picks the pattern: one of the program's, or (any value
// past them) the pattern that follows, with its options from the second byte. The input
// then holds the subject; for a fuzzed pattern it holds the pattern, a NUL byte, the
// subject, a NUL byte and the replacement.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "regex/regex_object.h"
#include "speedread/article_extraction.h"
#include "speedread/article_results.h"

namespace {

using namespace qelvora;

// The program's patterns over a page are known to hold no look-around, so every group lies
// within its match.
void CheckRun(const RegexObject& regex, std::string_view subject, std::string_view replacement,
              bool groupsWithinMatch) {
    // The engine sees the subject's Unicode form; matches come back in local text, so the
    // subject they are cut from is the local form of that.
    const std::string utf8 = codepage::LocalToUtf8(subject);
    const Text canonical = codepage::Utf8ToLocal(utf8);
    const int count = regex.MatchCount();
    FUZZ_CHECK(count >= 0 && static_cast<std::size_t>(count) <= utf8.size() + 1);
    FUZZ_CHECK(regex.MatchText(0).empty() && regex.MatchText(count + 1).empty());
    if (count == 0) FUZZ_CHECK(regex.SubMatchCount() == 0);

    std::size_t matchedBytes = 0;
    for (int i = 1; i <= count; ++i) {
        const Text match = regex.MatchText(i);
        matchedBytes += match.size();
        FUZZ_CHECK(canonical.find(match) != Text::npos);
        FUZZ_CHECK(regex.SubMatchText(i, 0).empty());
        FUZZ_CHECK(regex.SubMatchText(i, regex.SubMatchCount() + 1).empty());
        for (int group = 1; group <= regex.SubMatchCount(); ++group) {
            const Text part = regex.SubMatchText(i, group);
            FUZZ_CHECK((groupsWithinMatch ? match : canonical).find(part) != Text::npos);
        }
    }
    // Matches do not overlap: each replaced by itself gives the subject back, and each
    // removed takes exactly its own bytes away.
    FUZZ_CHECK(regex.ReplaceMatches("$&") == canonical);
    FUZZ_CHECK(regex.ReplaceMatches("").size() == canonical.size() - matchedBytes);

    const Text replaced = regex.ReplaceMatches(replacement);
    if (replacement.find('$') == std::string_view::npos) {
        const Text inserted = codepage::Utf8ToLocal(codepage::LocalToUtf8(replacement));
        FUZZ_CHECK(replaced.size() == canonical.size() - matchedBytes + count * inserted.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const std::string_view kProgramPatterns[] = {
        kHotWordPatternA,      kHotWordPatternB,     kHotWordPatternC,      kTrendPattern,
        kArticleResultPattern, kArticleTitlePattern, kArticleContentPattern};
    constexpr std::size_t kProgramPatternCount = std::size(kProgramPatterns);

    RegexObject regex;
    if (data[0] < kProgramPatternCount) {
        const std::string_view subject = fuzz::AsText(data + 1, size - 1);
        const std::string_view pattern = kProgramPatterns[data[0]];
        // The program's patterns are valid, so a false here is the engine's limit.
        FUZZ_CHECK(regex.Create(pattern, subject, kPageParserOptions));
        FUZZ_CHECK(regex.CurrentPattern() == text::ReplaceQuoteMarker(pattern));
        CheckRun(regex, subject, "<$1|$2>", true);
        return 0;
    }

    const std::uint8_t flags = data[1];
    const RegexOptions options{.CaseSensitive = (flags & 1) != 0,
                               .MultiLine = (flags & 2) != 0,
                               .GlobalMatch = (flags & 4) != 0,
                               .ReplaceQuoteMarker = (flags & 8) != 0};
    const auto pieces = fuzz::Pieces(fuzz::AsText(data + 2, size - 2), 3);
    if (regex.Create(pieces[0], pieces[1], options)) {
        if (!options.GlobalMatch) FUZZ_CHECK(regex.MatchCount() <= 1);
        CheckRun(regex, pieces[1], pieces[2], false);
    } else {
        FUZZ_CHECK(regex.MatchCount() == 0 && regex.MatchText(1).empty());
    }
    return 0;
}
