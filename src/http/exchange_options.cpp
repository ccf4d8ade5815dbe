/*
 * Derives the cookies a response reports from its header lines, merged with the given ones when
 * asked.
 */
#include "http/exchange_options.h"

#include "http/cookie_text.h"

namespace qelvora {

Text ResponseCookiesOf(const std::vector<Text>& lines, const ExchangeOptions& options) {
    Text cookies = CollectResponseCookies(lines);
    // A null pointer means no cookies were given, so nothing is merged.
    if (options.MergeCookies && options.RequestCookies != nullptr) {
        cookies = MergeCookieText(*options.RequestCookies, cookies);
    }
    return cookies;
}

}  // namespace qelvora
