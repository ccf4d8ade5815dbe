/*
 * Builds a CSV text of a word's sightings. Each row's time becomes local ISO 8601 with its UTC
 * offset, local texts are converted to UTF-8, and text fields go through CsvField. The word field
 * is built once and repeated on every line.
 */
#include "history/sightings_csv.h"

#include <cstdio>
#include <cstdlib>

#include "history/history_clock.h"
#include "platform/codepage.h"
#include "platform/csv_field.h"

namespace qelvora::history {
namespace {

std::string IsoLocalTime(Seconds time) {
    const LocalTime t = ToLocalTime(time);
    const long offset = std::labs(t.offsetSeconds);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", t.year,
                  t.month, t.day, t.hour, t.minute, t.second, t.offsetSeconds < 0 ? '-' : '+',
                  offset / 3600, offset % 3600 / 60);
    return buffer;
}

std::string RankField(const Sighting& sighting) {
    if (sighting.pinned) return "置顶";
    // A pinned row shows the pinned mark even when a rank is set; a missing rank gives an empty
    // field.
    return sighting.rank ? std::to_string(*sighting.rank) : std::string();
}

}  // namespace

std::string SightingsAsCsv(std::string_view word, const std::vector<Sighting>& sightings) {
    const std::string wordField = CsvField(codepage::LocalToUtf8(word));
    std::string csv = "time,board,rank,word,new,index,trend\r\n";
    for (const Sighting& s : sightings) {
        csv += IsoLocalTime(s.time) + "," + std::to_string(s.board) + "," + CsvField(RankField(s)) +
               "," + wordField + "," + (s.isNew ? "1" : "0") + "," +
               (s.searchIndex ? std::to_string(*s.searchIndex) : std::string()) + "," +
               CsvField(codepage::LocalToUtf8(s.trend)) + "\r\n";
    }
    return csv;
}

}  // namespace qelvora::history
