/*
 * Pins the mapping from stored method numbers to HttpMethod and its request word. The numbers 0 to
 * 7 name GET through CONNECT in order, and any other number, whether negative or past the end,
 * falls back to GET.
 */
#include "http/http_method.h"

#include <gtest/gtest.h>

namespace qelvora {
namespace {

// Every number a caller may hold maps as the program has always mapped it.
TEST(HttpMethodTest, NumbersNameTheirMethodsAndOthersAreGet) {
    struct Case {
        int number;
        HttpMethod method;
        const char* word;
    };
    // 8, 9 and -1 are the out-of-range numbers that must give GET.
    const Case cases[] = {
        {0, HttpMethod::Get, "GET"},         {1, HttpMethod::Post, "POST"},
        {2, HttpMethod::Head, "HEAD"},       {3, HttpMethod::Put, "PUT"},
        {4, HttpMethod::Options, "OPTIONS"}, {5, HttpMethod::Delete, "DELETE"},
        {6, HttpMethod::Trace, "TRACE"},     {7, HttpMethod::Connect, "CONNECT"},
        {8, HttpMethod::Get, "GET"},         {9, HttpMethod::Get, "GET"},
        {-1, HttpMethod::Get, "GET"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HttpMethodOfNumber(c.number), c.method) << c.number;
        EXPECT_EQ(MethodWord(HttpMethodOfNumber(c.number)), c.word) << c.number;
    }
}

}  // namespace
}  // namespace qelvora
