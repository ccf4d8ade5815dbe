#pragma once
// One field of a comma-separated file, as RFC 4180 writes it: the command line's board and
// article listings and a word's exported history both write their fields through it.

#include <string>
#include <string_view>

namespace qelvora {

// The field as it stands, or quoted when it holds a comma, a quote, CR or LF, its quotes
// doubled.
std::string CsvField(std::string_view text);

}  // namespace qelvora
