#pragma once
// The page templates of tests/data (*.template.html), filled the same way by the C++ tests and
// benchmarks here and by the end-to-end tests and fuzz seeds in tests/e2e/page_template.py:
// "{{name}}" stands for the value of name, and "{{#name}}...{{/name}}" for what it encloses
// when the value of name is not empty, for nothing otherwise. Values are put in as they are,
// never read as template text themselves; a name without a value is a fault of the caller.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/data_file.h"

namespace qelvora::testing {

using TemplateValues = std::map<std::string, std::string, std::less<>>;

inline std::string FillTemplate(std::string_view page, const TemplateValues& values) {
    const auto valueOf = [&values](std::string_view name) -> const std::string& {
        const auto value = values.find(name);
        if (value == values.end()) throw std::invalid_argument("no value for " + std::string(name));
        return value->second;
    };
    std::string filled;
    for (;;) {
        const std::size_t open = page.find("{{");
        filled.append(page.substr(0, open));
        if (open == std::string_view::npos) return filled;
        const std::size_t close = page.find("}}", open);
        const std::string_view tag = page.substr(open + 2, close - open - 2);
        page.remove_prefix(close + 2);
        if (!tag.starts_with('#')) {
            filled.append(valueOf(tag));
            continue;
        }
        const std::string end = "{{/" + std::string(tag.substr(1)) + "}}";
        const std::size_t endAt = page.find(end);
        if (!valueOf(tag.substr(1)).empty())
            filled.append(FillTemplate(page.substr(0, endAt), values));
        page.remove_prefix(endAt + end.size());
    }
}

// A template of tests/data by its path there, filled.
inline std::string FilledTemplate(const std::string& name, const TemplateValues& values) {
    return FillTemplate(TestDataFile(name), values);
}

}  // namespace qelvora::testing
