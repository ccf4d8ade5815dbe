#pragma once
// How a hot word's search index has moved, as both forms of a board give it: the old pages by
// a trend word, the board data by its hotChange. It travels as this value from the parser to
// the list's cell (hot_word_rows.h), which alone knows the mark and colour it shows as.

namespace qelvora {

// Unknown: a change the board named but no mark stands for; the cell stays empty.
enum class HotWordTrend { Up, Down, Same, Unknown };

}  // namespace qelvora
