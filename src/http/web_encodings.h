#pragma once
// The character encodings a web page may name, as browsers know them: each label of the
// WHATWG Encoding Standard, the encoding it stands for, and how that encoding becomes local
// text. A name that is no such label (an iconv name such as "UCS-4", a typo) names nothing:
// browsers read such a page in their default, and so the program leaves it as it came.

#include <optional>
#include <string_view>

#include "platform/text.h"

namespace qelvora {

struct WebEncoding {
    // The encoding's name in the standard, such as "windows-1252" or "UTF-16LE".
    std::string_view name;
    // The iconv name that decodes it; empty for the few the program decodes itself.
    std::string_view iconvName;
};

// The encoding a label stands for, the label matched after trimming ASCII white space and
// ignoring ASCII letter case; nullopt when it is no label.
std::optional<WebEncoding> WebEncodingForLabel(std::string_view label);

// The encoding a <meta> declaration means: a page whose declaration could be read as ASCII
// is not in UTF-16, so browsers read UTF-16 as UTF-8 there; x-user-defined is read as
// windows-1252.
WebEncoding AsDeclaredInPage(const WebEncoding& encoding);

// The bytes decoded as local text. A byte-order mark of the encoding itself is dropped; a
// byte sequence the encoding does not allow becomes U+FFFD. nullopt when no decoder for the
// encoding can be had.
std::optional<Text> DecodeWebEncoding(const WebEncoding& encoding, std::string_view bytes);

}  // namespace qelvora
