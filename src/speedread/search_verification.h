#pragma once
// Telling when the web search refused an automated request: instead of results it sends the
// browser to a verification service (a puzzle to solve), or answers with that service's page.
// Such an answer holds no articles, and asking again at once would be refused the same way.

#include "platform/text.h"

namespace qelvora {

// The words by which the search's verification services name themselves in their host or
// path ("wappass.baidu.com/static/captcha/...", ".../antispider/...", ".../verify").
inline constexpr const char* kVerificationWords[] = {"wappass", "captcha", "antispider", "verify"};

// True when the host or path of address (absolute, local text) holds one of those words in
// any letter case. The query is left out: it holds the searched word, which may be any word.
bool IsVerificationAddress(const Text& address);

// True when the page carries the verification page's own heading, "百度安全验证", or is the
// search's soft block: a page whose title or first h1, h2 or h3 says "网络不给力".
bool IsVerificationPage(const Text& page);

}  // namespace qelvora
