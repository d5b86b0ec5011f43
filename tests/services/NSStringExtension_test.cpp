/*
 * Checks the MD5 digest and the URL encoding of UTF-16 strings. Both work on bytes, so the tests
 * fix how text becomes bytes and how the result is written: digests in lowercase hex, escapes in
 * uppercase.
 */
#include "services/NSStringExtension.h"

#include <gtest/gtest.h>

#include "services/Strings.h"

namespace services_NSStringExtension_test {

namespace {

TEST(NSStringExtension, Md5Rfc1321Vectors) {
    struct Case {
        const char* in;
        const char16_t* digest;
    } cases[] = {
        {"", u"d41d8cd98f00b204e9800998ecf8427e"},
        {"a", u"0cc175b9c0f1b6a831c399e269772661"},
        {"abc", u"900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", u"f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", u"c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", u"d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         u"57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5(u16(c.in)), c.digest) << "md5(\"" << c.in << "\")";
    // Hashing stops at the first zero.
    EXPECT_EQ(md5(std::u16string(u"abc\0def", 7)), u"900150983cd24fb0d6963f7d28e17f72");
}

TEST(NSStringExtension, UrlEncode) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"a b&c", u"a%20b%26c"},
        {u"it's", u"it's"},
        {u"AZaz09-._~", u"AZaz09-._~"},
        {u":/?#[]@!$&()*+,;=", u"%3A%2F%3F%23%5B%5D%40%21%24%26%28%29%2A%2B%2C%3B%3D"},
        {u"100%", u"100%25"},
        {u"\"<>\\^`{|}", u"%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {u"\u00e9\u2019", u"%C3%A9%E2%80%99"},
        {u"", u""},
    };
    // A character outside ASCII is escaped once for each UTF-8 byte, so U+2019 becomes %E2%80%99.
    // The apostrophe stays as it is, unlike the other reserved signs.
    for (const auto& c : cases) EXPECT_EQ(urlEncode(c.in), c.out) << "urlEncode(\"" << toUtf8(c.in) << "\")";
}

}  // namespace

}  // namespace services_NSStringExtension_test
