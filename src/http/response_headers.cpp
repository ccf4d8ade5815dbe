#include "http/response_headers.h"

namespace qelvora {

Text StatusOfHeaderBlock(const Text& headers) {
    constexpr int kStatusStart = 10;
    int lineEnd = text::Find(headers, "\r\n", kStatusStart);
    if (lineEnd == text::kNotFound) return {};
    return text::Middle(headers, kStatusStart, lineEnd - kStatusStart);
}

Text NormaliseSetCookieNames(const Text& headers) {
    return text::Replace(headers, "Set-Cookie", "Set-Cookie", 1, text::kAll, false);
}

std::optional<Text> LastLocation(const std::vector<Text>& lines) {
    constexpr std::string_view kName = "Location: ";
    std::optional<Text> location;
    for (const Text& line : lines) {
        if (text::Compare(text::Left(line, text::Length(kName)), kName, false) == 0) {
            location = text::Right(line, text::Length(line) - text::Length(kName));
        }
    }
    return location;
}

}  // namespace qelvora
