#pragma once
// Turning a response body into local text, and local text into the UTF-16LE form spoken at
// the transport boundary and back.

#include <string_view>

#include "platform/text.h"

namespace qelvora {

// The body as local text. When a meta element within the first 1024 bytes declares a charset
// NAME (its charset attribute, or the charset parameter of its content where its http-equiv
// is Content-Type, read as browsers read a page's start; nothing else that mentions
// "charset=" counts) and NAME is neither "gbk" nor "gb2312" (exact letter case), the whole
// body is converted from the encoding NAME stands for as a web encoding label (see
// web_encodings.h; a UTF-16 label there means UTF-8, as browsers read it); a NAME that is
// no such label leaves the body as it came. A page that declares no charset there is
// converted from headerCharset, the charset its response's Content-Type names, under the
// same rules (UTF-16 meaning UTF-16). Without conversion the text ends at the first NUL
// byte.
Text DecodeResponseText(const Bytes& body, std::string_view headerCharset = {});
// The same, taking over the body's storage where no conversion or cut is needed.
Text DecodeResponseText(Bytes&& body, std::string_view headerCharset = {});

// UTF-16LE code units of the text, followed by one zero unit unless WithoutTerminator;
// nothing at all for empty text.
Bytes TextToWide(const Text& text, bool WithoutTerminator = false);

// Local text of UTF-16LE code units, up to the first zero byte of the result.
Text WideToText(const Bytes& wide);

}  // namespace qelvora
