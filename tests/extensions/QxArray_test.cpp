// The array extension's block, its actions and expressions, global arrays
// and array files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "extensions/QxArrayData.h"
#include "extensions/QxArrayFile.h"
#include "services/Log.h"

namespace extensions_QxArray_test {

namespace {

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
// that returns one.
QxArrayData block(int32_t flags, int32_t x, int32_t y, int32_t z) {
    QxArrayData d;
    EXPECT_TRUE(d.initWithFlags(flags, x, y, z));
    return d;
}

// Sizes of 0 and -4 are both raised to 1, while 2 stays. Bit 1 decides for numbers before bit 2 is
// looked at, so flags 3 give Numbers, and flags with neither bit give None.
TEST(QxArrayData, SizesBelowOneAndTheKindDecidedOnce) {
    struct Case {
        int32_t flags;
        QxArrayData::Kind kind;
    } cases[] = {{1, QxArrayData::Kind::Numbers},
                 {3, QxArrayData::Kind::Numbers},
                 {2, QxArrayData::Kind::Texts},
                 {0, QxArrayData::Kind::None}};
    for (auto c : cases) {
        QxArrayData d = block(c.flags, 0, -4, 2);
        EXPECT_EQ(d.kind, c.kind) << "flags " << c.flags;
        EXPECT_EQ(d.lDimensionX, 1);
        EXPECT_EQ(d.lDimensionY, 1);
        EXPECT_EQ(d.lDimensionZ, 2);
    }
    QxArrayData both = block(3, 2, 1, 1);
    both.WriteStringXYZ(u"no", 0, 0, 0);
    EXPECT_EQ(both.ReadStringXYZ(0, 0, 0), u"") << "an array of both bits holds integers only";
}

// A write at index 5 of a row of 3 makes the row 6 long. The skipped elements 3 and 4 read as 0,
// and the position moves to the element written.
TEST(QxArrayData, WritingPastTheEndGrowsWithElementsInPlace) {
    QxArrayData d = block(1, 3, 1, 1);
    d.WriteValueXYZ(7, 5, 0, 0);
    EXPECT_EQ(d.lDimensionX, 6);
    EXPECT_EQ(d.ReadValueXYZ(3, 0, 0), 0);
    EXPECT_EQ(d.ReadValueXYZ(4, 0, 0), 0);
    EXPECT_EQ(d.ReadValueXYZ(5, 0, 0), 7);
    EXPECT_EQ(d.lIndexA, 5);

    // The four elements start as 1, 2 in row 0 and 11, 12 in row 1, all different, so an element
    // moved by the growth would show.
    QxArrayData g = block(1, 2, 2, 1);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) g.WriteValueXYZ(10 * y + x + 1, x, y, 0);
    // Only y lies outside the block, so only Y grows, from 2 to 3. The new row's other element,
    // (0, 2), reads as 0.
    g.WriteValueXYZ(99, 1, 2, 0);
    EXPECT_EQ(g.lDimensionX, 2);
    EXPECT_EQ(g.lDimensionY, 3);
    EXPECT_EQ(g.lDimensionZ, 1);
    EXPECT_EQ(g.ReadValueXYZ(0, 0, 0), 1);
    EXPECT_EQ(g.ReadValueXYZ(1, 0, 0), 2);
    EXPECT_EQ(g.ReadValueXYZ(0, 1, 0), 11);
    EXPECT_EQ(g.ReadValueXYZ(1, 1, 0), 12);
    EXPECT_EQ(g.ReadValueXYZ(0, 2, 0), 0);
    EXPECT_EQ(g.ReadValueXYZ(1, 2, 0), 99);

