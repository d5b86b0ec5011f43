/*
 * Exercises base64 encoding and the zlib and gzip wrappers. Fixed streams with known contents
 * check the formats themselves; round trips then check that deflating and inflating agree on
 * larger inputs. The inflaters report failure as an empty optional, so damaged, cut or oversized
 * streams must give nullopt and not a partial result.
 */
#include "services/NSDataExtension.h"

#include <gtest/gtest.h>

#include <random>

namespace services_NSDataExtension_test {

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    // Takes two digits at a time; an odd last digit is dropped, and std::stoi throws on a pair
    // that does not start with a hex digit.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
    // The standard fixes the output of mt19937 for a given seed, so each run tests the same bytes.
    // Random bytes hardly compress, which keeps the deflated stream about as long as the input.
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

TEST(NSDataExtension, Base64Rfc4648Vectors) {
    struct Case {
        const char* in;
        const char16_t* out;
    } cases[] = {
        {"", u""},
        {"f", u"Zg=="},
        {"fo", u"Zm8="},
        {"foo", u"Zm9v"},
        {"foob", u"Zm9vYg=="},
        {"fooba", u"Zm9vYmE="},
        {"foobar", u"Zm9vYmFy"},
        {"abc", u"YWJj"},
        {"ab", u"YWI="},
        {"a", u"YQ=="},
    };
    for (const auto& c : cases) EXPECT_EQ(base64encode(bytesOf(c.in)), c.out) << "base64encode(\"" << c.in << "\")";
    // These 24 bits split into 62, 63, 62, 63, the two values whose characters differ in the
    // URL-safe alphabet.
    EXPECT_EQ(base64encode(std::vector<uint8_t>{0xFB, 0xFF, 0xBF}), u"+/+/");
}

TEST(NSDataExtension, InflatesKnownStreams) {
    // Streams made by another zlib user: "hello" (zlib) and "hello world" (gzip).
    auto z = fromHex("789ccb48cdc9c90700062c0215");
    auto g = fromHex("1f8b0800000000000203cb48cdc9c95728cf2fca49010085114a0d0b000000");
    EXPECT_EQ(zlibInflate(z), bytesOf("hello"));
    // gzipInflate accepts either wrapper, while zlibInflate takes only its own.
    EXPECT_EQ(gzipInflate(z), bytesOf("hello"));
    EXPECT_EQ(gzipInflate(g), bytesOf("hello world"));
    EXPECT_EQ(zlibInflate(g), std::nullopt) << "a gzip stream is not a zlib stream";
}

TEST(NSDataExtension, RoundTrips) {
    std::vector<std::vector<uint8_t>> inputs = {
        bytesOf("x"), bytesOf("hello hello hello hello"),
        std::vector<uint8_t>(200000, 7),  // inflates far beyond 1.5 times its stream
        randomBytes(100000, 3),           // deflates beyond one 16 KB step
    };
    for (size_t k = 0; k < inputs.size(); k++) {
        const auto& in = inputs[k];
        auto z = zlibDeflate(in);
        // An assertion, because the next lines dereference z; going on without a value would be
        // undefined.
        ASSERT_TRUE(z.has_value()) << "zlibDeflate of input " << k;
        EXPECT_EQ(zlibInflate(*z), in) << "zlibInflate(zlibDeflate) of input " << k;
        EXPECT_EQ(gzipInflate(*z), in) << "gzipInflate(zlibDeflate) of input " << k;
        auto g = gzipDeflate(in);
        ASSERT_TRUE(g.has_value()) << "gzipDeflate of input " << k;
        ASSERT_GE(g->size(), 2u);
        // 1F 8B opens a gzip stream, so this shows that gzipDeflate does not write the zlib
        // wrapper, which gzipInflate would also accept.
        EXPECT_EQ((*g)[0], 0x1F);
        EXPECT_EQ((*g)[1], 0x8B);
        EXPECT_EQ(gzipInflate(*g), in) << "gzipInflate(gzipDeflate) of input " << k;
    }
}

TEST(NSDataExtension, BadAndEmptyInput) {
    std::vector<uint8_t> empty;
    // Empty input is no error in either direction: it gives empty output, though no bytes at all
    // are not a valid stream.
    EXPECT_EQ(zlibInflate(empty), empty);
    EXPECT_EQ(gzipInflate(empty), empty);
    EXPECT_EQ(zlibDeflate(empty), empty);
    EXPECT_EQ(gzipDeflate(empty), empty);

    auto z = *zlibDeflate(randomBytes(5000, 9));
    // A cut of 2 leaves just the zlib header. The last cut loses one byte of the checksum, so the
    // data is complete but must still be refused.
    for (size_t cut : {size_t{1}, size_t{2}, z.size() / 2, z.size() - 1}) {
        std::vector<uint8_t> part(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(zlibInflate(part), std::nullopt) << "zlibInflate of a stream cut to " << cut << " bytes";
        EXPECT_EQ(gzipInflate(part), std::nullopt) << "gzipInflate of a stream cut to " << cut << " bytes";
    }
    auto bad = z;
    bad[bad.size() - 1] ^= 0xFF;  // the trailer's checksum
    EXPECT_EQ(zlibInflate(bad), std::nullopt);
    EXPECT_EQ(zlibInflate(bytesOf("not a zlib stream")), std::nullopt);
}

TEST(NSDataExtension, InflateStopsAtTheCallersLimit) {
    std::vector<uint8_t> in(100000, 1);
    auto z = *zlibDeflate(in);
    // The limit is inclusive: 100000 bytes fit a limit of 100000, and one less gives nullopt
    // instead of a shortened result.
    EXPECT_EQ(zlibInflate(z, in.size()), in);
    EXPECT_EQ(zlibInflate(z, in.size() - 1), std::nullopt);
}

}  // namespace

}  // namespace services_NSDataExtension_test
