#include "hotlist/board_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "recorded_pages.h"

namespace qelvora {

void PrintTo(const BoardDataEntry& entry, std::ostream* out) {
    *out << "{" << codepage::LocalToUtf8(entry.word) << ", " << entry.searchIndex
         << (entry.isNew ? ", new" : "") << (entry.pinned ? ", pinned" : "") << ", trend "
         << static_cast<int>(entry.trend) << "}";
}

namespace testing {
namespace {

using T = HotWordTrend;

BoardDataEntry Entry(std::string_view word, std::string index, T trend, bool isNew = false,
                     bool pinned = false) {
    return {codepage::Utf8ToLocal(word), std::move(index), isNew, pinned, trend};
}

struct WellFormedCase {
    const char* page;
    std::vector<BoardDataEntry> entries;
};

void PrintTo(const WellFormedCase& c, std::ostream* out) { *out << c.page; }

class BoardDataPages : public ::testing::TestWithParam<WellFormedCase> {};

TEST_P(BoardDataPages, GiveTheirEntriesInThePageOrder) {
    const auto entries = ParseBoardDataComment(RecordedPage(GetParam().page));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, BoardDataPages,
    ::testing::Values(
        WellFormedCase{"board_data_flat.html",
                       {Entry("坚定信心 共创未来", "4980210", T::Same, false, true),
                        Entry("全国多地迎来降温", "4907311", T::Up, true),
                        // newHotName "热" is a mark of its own, not a new entry.
                        Entry("高铁新线路开通运营", "4811098", T::Down),
                        // 𠮷 lies outside GBK: four bytes of GB18030.
                        Entry("𠮷野家推出秋季新品", "4702264", T::Same),
                        Entry("科学家发现新型材料", "4655120", T::Up, true),
                        Entry("周末出行指南", "4599003", T::Down)}},
        WellFormedCase{
            "board_data_nested.html",
            // The pinned entry comes first, wherever it stands.
            {Entry("少年的夏天", "1987000", T::Down, false, true),
             Entry("长空之翼", "2210044", T::Up, true), Entry("雪山救援", "2004381", T::Same),
             Entry("海底两万里", "1500230", T::Down)}},
        WellFormedCase{"board_data_unknown_changes.html",
                       {Entry("升温", "900", T::Unknown), Entry("大写", "800", T::Unknown),
                        Entry("空白", "700", T::Unknown), Entry("新词", "600", T::Unknown, true),
                        Entry("下降", "500", T::Down)}},
        // Older answers: the pinned entry apart in topContent[] (and once more
        // in content[]), new marks by hotTag and by the tag's image.
        WellFormedCase{
            "board_data_top_content.html",
            {Entry("奋进新征程", "5014207", T::Same, false, true),
             Entry("秋分时节话丰收", "4968112", T::Up, true),
             Entry("全运会开幕式", "4871009", T::Down), Entry("新款手机发布会", "4702356", T::Same),
             Entry("候鸟迁徙季", "4651877", T::Up, true)}},
        // One page, every kind of faulty entry beside good ones: each faulty
        // entry costs itself, or the field it spoils, never the others.
        WellFormedCase{
            "board_data_mixed_entries.html",
            {Entry("第一个好词", "300", T::Up, false, true), Entry("第二个好词", "-", T::Unknown),
             Entry("第三个好词", "12345678901234567890", T::Down, true),
             Entry("第四个好词", "-", T::Same, true), Entry("第五个好词", "4242", T::Same)}},
        WellFormedCase{"board_data_empty.html", {}}),
    [](const auto& info) {
        std::string name = info.param.page;
        name = name.substr(0, name.find('.'));
        return name;
    });

TEST(BoardDataPage, FourByteCharacterSurvivesTheWayThroughUtf8) {
    const auto entries = ParseBoardDataComment(RecordedPage("board_data_flat.html"));
    ASSERT_TRUE(entries.has_value());
    ASSERT_GE(entries->size(), 4u);
    // The local form of 𠮷 (U+20BB7) is four bytes; a conversion that lost it would leave
    // the replacement character's form or '?'.
    EXPECT_EQ((*entries)[3].word.substr(0, 4), "\x95\x34\xB2\x35");
}

TEST(BoardDataPage, DataIsTakenFromTheFirstCommentToItsFirstEnd) {
    const std::string entry = R"({"word":"w","hotScore":"1","hotChange":"up"})";
    const std::string data = R"({"data":{"cards":[{"content":[)" + entry + "]}]}}";
    EXPECT_EQ(ParseBoardDataComment("<!--s-data:" + data + "-->")->size(), 1u);
    EXPECT_EQ(
        ParseBoardDataComment("<p>" + std::string("<!--s-data:") + data + "--><!--s-data:{}-->")
            ->size(),
        1u);
    // Another comment before it is not the data.
    EXPECT_EQ(ParseBoardDataComment("<!-- s-data --><!--s-data:" + data + "-->")->size(), 1u);
    EXPECT_EQ(ParseBoardDataComment("<!--s-data:-->" + data), std::nullopt);
    EXPECT_EQ(ParseBoardDataComment(""), std::nullopt);
}

// The board as the service sent it in August 2026: 51 entries one level deeper, the first
// pinned; no hotScore and no hotChange; new marks by newHotName or hotTag, labels beside.
TEST(BoardDataPage, EntriesOf2026CarryWordsAndMarksWithoutScoreOrChange) {
    const auto entries = ParseBoardDataComment(RecordedPage("board_data_2026.html"));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 51u);
    EXPECT_EQ((*entries)[0], Entry("学习贯彻全会精神", "-", T::Same, false, true));
    EXPECT_EQ((*entries)[1], Entry("国务院常务会议部署新举措", "-", T::Same, true));
    EXPECT_EQ((*entries)[50], Entry("科研团队发现新物种", "-", T::Same));
    std::vector<int> newOnes;
    for (int i = 0; i < 51; ++i) {
        const BoardDataEntry& entry = (*entries)[i];
        EXPECT_EQ(entry.pinned, i == 0) << i;
        EXPECT_EQ(entry.searchIndex, "-") << i;
        EXPECT_EQ(entry.trend, T::Same) << i;
        if (entry.isNew) newOnes.push_back(i);
    }
    // "新" by newHotName and hotTag "1"; "热" (hotTag "3") is no new mark.
    EXPECT_EQ(newOnes, (std::vector<int>{1, 3, 9, 14, 22, 27, 40}));
}

TEST(BoardDataAnswer, JsonAddressGivesTheSameEntriesAsThePage) {
    // JSON is UTF-8, whatever the answer's head says.
    const auto fromAnswer = ParseBoardDataAnswer(RecordedBytes("board_data_2026_answer.json"));
    ASSERT_TRUE(fromAnswer.has_value());
    EXPECT_EQ(fromAnswer, ParseBoardDataComment(RecordedPage("board_data_2026.html")));
    // A page is no answer, and a shell page holds no data.
    EXPECT_EQ(ParseBoardDataAnswer(RecordedBytes("board_data_2026.html")), std::nullopt);
    EXPECT_EQ(ParseBoardDataAnswer("\xEF\xBB\xBF" + RecordedBytes("board_data_2026_answer.json")),
              fromAnswer);
    EXPECT_EQ(ParseBoardDataComment(RecordedPage("board_data_shell.html")), std::nullopt);
    EXPECT_EQ(ParseBoardDataAnswer(R"({"success":false,"data":{}})"), std::nullopt);
    // Bytes invalid in UTF-8 cost the characters they stand in, not the answer.
    const auto damaged =
        ParseBoardDataAnswer("{\"data\":{\"cards\":[{\"content\":[{\"word\":\"a\xFF\"}]}]}}");
    ASSERT_TRUE(damaged.has_value());
    EXPECT_EQ(damaged->front().word, "a" + codepage::Utf8ToLocal("\xEF\xBF\xBD"));
}

TEST(BoardDataEntries, OversizedWordIsSkippedAndOversizedScoreShowsAsDash) {
    const auto page = [](const std::string& entry) {
        return R"(<!--s-data:{"data":{"cards":[{"content":[{"word":"a"},)" + entry + "]}]}}-->";
    };
    const std::string longest(kMaxEntryWordBytes, 'w');
    EXPECT_EQ(ParseBoardDataComment(page(R"({"word":")" + longest + R"("})"))->size(), 2u);
    EXPECT_EQ(ParseBoardDataComment(page(R"({"word":")" + longest + R"(w"})"))->size(), 1u);

    const std::string digits(kMaxSearchIndexDigits, '9');
    EXPECT_EQ(ParseBoardDataComment(page(R"({"word":"b","hotScore":")" + digits + R"("})"))
                  ->back()
                  .searchIndex,
              digits);
    EXPECT_EQ(ParseBoardDataComment(page(R"({"word":"b","hotScore":")" + digits + R"(9"})"))
                  ->back()
                  .searchIndex,
              "-");
}

// A page refused as a whole holds no data the parser can walk: each has one fault, and
// undoing it (the repair, where one can be made) gives a page with entries.
struct MalformedCase {
    const char* page;
    std::vector<std::pair<std::string, std::string>> repair;  // fault -> repaired text
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.page; }

class MalformedBoardDataPages : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedBoardDataPages, GiveNoEntriesAndOneRepairMakesThemGood) {
    const MalformedCase& c = GetParam();
    Bytes bytes = RecordedBytes(std::string("malformed/") + c.page);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ParseBoardDataComment(AsReceived(bytes)), std::nullopt);

