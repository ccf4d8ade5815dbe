// Prints the hot-list patterns as one JSON object, so that the Python baselines
// (bench/hotlist_parse.py) match with the program's own pattern texts.

#include <cstdio>
#include <string>
#include <string_view>

#include "hotlist/mark_trends.h"
#include "hotlist/parse_hot_words.h"

namespace {

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

int main() {
    std::printf("{\"hot_word_a\": %s, \"new_word_marker\": %s, \"trend\": %s}\n",
                JsonString(qelvora::kHotWordPatternA).c_str(),
                JsonString(qelvora::kNewWordMarker).c_str(),
                JsonString(qelvora::kTrendPattern).c_str());
    return 0;
}
