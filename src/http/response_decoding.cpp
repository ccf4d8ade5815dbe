#include "http/response_decoding.h"

#include <optional>

#include "http/web_encodings.h"
#include "platform/codepage.h"
#include "regex/regex_object.h"

namespace qelvora {
namespace {

constexpr int kCharsetSearchBytes = 1024;
constexpr std::string_view kCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";

// The charset a meta tag in the start of the page names; empty when there is none.
Text DeclaredCharset(const Text& start) {
    RegexObject search;
    if (!search.Create(kCharsetPattern, start)) return {};
    if (search.MatchCount() < 1) return {};
    return search.SubMatchText(1, 1);
}

}  // namespace

Text DecodeResponseText(const Bytes& body, std::string_view headerCharset) {
    return DecodeResponseText(Bytes(body), headerCharset);
}

Text DecodeResponseText(Bytes&& body, std::string_view headerCharset) {
    Text charset =
        DeclaredCharset(text::UpToNul(std::string_view(body).substr(0, kCharsetSearchBytes)));
    const bool declaredInPage = !charset.empty();
    // The page's own word comes first; the head's is for pages that say nothing.
    if (!declaredInPage) charset = headerCharset;
    std::optional<WebEncoding> encoding;
    if (!charset.empty() && charset != "gbk" && charset != "gb2312") {
        encoding = WebEncodingForLabel(charset);
    }
    if (encoding) {
        if (declaredInPage) encoding = AsDeclaredInPage(*encoding);
        if (std::optional<Text> converted = DecodeWebEncoding(*encoding, body)) {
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