    // Texts grow the same way, here along z from 1 to 3, and the skipped element in between reads
    // as an empty text.
    QxArrayData t = block(2, 1, 1, 1);
    t.WriteStringXYZ(u"a", 0, 0, 0);
    t.WriteStringXYZ(u"c", 0, 0, 2);
    EXPECT_EQ(t.ReadStringXYZ(0, 0, 0), u"a");
    EXPECT_EQ(t.ReadStringXYZ(0, 0, 1), u"");
    EXPECT_EQ(t.ReadStringXYZ(0, 0, 2), u"c");
}

TEST(QxArrayData, NegativeOtherKindAndHugeWritesAreIgnored) {
    QxArrayData d = block(1, 2, 2, 1);
    // Starts the position at a value other than 0, so that a reset by an ignored write would be
    // seen.
    d.lIndexA = 1;
    d.WriteValueXYZ(5, -1, 0, 0);
    d.WriteStringXYZ(u"x", 0, 0, 0);
    // The size needed here is the index plus one, which does not fit in an int32_t.
    d.WriteValueXYZ(5, 0x7FFFFFFF, 0, 0);
    // Each index is modest by itself, but together they ask for more than 2^40 elements, so the
    // bound has to look at the product.
    d.WriteValueXYZ(5, 1 << 20, 1 << 20, 0);
    EXPECT_EQ(d.lDimensionX, 2) << "a write past the growth bound allocates nothing";
    EXPECT_EQ(d.lDimensionY, 2);
    EXPECT_EQ(d.lIndexA, 1) << "an ignored write keeps the position";
    EXPECT_EQ(d.ReadValueXYZ(-1, 0, 0), 0);
    EXPECT_EQ(d.ReadStringXYZ(0, 0, 0), u"");
}

// Sizes are bound by the memory their elements take, not by a count; a
// write grows a block to at most twice its elements (2^20 for a small one).
TEST(QxArrayData, SizesAreBoundByMemoryAndGrowthByItsOwnBound) {
    std::vector<std::string> log;
    // The sink holds a reference to the local log, so the old sink must be back in place before
    // the test ends.
    LogSink old = setLogSink([&](const std::string& l) { log.push_back(l); });
    const uint64_t mib = uint64_t(1) << 20;
    // An integer takes 4 bytes, so 512 x 512 of them fill 1 MiB exactly and are allowed, while 513
    // rows need 2048 bytes more and are not. The 1024 x 1024 texts would fit only at one byte
    // each. With neither kind no element is stored, so even the largest sizes succeed.
    struct Case {
        const char* what;
        uint64_t limit;  // 0: the machine's
        int32_t flags, x, y, z;
        bool made;
    } cases[] = {
        {"2048 x 1024 integers", 0, 1, 2048, 1024, 1, true},
        {"2^48 integers", 0, 1, 65536, 65536, 65536, false},
        {"the largest sizes of texts: no overflow", 0, 2, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, false},
        {"the largest sizes of neither kind hold nothing", 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, true},
        {"1 MiB of integers within 1 MiB", mib, 1, 512, 512, 1, true},
        {"a row more", mib, 1, 512, 513, 1, false},
        {"1 MiB of texts", mib, 2, 1024, 1024, 1, false},
    };
    for (const Case& c : cases) {
        QxArrayData::setMemoryLimit(c.limit);
        log.clear();
        // The block starts with a 42 in it, which shows whether a refused initWithFlags on the
        // same object touched its contents.
        QxArrayData d = block(1, 3, 1, 1);
        d.WriteValueXYZ(42, 0, 0, 0);
        EXPECT_EQ(d.initWithFlags(c.flags, c.x, c.y, c.z), c.made) << c.what;
        if (c.made) {
            EXPECT_EQ(d.lDimensionY, c.y) << c.what;
            EXPECT_TRUE(log.empty()) << c.what;
        } else {
            EXPECT_EQ(d.ReadValueXYZ(0, 0, 0), 42) << c.what << ": the block is left as it was";
            // Stops here when the count is wrong, since the next check reads log[0].
            ASSERT_EQ(log.size(), 1u) << c.what;
            EXPECT_EQ(log[0], "Could not allocate an array of " + std::to_string(c.x) + " x " + std::to_string(c.y) +
                                  " x " + std::to_string(c.z) + " elements")
                << c.what;
        }
    }
    // The limit is static and would outlast this test. The growth cases below also need the
    // machine's own limit, which 0 selects.
    QxArrayData::setMemoryLimit(0);
    setLogSink(old);

    // A small block may reach 2^20 elements, so index 2^20 - 1 is the last one taken. The large
    // block has 2^21 elements and may reach 2^22: one more row makes 2,099,200 and is allowed, a
    // third layer makes 3 x 2^21 and is not.
    struct Growth {
        const char* what;
        int32_t x, y, z;  // the block's sizes
        int32_t wx, wy, wz;
        bool grown;
    } growths[] = {
        {"a small block up to 2^20 elements", 3, 1, 1, (1 << 20) - 1, 0, 0, true},
        {"a small block past 2^20", 3, 1, 1, 1 << 20, 0, 0, false},
        {"a large block by a row", 2048, 1024, 1, 0, 1024, 0, true},
        {"a large block to three times its elements", 2048, 1024, 1, 0, 0, 2, false},
        {"the last int, never reached", 1, 1, 1, 0x7FFFFFFF, 0, 0, false},
    };
    for (const Growth& g : growths) {
        QxArrayData d = block(1, g.x, g.y, g.z);
        d.WriteValueXYZ(7, g.wx, g.wy, g.wz);
        // After a refused write the position is still outside the block, and reading there gives
        // 0, so one check serves both outcomes.
        EXPECT_EQ(d.ReadValueXYZ(g.wx, g.wy, g.wz), g.grown ? 7 : 0) << g.what;
        // The sum wx + 1 is worked out only for grown cases. For the last int it would overflow.
        EXPECT_EQ(d.lDimensionX, g.grown ? std::max(g.x, g.wx + 1) : g.x) << g.what;
    }
}

// The write at x = 1 leaves the position at 1, and Clean empties the text without moving it back.
TEST(QxArrayData, CleanKeepsSizesAndPosition) {
    QxArrayData d = block(2, 2, 1, 1);
    d.WriteStringXYZ(u"x", 1, 0, 0);
    d.Clean();
    EXPECT_EQ(d.ReadStringXYZ(1, 0, 0), u"");
    EXPECT_EQ(d.lIndexA, 1);
    EXPECT_EQ(d.lDimensionX, 2);
}

// ---- Files ----

std::vector<uint8_t> header(const char* magic, int16_t major, int16_t minor, int32_t x, int32_t y, int32_t z,
                            int32_t flags) {
    // Copies nine characters of the magic, so it must have at least that many. With the zero byte,
    // two 2-byte versions and four 4-byte fields the header comes to 30 bytes.
    std::vector<uint8_t> out(magic, magic + 9);
    out.push_back(0);
    // Writes the low n bytes of v, lowest first: put(2, 2) gives 02 00.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint16_t>(major), 2);
    put(static_cast<uint16_t>(minor), 2);
    for (int32_t v : {x, y, z, flags}) put(static_cast<uint32_t>(v), 4);
    return out;
}
// The cast to unsigned keeps the bit pattern of a negative value, so -1 becomes four bytes of FF.
void put32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A text is stored as a 4-byte count and then its characters, an empty one as the count 0 alone:
// 30 + 4 + 2 + 4 = 40 bytes. Integers take 4 bytes each: 30 + 6 x 4 = 54. The whole flags value is
// saved, 6 and 9 here.
TEST(QxArrayFile, SmallArraysSaveToTheirExactBytes) {
    QxArrayData t = block(2 | 4, 2, 1, 1);
    t.WriteStringXYZ(u"hi", 0, 0, 0);
    std::vector<uint8_t> expect = header("TRV ARRAY", 2, 0, 2, 1, 1, 6);
    put32(expect, 2);
    expect.push_back('h');
    expect.push_back('i');
    put32(expect, 0);
    EXPECT_EQ(arrayFileBytes(t), expect);
    EXPECT_EQ(expect.size(), 40u);

    QxArrayData n = block(1 | 8, 3, 2, 1);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) n.WriteValueXYZ(-(10 * y + x), x, y, 0);
    std::vector<uint8_t> ints = header("TRV ARRAY", 2, 0, 3, 2, 1, 9);
    // The order shows that x runs fastest: all of row 0, then row 1.
    for (int32_t v : {0, -1, -2, -10, -11, -12}) put32(ints, v);
    EXPECT_EQ(arrayFileBytes(n), ints);
    EXPECT_EQ(ints.size(), 54u);
}

