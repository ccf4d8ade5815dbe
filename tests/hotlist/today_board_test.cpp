/*
 * Tests ParseTodayBoard, which takes the board data from the first "<!--s-data:" comment of a page
 * and returns its entries in page order, or nullopt when the data cannot be read. Well-formed
 * recorded pages must give exactly the listed TodayBoardEntry values. Malformed recorded pages
 * must be refused, and each carries a repair list that makes the page parse again once applied.
 * This shows that its single fault is what got it refused.
 */
#include "hotlist/today_board.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "recorded_pages.h"

namespace qelvora {

// Prints the fields in member order, with the local word converted back to UTF-8 so gtest failure
// messages are readable and the trend shown as its integer. It sits in namespace qelvora beside
// the type so that gtest finds it by argument-dependent lookup.
void PrintTo(const TodayBoardEntry& entry, std::ostream* out) {
    *out << "{" << codepage::LocalToUtf8(entry.word) << ", " << entry.searchIndex
         << (entry.isNew ? ", new" : "") << (entry.pinned ? ", pinned" : "") << ", trend "
         << static_cast<int>(entry.trend) << "}";
}

namespace testing {
namespace {

using T = TodayTrend;

// Builds an expected entry from a UTF-8 word with both flags false by default; the brace order
// word, index, isNew, pinned, trend must follow the aggregate's member order.
TodayBoardEntry Entry(std::string_view word, std::string index, T trend, bool isNew = false,
                      bool pinned = false) {
    return {codepage::Utf8ToLocal(word), std::move(index), isNew, pinned, trend};
}

struct WellFormedCase {
    const char* page;
    std::vector<TodayBoardEntry> entries;
};

void PrintTo(const WellFormedCase& c, std::ostream* out) { *out << c.page; }

class TodayBoardPages : public ::testing::TestWithParam<WellFormedCase> {};

// has_value is asserted first, because dereferencing an empty optional is undefined.
TEST_P(TodayBoardPages, GiveTheirEntriesInThePageOrder) {
    const auto entries = ParseTodayBoard(RecordedPage(GetParam().page));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, GetParam().entries);
}

// today_unknown_changes shows that hotChange values the parser does not recognise give Unknown
// instead of refusing the page. today_empty gives an empty vector, not nullopt.
INSTANTIATE_TEST_SUITE_P(
    Recorded, TodayBoardPages,
    ::testing::Values(WellFormedCase{"today_flat.html",
                                     {Entry("坚定信心 共创未来", "4980210", T::Same, false, true),
                                      Entry("全国多地迎来降温", "4907311", T::Up, true),
                                      // newHotName "热" is a mark of its own, not a new entry.
                                      Entry("高铁新线路开通运营", "4811098", T::Down),
                                      // 𠮷 lies outside GBK: four bytes of GB18030.
                                      Entry("𠮷野家推出秋季新品", "4702264", T::Same),
                                      Entry("科学家发现新型材料", "4655120", T::Up, true),
                                      Entry("周末出行指南", "4599003", T::Down)}},
                      WellFormedCase{"today_nested.html",
                                     {Entry("长空之翼", "2210044", T::Up, true),
                                      Entry("雪山救援", "2004381", T::Same),
                                      Entry("少年的夏天", "1987000", T::Down, false, true),
                                      Entry("海底两万里", "1500230", T::Down)}},
                      WellFormedCase{
                          "today_unknown_changes.html",
                          {Entry("升温", "900", T::Unknown), Entry("大写", "800", T::Unknown),
                           Entry("空白", "700", T::Unknown), Entry("新词", "600", T::Unknown, true),
                           Entry("下降", "500", T::Down)}},
                      WellFormedCase{"today_empty.html", {}}),
    [](const auto& info) {
        // Names each case after its file without the extension, e.g. today_flat.html becomes
        // today_flat, since gtest names take only letters, digits and underscores.
        std::string name = info.param.page;
        name = name.substr(0, name.find('.'));
        return name;
    });

TEST(TodayBoardPage, FourByteCharacterSurvivesTheWayThroughUtf8) {
    const auto entries = ParseTodayBoard(RecordedPage("today_flat.html"));
    ASSERT_TRUE(entries.has_value());
    // At least four entries are required before index 3 is read; the fourth entry's word starts
    // with the four-byte character.
    ASSERT_GE(entries->size(), 4u);
    // The local form of 𠮷 (U+20BB7) is four bytes; a conversion that lost it would leave
    // the replacement character's form or '?'.
    EXPECT_EQ((*entries)[3].word.substr(0, 4), "\x95\x34\xB2\x35");
}

// The data runs from just after the first "<!--s-data:" to the first "-->" after it, and anything
// past that end is ignored, even a second data comment.
TEST(TodayBoardPage, DataIsTakenFromTheFirstCommentToItsFirstEnd) {
    const std::string entry = R"({"word":"w","hotScore":"1","hotChange":"up"})";
    const std::string data = R"({"data":{"cards":[{"content":[)" + entry + "]}]}}";
    EXPECT_EQ(ParseTodayBoard("<!--s-data:" + data + "-->")->size(), 1u);
    EXPECT_EQ(
        ParseTodayBoard("<p>" + std::string("<!--s-data:") + data + "--><!--s-data:{}-->")->size(),
        1u);
    // Another comment before it is not the data.
    EXPECT_EQ(ParseTodayBoard("<!-- s-data --><!--s-data:" + data + "-->")->size(), 1u);
    // An empty comment gives empty data, which is refused even when valid JSON follows the
    // comment's end. An empty page has no comment at all and is refused too.
    EXPECT_EQ(ParseTodayBoard("<!--s-data:-->" + data), std::nullopt);
    EXPECT_EQ(ParseTodayBoard(""), std::nullopt);
}

// Each malformed page holds one fault; undoing it (the repair, where one can be made) gives a
// page with entries, which shows that the fault alone is what the page is refused for.
struct MalformedCase {
    // Name of a file under the malformed directory of the recorded pages.
    const char* page;
    std::vector<std::pair<std::string, std::string>> repair;  // fault -> repaired text
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.page; }

class MalformedTodayBoardPages : public ::testing::TestWithParam<MalformedCase> {};

// Repairs are made to the recorded bytes, and the result goes through AsReceived again, just as a
// page from the server would.
TEST_P(MalformedTodayBoardPages, GiveNoEntriesAndOneRepairMakesThemGood) {
    const MalformedCase& c = GetParam();
    Bytes bytes = RecordedBytes(std::string("malformed/") + c.page);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ParseTodayBoard(AsReceived(bytes)), std::nullopt);

