#include "http/response_decoding.h"

#include <optional>

#include "platform/codepage.h"
#include "regex/regex_object.h"

namespace qelvora {
namespace {

constexpr int kCharsetSearchBytes = 1024;
constexpr std::string_view kCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The charset a meta tag in the start of the page names; empty when there is none.
Text DeclaredCharset(const Text& start) {
    RegexObject search;
    if (!search.Create(kCharsetPattern, start)) return {};
    if (search.MatchCount() < 1) return {};
    return search.SubMatchText(1, 1);
}

bool IsUtf8Name(const Text& charset) {
    Text lower = text::ToLower(charset);
    return lower == "utf-8" || lower == "utf8";
}

}  // namespace

Text DecodeResponseText(const Bytes& body, std::string_view headerCharset) {
    return DecodeResponseText(Bytes(body), headerCharset);
}

Text DecodeResponseText(Bytes&& body, std::string_view headerCharset) {
    Text charset =
        DeclaredCharset(text::UpToNul(std::string_view(body).substr(0, kCharsetSearchBytes)));
    // The page's own word comes first; the head's is for pages that say nothing.
    if (charset.empty()) charset = headerCharset;
    if (!charset.empty() && charset != "gbk" && charset != "gb2312") {
        std::string_view source = body;
        // A text stream reading UTF-8 drops the byte-order mark rather than hand it on as a
        // character.
        if (IsUtf8Name(charset) && source.starts_with(kUtf8Bom)) {
            source.remove_prefix(kUtf8Bom.size());
        }
        if (std::optional<Text> converted = codepage::CharsetToLocal(charset, source)) {
            return std::move(*converted);
        }
    }
    // Taken as local text, the body ends at its first NUL byte.
    std::size_t nul = body.find('\0');
    if (nul != Bytes::npos) body.resize(nul);
    return std::move(body);
}

Bytes TextToWide(const Text& text, bool WithoutTerminator) {
    if (text.empty()) return {};
    Bytes wide = codepage::LocalToUtf16le(text);
    if (!WithoutTerminator) wide.append(2, '\0');
    return wide;
}

Text WideToText(const Bytes& wide) { return text::UpToNul(codepage::Utf16leToLocal(wide)); }

}  // namespace qelvora
