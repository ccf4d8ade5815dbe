// A subject converted once and read by several patterns gives each of them what its own
// conversion would, and the candidate search finds an anchor wherever it stands.

#include "regex/prepared_subject.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "regex/anchor_scans.h"
#include "regex/regex_object.h"

namespace qelvora {
namespace {

Text L(std::string_view utf8) { return codepage::Utf8ToLocal(utf8); }

// Everything a run leaves to read: the count, every match and group text, a replacement.
struct Outcome {
    bool created = false;
    bool stoppedEarly = false;
    std::vector<std::vector<Text>> matches;
    Text replaced;

    bool operator==(const Outcome&) const = default;
};

Outcome Read(const RegexObject& regex, bool created) {
    Outcome outcome{
        .created = created, .stoppedEarly = regex.StoppedEarly(), .matches = {}, .replaced = {}};
    for (int m = 1; m <= regex.MatchCount(); ++m) {
        std::vector<Text> texts{regex.MatchText(m)};
        for (int g = 1; g <= regex.SubMatchCount(); ++g) texts.push_back(regex.SubMatchText(m, g));
        outcome.matches.push_back(texts);
    }
    outcome.replaced = regex.ReplaceMatches("[$1|$&]");
    return outcome;
}

TEST(PreparedSubjectTest, EveryPatternReadsWhatItsOwnConversionWouldGive) {
    const std::string fourByte = L("𠮷");
    // Two-byte and four-byte characters, broken bytes, and a lead byte cut off at the end.
    const Text subject = "<b>" + L("中文") + "</b> \xFF<b>x\x80y</b>\n<B>" + fourByte + "</B>" +
                         L("热点") + "<b>a\x81<b>z</b>\xD6";
    const struct {
        const char* pattern;
        RegexOptions options;
    } runs[] = {
        {"<b>(.*?)</b>", {}},
        {"<b>(.*?)</b>", kPageParserOptions},
        {"<b>(.*?)</b>", {.CaseSensitive = true}},
        {"(.)</b>", {}},
        {"(.)$", {}},
        {"x*", {}},
        {"(", {}},
    };
    const PreparedSubject prepared(subject);
    RegexObject shared;
    RegexObject own;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.pattern);
        const Outcome fromPrepared =
            Read(shared, shared.Create(run.pattern, prepared, run.options));
        const Outcome fromText = Read(own, own.Create(run.pattern, subject, run.options));
        EXPECT_EQ(fromPrepared, fromText);
    }
    // The cases the table must reach: matches found, and a pattern that does not compile.
    ASSERT_TRUE(own.Create("<b>(.*?)</b>", subject, kPageParserOptions));
    EXPECT_EQ(own.MatchCount(), 4);
    EXPECT_EQ(own.SubMatchText(1, 1), L("中文"));
    EXPECT_EQ(own.SubMatchText(3, 1), fourByte);
}

TEST(PreparedSubjectTest, MatchesOutliveThePreparedSubjectTheyCameFrom) {
    RegexObject regex;
    {
        const PreparedSubject prepared(L("今日<b>热点</b>"));
        ASSERT_TRUE(regex.Create("<b>(.*?)</b>", prepared, kPageParserOptions));
    }
    ASSERT_EQ(regex.MatchCount(), 1);
    EXPECT_EQ(regex.SubMatchText(1, 1), L("热点"));
    EXPECT_EQ(regex.ReplaceMatches("$1"), L("今日热点"));
}

// Pages of closed tags only: a match never holds another tag's start, so the candidate search
// (the anchor "<td class=" found one, sixteen or thirty-two starts at a time) must find
// exactly what the plain search finds. Tags stand at every offset, near both ends of the page,
// in either letter case, among decoys that share the anchor's first and last characters. Each
// scan this build holds runs the whole page: the search alone would take the fastest, and
// leave the others only its tail.
class CandidateSearchScanTest : public testing::TestWithParam<detail::AnchorScan> {};

TEST_P(CandidateSearchScanTest, FindsAnchorsAtEveryOffset) {
    if (!GetParam().processorRuns) {
        GTEST_SKIP() << "this processor lacks the instructions of the " << GetParam().name
                     << " scan";
    }
    const detail::ScopedAnchorScan scan(GetParam());
    const std::string pattern = "<td class=(.*?)</td>";
    const std::vector<std::string> decoys = {"<td clasS ", "<tx class=", "<td-class=", "<", "=",
                                             L("中"),      "\xFF",       " ",          "\n"};
    std::mt19937 random(20261213);
    for (int round = 0; round < 300; ++round) {
        std::string page;
        const int pieces = round % 40;
        for (int i = 0; i < pieces; ++i) {
            const unsigned choice = random() % 4;
            if (choice == 0) {
                page += (random() % 2 == 0 ? "<td class=" : "<TD CLASS=") +
                        std::to_string(random() % 1000) + "</td>";
            } else {
                page += decoys[random() % decoys.size()];
                page += std::string(random() % 40, 'a');
            }
        }
        SCOPED_TRACE("round " + std::to_string(round) + ": " + page);
        const PreparedSubject prepared(page);
        RegexObject candidates;
        RegexObject plain;
        RegexOptions plainOptions = kPageParserOptions;
        plainOptions.CandidateRegions = false;
        const Outcome found =
            Read(candidates, candidates.Create(pattern, prepared, kPageParserOptions));
        const Outcome expected = Read(plain, plain.Create(pattern, prepared, plainOptions));
        ASSERT_EQ(found, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(EachScan, CandidateSearchScanTest,
                         testing::ValuesIn(detail::AnchorScans()),
                         [](const testing::TestParamInfo<detail::AnchorScan>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qelvora

namespace qelvora::detail {
// Names the scan of a failing case.
void PrintTo(const AnchorScan& scan, std::ostream* out) { *out << scan.name; }
}  // namespace qelvora::detail