    if (c.repair.empty()) return;
    for (const auto& [fault, repaired] : c.repair) {
        const std::size_t at = bytes.find(fault);
        ASSERT_NE(at, Bytes::npos) << "the page does not hold " << fault;
        bytes.replace(at, fault.size(), repaired);
    }
    const auto entries = ParseBoardDataComment(AsReceived(bytes));
    ASSERT_TRUE(entries.has_value()) << "the repaired page is still refused";
    EXPECT_FALSE(entries->empty());
}

const std::string kDeepArray = std::string(5000, '[') + std::string(5000, ']');

INSTANTIATE_TEST_SUITE_P(
    Recorded, MalformedBoardDataPages,
    ::testing::Values(
        MalformedCase{
            "content_not_array.html",
            {{R"("content":{"list":[)", R"("content":[)"}, {R"(}]},"more")", R"(}],"more")"}}},
        MalformedCase{"cards_empty.html", {{R"("cards":[],"x":[)", R"("cards":[)"}}},
        MalformedCase{"data_missing.html", {{R"({"result":)", R"({"data":)"}}},
        // Numbers beyond the parser's range, and nesting beyond its depth, leave no document.
        MalformedCase{"huge_number.html", {{R"("index":1e999)", R"("index":0)"}}},
        MalformedCase{"huge_integer.html",
                      {{R"("index":123456789012345678901234567890)", R"("index":0)"}}},
        MalformedCase{"deep_nesting.html", {{R"("show":)" + kDeepArray, R"("show":[])"}}},
        MalformedCase{"trailing_text.html", {{";window.__DATA__=1", ""}}},
        MalformedCase{"unterminated_comment.html",
                      {{R"("success":true})", R"("success":true}-->)"}}},
        MalformedCase{"truncated.html", {}}, MalformedCase{"not_json.html", {}},
        MalformedCase{"no_data_comment.html", {}}),
    [](const auto& info) {
        std::string name = info.param.page;
        return name.substr(0, name.find('.'));
    });

