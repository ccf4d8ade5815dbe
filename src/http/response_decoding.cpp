#include "http/response_decoding.h"

#include <optional>

#include "platform/codepage.h"
#include "regex/regex_object.h"

namespace qelvora {
namespace {

constexpr int kCharsetSearchBytes = 1024;
constexpr std::string_view kCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

Text DeclaredCharset(const Text& text) {
    RegexObject search;
    if (!search.Create(kCharsetPattern, text::Left(text, kCharsetSearchBytes))) return {};
    if (search.MatchCount() < 1) return {};
    return search.SubMatchText(1, 1);
}

bool IsUtf8Name(const Text& charset) {
    Text lower = text::ToLower(charset);
    return lower == "utf-8" || lower == "utf8";
}

}  // namespace

Text DecodeResponseText(const Bytes& body) {
    Text text = text::UpToNul(body);
    Text charset = DeclaredCharset(text);
    if (charset.empty() || charset == "gbk" || charset == "gb2312") return text;

    std::string_view source = body;
    // A text stream reading UTF-8 drops the byte-order mark rather than hand it on as a
    // character.
    if (IsUtf8Name(charset) && source.starts_with(kUtf8Bom)) source.remove_prefix(kUtf8Bom.size());
    std::optional<Text> converted = codepage::CharsetToLocal(charset, source);
    return converted ? *converted : text;
}

Bytes TextToWide(const Text& text, bool WithoutTerminator) {
    if (text.empty()) return {};
    Bytes wide = codepage::LocalToUtf16le(text);
    if (!WithoutTerminator) wide.append(2, '\0');
    return wide;
}

Text WideToText(const Bytes& wide) { return text::UpToNul(codepage::Utf16leToLocal(wide)); }

}  // namespace qelvora
