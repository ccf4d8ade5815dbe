// Response bodies of any bytes under any charset name, as a page or its Content-Type may
// declare it, through the web encodings' decoders and the code-page converter of any
// charset name. The input is the charset name, a NUL byte, then the body.

#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "http/response_decoding.h"
#include "http/web_encodings.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace {

using namespace qelvora;

bool IsUtf8Name(std::string_view name) {
    const Text lower = text::ToLower(name);
    return lower == "utf-8" || lower == "utf8";
}

// Byte by byte, whatever the characters around: the declaration search reads the page
// through its Unicode form, where a stray lead byte does not swallow the "<" after it.
bool HasMetaTag(std::string_view start) {
    std::string lower(start);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return lower.find("<meta") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pieces = fuzz::Pieces(fuzz::AsText(data, size), 2);
    const std::string_view name = pieces[0];
    const Bytes body(pieces[1]);

    const std::optional<Text> converted = codepage::CharsetToLocal(name, body);
    if (converted) {
        // What a conversion gives is local text that survives every round trip unchanged.
        FUZZ_CHECK(codepage::Utf8ToLocal(codepage::LocalToUtf8(*converted)) == *converted);
        FUZZ_CHECK(codepage::Utf16leToLocal(codepage::LocalToUtf16le(*converted)) == *converted);
        FUZZ_CHECK(WideToText(TextToWide(*converted)) == text::UpToNul(*converted));
        if (IsUtf8Name(name)) FUZZ_CHECK(*converted == codepage::Utf8ToLocal(body));
    }

    // A web encoding's decoder gives local text too.
    const std::optional<WebEncoding> encoding = WebEncodingForLabel(name);
    std::optional<Text> decodedAsLabel;
    if (encoding) {
        decodedAsLabel = DecodeWebEncoding(*encoding, body);
        if (decodedAsLabel) {
            FUZZ_CHECK(codepage::Utf8ToLocal(codepage::LocalToUtf8(*decodedAsLabel)) ==
                       *decodedAsLabel);
        }
    }

    // The same body twice: the converters are cached per charset, so a second decode that
    // differs would be state carried over from the first.
    const Text decoded = DecodeResponseText(body, name);
    FUZZ_CHECK(DecodeResponseText(Bytes(body), name) == decoded);
    // Without a declaration in the page, the Content-Type's charset alone decides.
    if (!HasMetaTag(text::UpToNul(std::string_view(body).substr(0, 1024)))) {
        const bool converts = name != "gbk" && name != "gb2312" && decodedAsLabel;
        FUZZ_CHECK(decoded == (converts ? *decodedAsLabel : text::UpToNul(body)));
    }
    return 0;
}
