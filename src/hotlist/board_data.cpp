#include "hotlist/board_data.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace qelvora {
namespace {

constexpr std::string_view kDataStart = "<!--s-data:";
constexpr std::string_view kDataEnd = "-->";
constexpr std::string_view kCardPointer = "/data/cards/0";
constexpr std::string_view kNewName = "新";
constexpr std::string_view kNewHotTag = "1";

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// The text between "<!--s-data:" and the first "-->" after it. Every byte of these ASCII
// markers lies outside the range of GB18030's trail bytes, so a plain byte search cannot
// start a match inside a two- or four-byte character.
std::optional<std::string_view> DataComment(std::string_view page) {
    const std::size_t start = page.find(kDataStart);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t from = start + kDataStart.size();
    const std::size_t end = page.find(kDataEnd, from);
    if (end == std::string_view::npos) return std::nullopt;
    return page.substr(from, end - from);
}

bool IsDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

HotWordTrend TrendOf(const object& entry) {
    const auto field = entry.at_key("hotChange");
    if (field.error() == simdjson::NO_SUCH_FIELD) return HotWordTrend::Same;
    std::string_view hotChange;
    if (field.get(hotChange)) return HotWordTrend::Unknown;
    if (hotChange == "up") return HotWordTrend::Up;
    if (hotChange == "down") return HotWordTrend::Down;
    if (hotChange == "same") return HotWordTrend::Same;
    return HotWordTrend::Unknown;
}

// A string field, or nothing when it is absent or of another type.
std::string_view StringField(const object& entry, std::string_view key) {
    std::string_view value;
    if (entry.at_key(key).get(value)) return {};
    return value;
}

// hotTag is "1" for a new entry; some answers send it as a number.
bool HasNewHotTag(const object& entry) {
    if (StringField(entry, "hotTag") == kNewHotTag) return true;
    std::int64_t number = 0;
    return !entry.at_key("hotTag").get(number) && number == 1;
}

// The image of the tag, named after it: ".../new.png", ".../icon-new@2x.png".
bool HotTagImageIsNew(const object& entry) {
    std::string_view image = StringField(entry, "hotTagImg");
    image = image.substr(0, image.find_first_of("?#"));
    const std::size_t slash = image.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? image : image.substr(slash + 1);
    for (std::size_t at = name.find("new"); at != std::string_view::npos;
         at = name.find("new", at + 1)) {
        const bool startsWord = at == 0 || !std::isalpha(static_cast<unsigned char>(name[at - 1]));
        const std::size_t after = at + 3;
        const bool endsWord =
            after == name.size() || !std::isalpha(static_cast<unsigned char>(name[after]));
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool IsNew(const object& entry) {
    return StringField(entry, "newHotName") == kNewName || HasNewHotTag(entry) ||
           HotTagImageIsNew(entry);
}

// The hotScore digits, as a string or a whole number; "-" when the entry has none.
Text SearchIndexOf(const object& entry) {
    std::string_view digits = StringField(entry, "hotScore");
    std::string number;
    std::uint64_t value = 0;
    if (digits.empty() && !entry.at_key("hotScore").get(value)) {
        number = std::to_string(value);
        digits = number;
    }
    // Digits only: the same bytes in UTF-8 and in local text.
    if (IsDigits(digits) && digits.size() <= kMaxSearchIndexDigits) return Text(digits);
    return "-";
}

std::optional<BoardDataEntry> ReadEntry(const element& item, bool pinnedByPlace) {
    object entry;
    if (item.get(entry)) return std::nullopt;
    const std::string_view word = StringField(entry, "word");
    if (word.empty() || word.size() > kMaxEntryWordBytes) return std::nullopt;
    bool isTop = false;
    if (entry.at_key("isTop").get(isTop)) isTop = false;
    return BoardDataEntry{.word = codepage::Utf8ToLocal(word),
                          .searchIndex = SearchIndexOf(entry),
                          .isNew = IsNew(entry),
                          .pinned = pinnedByPlace || isTop,
                          .trend = TrendOf(entry)};
}

std::optional<array> ArrayField(const element& holder, std::string_view key) {
    array items;
    if (!holder.is_object() || holder.at_key(key).get(items)) return std::nullopt;
    return items;
}

// The lists of one card: its entries, where the first item of content[] may wrap them, and
// the pinned entries that stand apart.
struct CardLists {
    std::optional<array> entries;
    std::vector<array> pinned;
};

CardLists ListsOf(const element& card) {
    CardLists lists;
    lists.entries = ArrayField(card, "content");
    if (auto top = ArrayField(card, "topContent")) lists.pinned.push_back(*top);
    if (!lists.entries) return lists;
    element first;
    if (!lists.entries->at(0).get(first)) {
        if (auto nested = ArrayField(first, "content")) {
            lists.entries = nested;
            if (auto top = ArrayField(first, "topContent")) lists.pinned.push_back(*top);
        }
    }
    return lists;
}

// json: UTF-8, valid (simdjson refuses a document with one invalid byte).
std::optional<std::vector<BoardDataEntry>> EntriesOfJson(std::string_view json) {
    simdjson::dom::parser parser;
    element root;
    element card;
    if (parser.parse(json).get(root) || root.at_pointer(kCardPointer).get(card)) {
        return std::nullopt;
    }
    const CardLists lists = ListsOf(card);
    if (!lists.entries) return std::nullopt;

    std::vector<BoardDataEntry> pinned;
    std::vector<BoardDataEntry> ranked;
    const auto take = [&](const element& item, bool pinnedByPlace) {
        std::optional<BoardDataEntry> entry = ReadEntry(item, pinnedByPlace);
        if (!entry) return;
        if (!entry->pinned) {
            ranked.push_back(std::move(*entry));
            return;
        }
        // A pinned entry may stand in both places; it is shown once.
        const bool seen = std::any_of(pinned.begin(), pinned.end(),
                                      [&](const auto& other) { return other.word == entry->word; });
        if (!seen) pinned.push_back(std::move(*entry));
    };
    for (const array& top : lists.pinned) {
        for (const element item : top) take(item, true);
    }
    for (const element item : *lists.entries) take(item, false);

    pinned.insert(pinned.end(), std::make_move_iterator(ranked.begin()),
                  std::make_move_iterator(ranked.end()));
    return pinned;
}

}  // namespace

std::optional<std::vector<BoardDataEntry>> ParseBoardDataComment(const Text& page) {
    const std::optional<std::string_view> data = DataComment(page);
    if (!data) return std::nullopt;
    // JSON is UTF-8; the page reached us as local text. Bytes that were invalid in the page's
    // charset are U+FFFD by now: they cost the text they stand in, nothing more.
    return EntriesOfJson(codepage::LocalToUtf8(*data));
}

std::optional<std::vector<BoardDataEntry>> ParseBoardDataAnswer(std::string_view answer) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (answer.starts_with(kByteOrderMark)) answer.remove_prefix(kByteOrderMark.size());
    // A page (a board page, an error page) is no answer: nothing of it is converted.
    const std::size_t first = answer.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || answer[first] != '{') return std::nullopt;
    if (simdjson::validate_utf8(answer.data(), answer.size())) return EntriesOfJson(answer);
    // Bytes invalid in UTF-8 become U+FFFD, and cost only the text they stand in.
    return EntriesOfJson(codepage::LocalToUtf8(codepage::Utf8ToLocal(answer)));
}

}  // namespace qelvora