TEST(QxArrayFile, SavedAndLoadedAgainGivesTheSameArray) {
    QxArrayData t = block(2, 2, 2, 2);
    t.WriteStringXYZ(u"caf\u00e9", 1, 1, 1);
    t.WriteStringXYZ(u"z", 0, 1, 0);
    std::vector<uint8_t> b = arrayFileBytes(t);
    QxArrayData back;
    // The 8 stands for the flags of the array that loads. The file itself was saved with flags 2,
    // so bit 8 in the result can only come from this argument.
    ASSERT_TRUE(readArrayFile(b.data(), b.size(), 8, back));
    EXPECT_EQ(back.lFlags, 2 | 8) << "the loading array's global bit is carried over";
    EXPECT_EQ(back.ReadStringXYZ(1, 1, 1), u"caf\u00e9");
    EXPECT_EQ(back.ReadStringXYZ(0, 1, 0), u"z");
    // The position is not taken from the saved array, whose last write left it at (0, 1, 0).
    EXPECT_EQ(back.lIndexA + back.lIndexB + back.lIndexC, 0);
}

TEST(QxArrayFile, OlderAndWiderFormsAreRead) {
    // Version 1: fixed fields of 80 characters; a full field has no zero.
    std::vector<uint8_t> v1 = header("trv array", 1, 0, 2, 1, 1, 2);
    // The first field ends at its first zero byte, giving "ok". The second has no zero in its 80
    // bytes, so reading must stop at the field's width.
    std::vector<uint8_t> a(80, 0);
    a[0] = 'o';
    a[1] = 'k';
    std::vector<uint8_t> full(80, 'w');
    v1.insert(v1.end(), a.begin(), a.end());
    v1.insert(v1.end(), full.begin(), full.end());
    QxArrayData d;
    ASSERT_TRUE(readArrayFile(v1.data(), v1.size(), 0, d)) << "a lower-case magic is accepted";
    EXPECT_EQ(d.ReadStringXYZ(0, 0, 0), u"ok");
    EXPECT_EQ(d.ReadStringXYZ(1, 0, 0), std::u16string(80, u'w'));

    // "WQB ARRAY" version 2: a count of 3 reads 6 bytes.
    std::vector<uint8_t> w = header("WQB ARRAY", 2, 0, 2, 1, 1, 2);
    put32(w, 3);
    // Each character is two bytes, low byte first, so AC 20 is U+20AC. The count is in characters:
    // taken as bytes, 3 would end in the middle of the second one.
    for (int c : {int('a'), 0, 0xAC, 0x20, int('c'), 0}) w.push_back(static_cast<uint8_t>(c));
    put32(w, 1);
    w.push_back('d');
    w.push_back(0);
    // Loads into the array that already holds the version 1 texts, and the new ones replace them.
    ASSERT_TRUE(readArrayFile(w.data(), w.size(), 0, d));
    EXPECT_EQ(d.ReadStringXYZ(0, 0, 0), u"a\u20acc");
    EXPECT_EQ(d.ReadStringXYZ(1, 0, 0), u"d");
}

