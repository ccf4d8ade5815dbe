#include "speedread/json_article_results.h"

#include <simdjson.h>

#include <cstdint>
#include <ctime>
#include <string_view>

#include "platform/codepage.h"
#include "speedread/readable_title.h"

namespace qelvora {
namespace {

// The entry's string member as local text; empty when it is missing or no string.
Text LocalMember(simdjson::dom::element entry, std::string_view name) {
    std::string_view value;
    if (entry[name].get_string().get(value) != simdjson::SUCCESS) return {};
    return codepage::Utf8ToLocal(value);
}

// Seconds since 1970 as local "YYYY-MM-DD HH:MM"; empty outside the years 1970 to 9999.
Text LocalTimeText(std::int64_t seconds) {
    constexpr std::int64_t kEndOf9999 = 253402300799;
    if (seconds < 0 || seconds > kEndOf9999) return {};
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return {};
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return Text(text, length);
}

// "time" as the search gives it: a text, or a number of seconds since 1970.
Text TimeMember(simdjson::dom::element entry) {
    simdjson::dom::element time;
    if (entry["time"].get(time) != simdjson::SUCCESS) return {};
    if (time.is_string()) return LocalMember(entry, "time");
    std::int64_t seconds = 0;
    if (time.get_int64().get(seconds) == simdjson::SUCCESS) return LocalTimeText(seconds);
    double fractional = 0;
    if (time.get_double().get(fractional) == simdjson::SUCCESS && fractional >= 0 &&
        fractional < 1e15) {
        return LocalTimeText(static_cast<std::int64_t>(fractional));
    }
    return {};
}

}  // namespace

std::string JsonSearchAddress(const std::string& address) { return address + "&tn=json"; }

ArticleResults CutJsonArticleResults(const Text& page) {
    ArticleResults results;
    // One parser per call: a parser is never shared between the threads searches run on.
    simdjson::dom::parser parser;
    const std::string utf8 = codepage::LocalToUtf8(page);
    simdjson::dom::element root;
    simdjson::dom::array entries;
    if (parser.parse(utf8).get(root) != simdjson::SUCCESS ||
        root.at_pointer("/feed/entry").get_array().get(entries) != simdjson::SUCCESS) {
        return results;
    }
    for (simdjson::dom::element entry : entries) {
        if (!entry.is_object()) continue;
        ++results.matches;
        Text time = TimeMember(entry);
        // As on the result page: a result without a time gets no row, and uses up no number.
        if (time.empty()) continue;
        results.rows.push_back({ReadableTitle(LocalMember(entry, "title")), std::move(time),
                                LocalMember(entry, "url")});
    }
    return results;
}

}  // namespace qelvora
