#pragma once
// A search result's title as a person reads it. The result page carries each title inside a
// JSON object that stands in an HTML attribute, so a title arrives escaped twice or three
// times: character references of the attribute ("&quot;", "&amp;#8205;"), the JSON string's
// backslash escapes ("\"", "\/", "\u4e2d"), and the references of the title's own HTML.

#include "platform/text.h"

namespace qelvora {

// raw: local text, as cut from the page. Decodes character references (named, decimal and
// hex), then the JSON escapes, then the references those uncovered. A reference or escape
// that stands for a format character (zero-width joiner, direction marks, soft hyphen and
// their kin) gives nothing: they only hide or reorder text in a list cell. Characters that
// were written out as they are stay as they are, and so does anything that decodes to no
// character ("&bogus;", "\x", a lone surrogate becomes U+FFFD).
Text ReadableTitle(const Text& raw);

}  // namespace qelvora