TEST(QxArrayFile, DamagedFilesAreRefusedWithoutReadingPastThem) {
    std::vector<uint8_t> good = header("TRV ARRAY", 2, 0, 2, 1, 1, 1);
    put32(good, 5);
    put32(good, 6);
    std::vector<uint8_t> texts = header("TRV ARRAY", 2, 0, 1, 1, 1, 2);
    put32(texts, 40);
    texts.push_back('x');
    std::vector<uint8_t> negative = header("TRV ARRAY", 2, 0, 1, 1, 1, 2);
    put32(negative, -1);
    // The header cut to 29 bytes is one short of its 30. The text count promises 40 bytes where
    // one follows. A million texts would need at least 4,000,000 bytes for their counts alone, so
    // sizes can be checked against the file's length before anything is allocated.
    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 29)},
        {"bad magic", header("TRV ARRAX", 2, 0, 1, 1, 1, 1)},
        {"minor version 1", header("TRV ARRAY", 2, 1, 1, 1, 1, 1)},
        {"major version 3", header("TRV ARRAY", 3, 0, 1, 1, 1, 1)},
        {"elements cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"huge sizes", header("TRV ARRAY", 2, 0, 0x7FFFFFFF, 0x7FFFFFFF, 2, 1)},
        {"text count past the end", texts},
        {"sizes past what the file holds", header("TRV ARRAY", 2, 0, 1000, 1000, 1, 2)},
        {"negative text count", negative},
    };
    for (auto& c : cases) {
        QxArrayData d = block(1, 1, 1, 1);
        d.WriteValueXYZ(42, 0, 0, 0);
        // A copy of exactly the file's length, so that ASan sees any read past it.
        std::vector<uint8_t> exact(c.bytes);
        EXPECT_FALSE(readArrayFile(exact.data(), exact.size(), 0, d)) << c.why;
        EXPECT_EQ(d.ReadValueXYZ(0, 0, 0), 42) << c.why << ": the array keeps its contents";
    }
    // The undamaged file loads, so the cases cut from it above fail because of the cut and not
    // because of the bytes they share.
    QxArrayData d;
    ASSERT_TRUE(readArrayFile(good.data(), good.size(), 0, d));
    EXPECT_EQ(d.ReadValueXYZ(1, 0, 0), 6);
    // The element count comes from the sizes as stored, 0 x 3 x 1 = 0, so a bare header is a
    // complete file. Only the resulting array has X raised to 1.
    std::vector<uint8_t> zero = header("TRV ARRAY", 2, 0, 0, 3, 1, 1);
    ASSERT_TRUE(readArrayFile(zero.data(), zero.size(), 0, d)) << "a size below 1 reads no element";
    EXPECT_EQ(d.lDimensionX, 1);
    EXPECT_EQ(d.lDimensionY, 3);
}

}  // namespace

}  // namespace extensions_QxArray_test
