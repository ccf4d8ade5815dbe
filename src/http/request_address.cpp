/*
 * Builds the UTF-8 address strings handed to libcurl and has libcurl's URL parser check them
 * before use. RequestAddress keeps the caller's host part as written, lowercases the scheme and
 * percent-encodes the path and query. RawRequestAddress rebuilds an address from parsed parts,
 * checking host, port and whole address in turn. Both return nullopt rather than an address
 * libcurl would reject.
 */
#include "http/request_address.h"

#include <curl/curl.h>

#include <memory>

#include "http/address_encoding.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace qelvora {
namespace {

// Every byte from 0x80 upward is escaped on its own, so a multi-byte UTF-8 character becomes
// several %XX triples; '%' is not listed, so existing %XX sequences pass through unchanged.
bool NeedsEscape(unsigned char byte) {
    if (byte <= 0x20 || byte >= 0x7F) return true;
    switch (byte) {
        case '"':
        case '#':  // kept as data, as WinHTTP sends it, rather than cut off as a fragment
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string EncodeRequestTarget(std::string_view utf8) { return PercentEncode(utf8, NeedsEscape); }

namespace {

// Releases the handle whenever a UrlHandle leaves scope, including on each early nullopt return
// below.
struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

}  // namespace

std::optional<std::string> RequestAddress(const Text& Url) {
    std::string_view scheme;
    if (text::StartsWithIgnoreCase(Url, "http://")) {
        scheme = "http://";
    } else if (text::StartsWithIgnoreCase(Url, "https://")) {
        scheme = "https://";
    } else {
        return std::nullopt;
    }
    std::string utf8 = codepage::LocalToUtf8(std::string_view(Url).substr(scheme.size()));
    std::size_t authorityEnd = utf8.find_first_of("/?#");
    std::string authority = utf8.substr(0, authorityEnd);
    bool hasPath = authorityEnd != std::string::npos && utf8[authorityEnd] == '/';
    std::string address(scheme);
    address += authority;
    address += hasPath ? EncodeRequestTarget(std::string_view(utf8).substr(authorityEnd))
                       : std::string(1, '/');

    // libcurl's own parser decides whether host and port can be used.
    UrlHandle parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    // curl_url_get allocates the host copy, which must go back through curl_free before the result
    // is used.
    char* host = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return std::nullopt;
    bool hasHost = host != nullptr && host[0] != '\0';
    curl_free(host);
    if (!hasHost) return std::nullopt;
    return address;
}

std::optional<std::string> RawRequestAddress(const UrlParts& parts) {
    std::string host = codepage::LocalToUtf8(parts.host);
    std::string port = std::to_string(parts.port);
    UrlHandle check(curl_url());
    // Each part is checked on its own, so a "?" or "@" in the host cannot move the rest.
    if (!check || curl_url_set(check.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        curl_url_set(check.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string address = std::string(parts.https ? "https://" : "http://") + host + ":" + port +
                          EncodeRequestTarget(codepage::LocalToUtf8(parts.path));
    // Parsing the assembled address also checks the encoded path together with the host and port
    // already accepted.
    if (curl_url_set(check.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    return address;
}

}  // namespace qelvora
