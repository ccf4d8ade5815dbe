/*
 * Quotes a CSV field only when it needs quoting, doubling each quote inside.
 */
#include "platform/csv_field.h"

namespace qelvora {

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    quoted.reserve(text.size() + 2);
    for (const char c : text) {
        // Each quote is doubled before it is copied, so a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace qelvora