    // Pages without a repair need only be refused, since no single replacement undoes their fault.
    if (c.repair.empty()) return;
    for (const auto& [fault, repaired] : c.repair) {
        // Only the first occurrence of each fault is replaced, and pairs run in list order, so a
        // later pair sees the text the earlier ones left.
        const std::size_t at = bytes.find(fault);
        ASSERT_NE(at, Bytes::npos) << "the page does not hold " << fault;
        bytes.replace(at, fault.size(), repaired);
    }
    const auto entries = ParseTodayBoard(AsReceived(bytes));
    ASSERT_TRUE(entries.has_value()) << "the repaired page is still refused";
    // A repaired page must give at least one entry, not merely an accepted empty list.
    EXPECT_FALSE(entries->empty());
}

// 5000 nested empty arrays; replacing this run with a single empty array is what makes
// deep_nesting.html parse.
const std::string kDeepArray = std::string(5000, '[') + std::string(5000, ']');

// The faults cover missing or wrongly typed fields, numbers out of range, deep nesting, bad UTF-8,
// text after the JSON and a comment without its end. The last three pages carry no repair.
INSTANTIATE_TEST_SUITE_P(
    Recorded, MalformedTodayBoardPages,
    ::testing::Values(
        MalformedCase{"missing_word.html",
                      {{R"("query":"第二个词")", R"("query":"第二个词","word":"第二个词")"}}},
        MalformedCase{"missing_hot_score.html",
                      {{R"("hotChange":"down")", R"("hotChange":"down","hotScore":"900")"}}},
        MalformedCase{"missing_hot_change.html",
                      {{R"("hotScore":"900")", R"("hotScore":"900","hotChange":"down")"}}},
        MalformedCase{"empty_word.html", {{R"("word":"")", R"("word":"第二个词")"}}},
        MalformedCase{"word_not_string.html", {{R"("word":12345)", R"("word":"12345")"}}},
        MalformedCase{"hot_score_number.html", {{R"("hotScore":900)", R"("hotScore":"900")"}}},
        MalformedCase{"hot_score_not_digits.html",
                      {{R"("hotScore":"90万")", R"("hotScore":"900000")"}}},
        MalformedCase{"hot_change_not_string.html", {{R"("hotChange":1)", R"("hotChange":"up")"}}},
        MalformedCase{"is_top_not_bool.html", {{R"("isTop":"true")", R"("isTop":true)"}}},
        MalformedCase{"new_hot_name_not_string.html",
                      {{R"("newHotName":["新"])", R"("newHotName":"新")"}}},
        MalformedCase{"entry_not_object.html", {{",\n\"第二个词\"", ""}}},
        MalformedCase{
            "content_not_array.html",
            {{R"("content":{"list":[)", R"("content":[)"}, {R"(}]},"more")", R"(}],"more")"}}},
        MalformedCase{"cards_empty.html", {{R"("cards":[],"x":[)", R"("cards":[)"}}},
        MalformedCase{"data_missing.html", {{R"({"result":)", R"({"data":)"}}},
        MalformedCase{"huge_number.html", {{R"("index":1e999)", R"("index":0)"}}},
        MalformedCase{"huge_integer.html",
                      {{R"("index":123456789012345678901234567890)", R"("index":0)"}}},
        MalformedCase{"deep_nesting.html", {{R"("show":)" + kDeepArray, R"("show":[])"}}},
        MalformedCase{"invalid_utf8.html", {{"\xFF\xFE\xB0\xA1", "正常的词"}}},
        MalformedCase{"trailing_text.html", {{";window.__DATA__=1", ""}}},
        MalformedCase{"unterminated_comment.html",
                      {{R"("success":true})", R"("success":true}-->)"}}},
        MalformedCase{"truncated.html", {}}, MalformedCase{"not_json.html", {}},
        MalformedCase{"no_data_comment.html", {}}),
    [](const auto& info) {
        // Names each case after its file without the extension.
        std::string name = info.param.page;
        return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace testing
}  // namespace qelvora
