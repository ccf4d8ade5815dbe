/*
 * Reads fields out of a response's header text. Callers pass either the whole block or its lines
 * split at "\r\n". The status text, Location value, named fields and a Content-Type charset are
 * picked out by plain text matching, with no full header parser.
 */
#include "http/response_headers.h"

namespace qelvora {
namespace {

constexpr std::string_view kFieldBlanks = " \t";

std::string_view TrimBlanks(std::string_view value) {
    const std::size_t first = value.find_first_not_of(kFieldBlanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = value.find_last_not_of(kFieldBlanks);
    return value.substr(first, last - first + 1);
}

}  // namespace

Text StatusOfHeaderBlock(const Text& headers) {
    constexpr int kStatusStart = 10;
    // The status text runs from a fixed offset 10 to the next "\r\n". A block with no line break
    // after that offset gives empty text.
    int lineEnd = text::Find(headers, "\r\n", kStatusStart);
    if (lineEnd == text::kNotFound) return {};
    return text::Middle(headers, kStatusStart, lineEnd - kStatusStart);
}

Text NormaliseSetCookieNames(const Text& headers) {
    // The search word and its replacement are the same, so the call can change only the letter
    // case of matched names.
    return text::Replace(headers, "Set-Cookie", "Set-Cookie", 1, text::kAll, false);
}

std::optional<Text> LastLocation(const std::vector<Text>& lines) {
    constexpr std::string_view kName = "Location: ";
    std::optional<Text> location;
    for (const Text& line : lines) {
        // The prefix includes the blank after the colon, so "Location:/x" does not match. Each
        // match overwrites the last, so the final Location line wins, and its value is kept
        // untrimmed.
        if (text::Compare(text::Left(line, text::Length(kName)), kName, false) == 0) {
            location = text::Right(line, text::Length(line) - text::Length(kName));
        }
    }
    return location;
}

std::optional<Text> HeaderFieldValue(const std::vector<Text>& lines, std::string_view name) {
    for (std::string_view line : lines) {
        if (line.starts_with("HTTP/")) continue;
        const std::size_t colon = line.find(':');
        // The colon must sit right after the name, so a blank before it never matches. Unlike
        // LastLocation, the first matching line wins. For example, "location:  /next " gives
        // "/next".
        if (colon == std::string_view::npos || colon != name.size()) continue;
        if (!text::EqualIgnoreCase(line.substr(0, colon), name)) continue;
        return Text(TrimBlanks(line.substr(colon + 1)));
    }
    return std::nullopt;
}

Text CharsetParameter(std::string_view contentType) {
    constexpr std::string_view kName = "charset=";
    // Parameters follow the media type, each after a ';'.
    std::size_t at = contentType.find(';');
    while (at != std::string_view::npos) {
        std::string_view parameter = TrimBlanks(contentType.substr(at + 1));
        const std::size_t end = parameter.find(';');
        const std::string_view current = TrimBlanks(parameter.substr(0, end));
        // An empty value such as "charset=" is passed over. For example, `text/html;
        // charset="utf-8"` yields "utf-8" once the enclosing quotes are removed.
        if (current.size() > kName.size() &&
            text::EqualIgnoreCase(current.substr(0, kName.size()), kName)) {
            std::string_view value = current.substr(kName.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return Text(value);
        }
        at = contentType.find(';', at + 1);
    }
    return {};
}

}  // namespace qelvora
