#pragma once
// A word's history as a CSV file a spreadsheet opens: UTF-8 without a byte order mark,
// fields quoted as RFC 4180 asks, lines ending in CR LF.

#include <string>
#include <string_view>
#include <vector>

#include "history/sighting.h"

namespace qelvora::history {

// A header line "time,board,rank,word,new,index,trend", then one line per sighting in the
// order given. time is local ISO 8601 with its offset (2025-12-13T10:24:00+08:00); rank is a
// number, "置顶", or empty; new is 1 or 0; index is a number or empty. word is local text.
std::string SightingsAsCsv(std::string_view word, const std::vector<Sighting>& sightings);

}  // namespace qelvora::history
