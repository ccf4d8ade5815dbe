#include "http/http_method.h"

#include <array>

namespace qelvora {
namespace {

constexpr std::array<const char*, 8> kWords = {"GET",     "POST",   "HEAD",  "PUT",
                                               "OPTIONS", "DELETE", "TRACE", "CONNECT"};

}  // namespace

HttpMethod HttpMethodOfNumber(int number) {
    if (number < 0 || number >= static_cast<int>(kWords.size())) return HttpMethod::Get;
    return static_cast<HttpMethod>(number);
}

Text MethodWord(HttpMethod method) {
    // A value cast from a number outside the table is sent as GET, as its number would be.
    return kWords[static_cast<std::size_t>(HttpMethodOfNumber(static_cast<int>(method)))];
}

}  // namespace qelvora
