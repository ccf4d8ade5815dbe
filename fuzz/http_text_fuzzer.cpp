// The text helpers behind the HTTP requests: cookie texts, request and response header
// blocks, and addresses. The input is cut at NUL bytes into a header block (also read as an
// address and as old cookies), fresh cookies and a header name; the first byte picks the
// method and whether cookies are given.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "http/address_encoding.h"
#include "http/cookie_text.h"
#include "http/http_method.h"
#include "http/request_address.h"
#include "http/request_headers.h"
#include "http/response_headers.h"
#include "http/url_parts.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace {

using namespace qelvora;

std::string AsciiLower(std::string_view bytes) {
    std::string lower(bytes);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return lower;
}

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes that never stand raw in a request line we send.
bool CanStandInRequestLine(std::string_view target) {
    for (unsigned char c : target) {
        if (c <= 0x20 || c >= 0x7F) return false;
        if (std::string_view("\"#<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

void CheckItemsUnique(const Text& joined, const Text& separator) {
    std::set<Text> seen;
    for (const Text& item : text::Split(joined, separator)) FUZZ_CHECK(seen.insert(item).second);
}

void CheckCookies(const Text& block, const std::vector<Text>& lines, const Text& fresh) {
    CollectResponseCookies(lines);

    Text oldCookies = block;
    Text newCookies = fresh;
    const Text merged = MergeCookieText(oldCookies, newCookies);
    FUZZ_CHECK(oldCookies == merged);
    FUZZ_CHECK(newCookies == text::RemoveSpaces(fresh));
    CheckItemsUnique(merged, "; ");
    for (const Text& item : text::Split(merged, "; "))
        FUZZ_CHECK(text::Right(item, 8) != "=deleted");

    const Text unique = RemoveDuplicateItems(block, "; ");
    CheckItemsUnique(unique, "; ");
    // Stable, except that an empty last item leaves the text ending in the separator, which
    // the next split reads as no item at all.
    if (!unique.ends_with("; ")) FUZZ_CHECK(RemoveDuplicateItems(unique, "; ") == unique);

    const Text name = CookieName(fresh);
    FUZZ_CHECK(text::Find(name, "=") == text::kNotFound && text::Trim(name) == name);
    const std::vector<Text> items = text::Split(fresh, ";");
    const int index = FindItemIndex(items, fresh);
    FUZZ_CHECK(index == text::kNotFound || items[index - 1] == fresh);
    HasCookieNamed(items, name);
    const Text afterColon = TextAfterColon(block);
    FUZZ_CHECK(text::Trim(afterColon) == afterColon);
}

void CheckHeaderBlocks(const Text& block, const std::vector<Text>& lines, const Text& cookies,
                       std::uint8_t selector) {
    const HttpMethod method = HttpMethodOfNumber(selector % 10 - 1);
    FUZZ_CHECK(!MethodWord(method).empty());
    const Text composed =
        ComposeRequestHeaders(block, method, selector & 0x10 ? &cookies : nullptr);
    if (!block.empty()) FUZZ_CHECK(composed.starts_with(block + "\r\n"));
    for (const Text* headerBlock : {&block, &composed}) {
        if (const auto headerLines = HeaderLinesOf(*headerBlock)) {
            // Nothing may smuggle a further header into the request.
            for (const std::string& line : *headerLines) {
                FUZZ_CHECK(line.find('\r') == std::string::npos);
                FUZZ_CHECK(line.find('\n') == std::string::npos);
                FUZZ_CHECK(!line.empty() && line[0] != ':');
            }
        }
    }

    const Text status = StatusOfHeaderBlock(block);
    FUZZ_CHECK(block.find(status) != Text::npos);
    // An ASCII status line gives exactly what follows "HTTP/1.1 " on it. (Line breaks are
    // found character by character, so after a lone lead byte the status runs on.)
    const std::size_t lineEnd = block.find("\r\n", 9);
    if (block.size() >= 9 && lineEnd != Text::npos) {
        const std::string_view statusLine = std::string_view(block).substr(0, lineEnd);
        if (std::all_of(statusLine.begin(), statusLine.end(), [](char c) { return c > 0; })) {
            FUZZ_CHECK(status == statusLine.substr(9));
        }
    }
    const Text normalised = NormaliseSetCookieNames(block);
    FUZZ_CHECK(AsciiLower(normalised) == AsciiLower(block));
    FUZZ_CHECK(NormaliseSetCookieNames(normalised) == normalised);
    if (const auto location = LastLocation(lines)) FUZZ_CHECK(block.find(*location) != Text::npos);
    if (const auto value = HeaderFieldValue(lines, cookies)) {
        FUZZ_CHECK(block.find(*value) != Text::npos);
        if (!value->empty()) {
            for (char end : {value->front(), value->back()}) FUZZ_CHECK(end != ' ' && end != '\t');
        }
    }
    FUZZ_CHECK(block.find(CharsetParameter(block)) != Text::npos);
}

void CheckAddresses(const Text& address, bool keepPort) {
    const Text host = UrlHost(address, keepPort);
    FUZZ_CHECK(text::ToLower(host) == host);
    const UrlParts parts = SplitUrl(address);
    FUZZ_CHECK(parts.path.starts_with("/"));

    if (const std::optional<std::string> target = RequestAddress(address)) {
        const std::string lower = AsciiLower(*target);
        FUZZ_CHECK(lower.starts_with("http://") || lower.starts_with("https://"));
        // The host may be an international name, which libcurl converts itself; the path
        // and query go on the request line as they are.
        const std::size_t hostStart = lower.find("://") + 3;
        const std::size_t pathStart = target->find('/', hostStart);
        FUZZ_CHECK(pathStart != std::string::npos);
        for (unsigned char c : target->substr(hostStart, pathStart - hostStart)) {
            FUZZ_CHECK(c > 0x20 && c != 0x7F && c != '?' && c != '#' && c != '\\');
        }
        FUZZ_CHECK(CanStandInRequestLine(target->substr(pathStart)));
    }
    FUZZ_CHECK(CanStandInRequestLine(EncodeRequestTarget(codepage::LocalToUtf8(address))));

    // Every byte outside the unreserved set as %XX, and decoding gives the word's UTF-8 back.
    const std::string encoded = EncodeAddressPart(address);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%') {
            FUZZ_CHECK(i + 2 < encoded.size());
            const int high = HexValue(encoded[i + 1]);
            const int low = HexValue(encoded[i + 2]);
            FUZZ_CHECK(high >= 0 && low >= 0);
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            FUZZ_CHECK(IsUnreserved(encoded[i]));
            decoded += encoded[i];
        }
    }
    FUZZ_CHECK(decoded == codepage::LocalToUtf8(address));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    const auto pieces = fuzz::Pieces(fuzz::AsText(data + 1, size - 1), 3);
    const Text block(pieces[0]);
    const Text cookies(pieces[1]);
    const Text name(pieces[2]);
    const std::vector<Text> lines = text::Split(block, "\r\n");

    CheckCookies(block, lines, cookies);
    CheckHeaderBlocks(block, lines, name, selector);
    CheckAddresses(block, selector & 0x20);
    TimeoutMilliseconds(static_cast<std::int8_t>(selector));
    return 0;
}