// A faulty entry after a good one: the good entry stays, and the faulty one is skipped (no
// usable word) or shown with the spoiled field at its default.
struct FaultyEntryCase {
    const char* page;
    std::optional<BoardDataEntry> second;  // nullopt: skipped
};

void PrintTo(const FaultyEntryCase& c, std::ostream* out) { *out << c.page; }

class FaultyEntryPages : public ::testing::TestWithParam<FaultyEntryCase> {};

TEST_P(FaultyEntryPages, CostTheirOwnEntryOrFieldOnly) {
    const auto entries =
        ParseBoardDataComment(RecordedPage(std::string("malformed/") + GetParam().page));
    ASSERT_TRUE(entries.has_value());
    ASSERT_FALSE(entries->empty());
    EXPECT_EQ(entries->front(), Entry("正常的词", "1000", T::Up));
    if (!GetParam().second) {
        EXPECT_EQ(entries->size(), 1u);
    } else {
        ASSERT_EQ(entries->size(), 2u);
        EXPECT_EQ(entries->back(), *GetParam().second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, FaultyEntryPages,
    ::testing::Values(
        FaultyEntryCase{"missing_word.html", std::nullopt},
        FaultyEntryCase{"empty_word.html", std::nullopt},
        FaultyEntryCase{"word_not_string.html", std::nullopt},
        FaultyEntryCase{"entry_not_object.html", std::nullopt},
        FaultyEntryCase{"missing_hot_score.html", Entry("第二个词", "-", T::Down)},
        FaultyEntryCase{"hot_score_not_digits.html", Entry("第二个词", "-", T::Down)},
        FaultyEntryCase{"hot_score_number.html", Entry("第二个词", "900", T::Down)},
        FaultyEntryCase{"missing_hot_change.html", Entry("第二个词", "900", T::Same)},
        FaultyEntryCase{"hot_change_not_string.html", Entry("第二个词", "900", T::Unknown)},
        FaultyEntryCase{"is_top_not_bool.html", Entry("第二个词", "900", T::Down)},
        FaultyEntryCase{"new_hot_name_not_string.html", Entry("第二个词", "900", T::Down)}),
    [](const auto& info) {
        std::string name = info.param.page;
        return name.substr(0, name.find('.'));
    });

// Bytes invalid in the page's charset cost the characters they stand in, not the entries.
TEST(BoardDataPage, InvalidBytesCostNoEntry) {
    const auto recorded = ParseBoardDataComment(RecordedPage("malformed/invalid_utf8.html"));
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(*recorded, std::vector<BoardDataEntry>{Entry("正常的词", "1000", T::Up)});

    const Bytes page =
        "<meta charset=\"utf-8\"><!--s-data:{\"data\":{\"cards\":[{\"content\":["
        "{\"word\":\"a\xFF\xFE"
        "b\"},{\"word\":\"\xE5\xA5\xBD\"}]}]}}-->";
    const auto entries = ParseBoardDataComment(AsReceived(page));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    const Text replacement = codepage::Utf8ToLocal("\xEF\xBF\xBD");
    EXPECT_EQ(entries->front().word, "a" + replacement + replacement + "b");
    EXPECT_EQ(entries->back().word, codepage::Utf8ToLocal("好"));
}

}  // namespace
}  // namespace testing
}  // namespace qelvora
