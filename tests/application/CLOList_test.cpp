/*
 * Builds level-object chunks field by field, loads them into a CLOList and checks its two ways of
 * access: by handle, through a table as long as the highest handle plus one, and by index, in file
 * order. first_LevObj and next_LevObj walk that same order but skip some kinds. The kind is not in
 * the chunk; it comes from the callback given to load.
 */
#include "application/CLOList.h"

#include <gtest/gtest.h>

#include <optional>

#include "dwzwriter/ByteWriter.h"
#include "services/CFile.h"

namespace application_CLOList_test {

namespace {
struct Rec {
    int16_t handle, oi;
};

// Reads a level-object chunk; object info h has kind types[h], -1 none.
struct Fixture {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> f;
    CLOList list{nullptr};
    bool ok;
    // count replaces the number written in front of the records, so a test can announce more or
    // fewer than follow. Each record takes 20 bytes.
    Fixture(const std::vector<Rec>& recs, const std::vector<int>& types, std::optional<int32_t> count = {}) {
        dwzw::ByteWriter w;
        w.i32(count ? *count : static_cast<int32_t>(recs.size()));
        for (auto r : recs) {
            w.i16(r.handle);
            w.i16(r.oi);
            w.i32(10);
            w.i32(20);
            w.i16(0);
            w.i16(-1);
            w.i16(0);
            w.i16(0);
        }
        bytes = w.bytes();
        f = CFile::initWithBytes(bytes.data(), bytes.size());
        ok = list.load(*f, static_cast<int32_t>(bytes.size()), [types](int16_t h) {
            return h >= 0 && h < static_cast<int>(types.size()) ? types[static_cast<size_t>(h)] : -1;
        });
    }
};
}  // namespace

TEST(CLOList, HandlesAndLookups) {
    Fixture fx({{0, 0}, {3, 1}, {1, 2}}, {2, 2, 2});
    ASSERT_TRUE(fx.ok);
    EXPECT_EQ(fx.list.lHandleToIndex, 4);
    EXPECT_EQ(fx.list.getLOFromHandle(3), fx.list.getLOFromIndex(1));
    // 2 is a gap below the highest handle; 4 is the first value past the table.
    for (int h : {2, 4, -1, 1000}) EXPECT_EQ(fx.list.getLOFromHandle(h), nullptr) << h;
    EXPECT_EQ(fx.list.getLOFromIndex(3), nullptr);
    EXPECT_EQ(fx.list.getLOFromIndex(-1), nullptr);
    EXPECT_EQ(fx.list.getLOFromIndex(0)->loX, 10);
    EXPECT_EQ(fx.list.getLOFromIndex(0)->loY, 20);
}

TEST(CLOList, IteratesOverNonBackdrops) {
    Fixture fx({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {1, 0, 2, 1, 7});
    ASSERT_TRUE(fx.ok);
    // Kinds 0, 1 are passed over, so the walk visits indices 2 and 4 and then ends on null.
    EXPECT_EQ(fx.list.first_LevObj(), fx.list.getLOFromIndex(2));
    EXPECT_EQ(fx.list.next_LevObj(), fx.list.getLOFromIndex(4));
    EXPECT_EQ(fx.list.next_LevObj(), nullptr);
    EXPECT_EQ(fx.list.getLOFromIndex(4)->loType, 7);
}

TEST(CLOList, MissingObjectInfosAndNegativeHandlesNeverIndex) {
    // Object info 9 does not exist: its level object keeps its index (layers
    // count on it) as kind -1, which the object pass skips. Handle -3 has no
    // table entry.
    Fixture fx({{0, 9}, {-3, 0}, {2, 0}}, {2});
    ASSERT_TRUE(fx.ok);
    EXPECT_EQ(fx.list.nIndex, 3);
    EXPECT_EQ(fx.list.lHandleToIndex, 3);
    EXPECT_EQ(fx.list.getLOFromHandle(0)->loType, -1);
    EXPECT_EQ(fx.list.getLOFromHandle(2), fx.list.getLOFromIndex(2));
    EXPECT_EQ(fx.list.first_LevObj(), fx.list.getLOFromIndex(1));
    EXPECT_EQ(fx.list.getLOFromHandle(-3), nullptr);
}

TEST(CLOList, CountBeyondTheChunkIsRefused) {
    // One record makes a chunk of 24 bytes, while two would need 44. 0x7FFFFFFF times 20 does not
    // fit in 32 bits.
    for (int32_t n : {2, -1, 0x7FFFFFFF}) {
        Fixture fx({{0, 0}}, {2}, n);
        EXPECT_FALSE(fx.ok) << n;
        EXPECT_EQ(fx.list.nIndex, 0);
    }
}

}  // namespace application_CLOList_test
