#include "speedread/json_article_results.h"

#include <simdjson.h>

#include <string_view>

#include "platform/codepage.h"

namespace qelvora {
namespace {

// The entry's string member as local text; empty when it is missing or no string.
Text LocalMember(simdjson::dom::element entry, std::string_view name) {
    std::string_view value;
    if (entry[name].get_string().get(value) != simdjson::SUCCESS) return {};
    return codepage::Utf8ToLocal(value);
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
        Text time = LocalMember(entry, "time");
        // As on the result page: a result without a time gets no row, and uses up no number.
        if (time.empty()) continue;
        results.rows.push_back(
            {LocalMember(entry, "title"), std::move(time), LocalMember(entry, "url")});
    }
    return results;
}

}  // namespace qelvora
