#pragma once
// The request methods both request routines send, numbered as the program has always
// numbered them: a caller that holds a number turns it into a method with HttpMethodOfNumber.

#include "platform/text.h"

namespace qelvora {

enum class HttpMethod {
    Get = 0,
    Post = 1,
    Head = 2,
    Put = 3,
    Options = 4,
    Delete = 5,
    Trace = 6,
    Connect = 7,
};

// The method a number names; a number outside 0..7 is Get.
HttpMethod HttpMethodOfNumber(int number);

// "GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE" or "CONNECT".
Text MethodWord(HttpMethod method);

}  // namespace qelvora
