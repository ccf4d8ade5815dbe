#pragma once
// Conversions between local text (GB18030) and the encodings the edges of the program
// speak: UTF-8 (regular expressions, Qt, URLs), UTF-16LE (the HTTP transport boundary)
// and any charset a page declares. Every conversion is safe to call from any thread.
//
// Bytes that are not valid in the source encoding are never dropped silently: each one
// becomes U+FFFD (REPLACEMENT CHARACTER) in the Unicode forms, and the local form of
// U+FFFD when converting into local text.

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace qelvora::codepage {

std::string LocalToUtf8(std::string_view local);
Text Utf8ToLocal(std::string_view utf8);

Bytes LocalToUtf16le(std::string_view local);
Text Utf16leToLocal(std::string_view utf16le);

// Converts bytes in a named charset (any name iconv knows, letter case ignored) to local
// text. nullopt when the charset name is unknown.
std::optional<Text> CharsetToLocal(std::string_view charset, std::string_view bytes);

}  // namespace qelvora::codepage
