/*
 * Builds a word's tooltip line in UTF-8, joining its parts with " · ", and converts the result to
 * local text only once at the end.
 */
#include "history/word_story.h"

#include <cstdio>
#include <string>

#include "history/history_clock.h"
#include "platform/codepage.h"

namespace qelvora::history {
namespace {

std::string TwoDigits(int value) {
    char buffer[8];
    // %02d pads to two digits, so month 3 and minute 5 come out as "03" and "05"; the 8-byte
    // buffer also holds any out-of-range int.
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

std::string MonthDayTime(const LocalTime& t) {
    return TwoDigits(t.month) + "-" + TwoDigits(t.day) + " " + TwoDigits(t.hour) + ":" +
           TwoDigits(t.minute);
}

std::string TimeOfDay(const LocalTime& t) { return TwoDigits(t.hour) + ":" + TwoDigits(t.minute); }

}  // namespace

Text FormatStory(const WordStory& story, Seconds now) {
    static const std::string kSeparator = " · ";
    std::string utf8 = "首次上榜 " + MonthDayTime(ToLocalTime(story.firstSeen));
    // Pinned wins over rank: a word once pinned and once ranked 3rd shows 最高置顶 alone.
    if (story.everPinned) {
        utf8 += kSeparator + "最高置顶";
    } else if (story.bestRank) {
        utf8 += kSeparator + "最高第" + std::to_string(*story.bestRank) + "名";
    }
    utf8 += kSeparator + "共出现" + std::to_string(story.sightings) + "次";
    const LocalTime last = ToLocalTime(story.lastSeen);
    utf8 += kSeparator + "上次 " +
            (SameLocalDay(story.lastSeen, now) ? TimeOfDay(last) : MonthDayTime(last));
    return codepage::Utf8ToLocal(utf8);
}

}  // namespace qelvora::history
