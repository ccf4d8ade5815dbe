#include "http/request_headers.h"

#include <array>

namespace qelvora {
namespace {

constexpr std::string_view kLineBreaksAndNul("\r\n\0", 3);

struct DefaultHeader {
    const char* search;
    bool ignoreCase;
    const char* line;
};

// In the order they are appended; each search also sees the lines appended before it.
constexpr std::array<DefaultHeader, 4> kLeadingDefaults = {{
    {"User-Agent: ", true,
     "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"},
    {"Accept: ", true, "Accept: text/html, application/xhtml+xml, */*\r\n"},
    {"Accept-Encoding: ", true, "Accept-Encoding: gbk, GB2312\r\n"},
    {"Accept-Language: ", true, "Accept-Language: zh-cn\r\n"},
}};

void AppendUnlessPresent(Text& block, const char* search, bool ignoreCase, std::string_view line) {
    if (text::Find(block, search, 0, ignoreCase) == text::kNotFound) block += line;
}

}  // namespace

int TimeoutMilliseconds(int TimeoutSeconds) {
    constexpr int kDefault = 30000;
    constexpr int kLargest = 2147483;  // seconds that still fit in milliseconds as an int
    if (TimeoutSeconds <= 0) return kDefault;
    if (TimeoutSeconds > kLargest) TimeoutSeconds = kLargest;
    return TimeoutSeconds * 1000;
}

Text ComposeRequestHeaders(const Text& ExtraHeaders, HttpMethod Method,
                           const Text* RequestCookies) {
    Text block = ExtraHeaders.empty() ? Text() : ExtraHeaders + "\r\n";
    for (const DefaultHeader& header : kLeadingDefaults) {
        AppendUnlessPresent(block, header.search, header.ignoreCase, header.line);
    }
    // The only search that keeps letter case, and the only one without a blank.
    if (Method == HttpMethod::Post) {
        AppendUnlessPresent(block, "Content-Type:", false,
                            "Content-Type: application/x-www-form-urlencoded\r\n");
    }
    AppendUnlessPresent(block, "Cache-Control: ", true, "Cache-Control: no-cache\r\n");
    if (RequestCookies != nullptr && !RequestCookies->empty()) {
        AppendUnlessPresent(block, "Cookie: ", true, "Cookie: " + *RequestCookies + "\r\n");
    }
    return block;
}

std::optional<std::vector<std::string>> HeaderLinesOf(const Text& block) {
    std::vector<std::string> lines;
    for (const Text& line : text::Split(block, "\r\n")) {
        if (line.empty()) continue;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) return std::nullopt;
        // libcurl takes each line as a C string: a NUL would cut it short unseen.
        if (line.find_first_of(kLineBreaksAndNul) != std::string::npos) return std::nullopt;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace qelvora
