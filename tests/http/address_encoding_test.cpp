/*
 * Checks the percent-encoding helpers. EncodeAddressPart escapes the word's UTF-8 bytes and keeps
 * only letters, digits and -._~, while PercentEncode escapes exactly the bytes its predicate
 * selects, with upper-case hex digits.
 */
#include "http/address_encoding.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace qelvora {
namespace {

TEST(AddressEncodingTest, WordsKeepOnlyUnreservedBytes) {
    struct Case {
        const char* wordUtf8;
        const char* encoded;
    };
    const Case cases[] = {
        {"Az09-._~", "Az09-._~"},
        {"a b&c#d?e/f%g+h", "a%20b%26c%23d%3Fe%2Ff%25g%2Bh"},
        {"热点", "%E7%83%AD%E7%82%B9"},  // the word's UTF-8, not its local bytes
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeAddressPart(codepage::Utf8ToLocal(c.wordUtf8)), c.encoded) << c.wordUtf8;
    }
}

TEST(AddressEncodingTest, EncodesExactlyTheBytesItIsGivenWithUpperCaseDigits) {
    const auto isHighOrNul = [](unsigned char byte) { return byte == 0 || byte >= 0xF0; };
    // The length 6 keeps the embedded NUL in the view; only NUL and 0xFA match the predicate, so
    // 0xEF and % are copied raw.
    EXPECT_EQ(PercentEncode(std::string_view("a\0b\xFA\xEF%", 6), isHighOrNul), "a%00b%FA\xEF%");
}

}  // namespace
}  // namespace qelvora
