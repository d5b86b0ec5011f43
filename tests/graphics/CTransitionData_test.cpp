#include "graphics/CTransitionData.h"

#include <gtest/gtest.h>

#include "dwzwriter/ObjectInfos.h"
#include "services/CFile.h"

namespace {

TEST(CTransitionData, ReadsTheRecordAndCutsTheModuleName) {
    for (bool unicode : {false, true}) {
        std::vector<uint8_t> bytes(1000, 0xEE);
        auto rec = dwzw::transitionBytes({"fade.ext", 7, 250, 1, 0x302010, {1, 2}}, unicode);
        bytes.insert(bytes.end(), rec.begin(), rec.end());
        bytes.push_back(0xEE);
        auto f = CFile::initWithBytes(bytes.data(), bytes.size());
        f->setUnicode(unicode);
        f->seek(1000);
        CTransitionData t;
        EXPECT_TRUE(t.load(*f));
        EXPECT_EQ(t.dllName, u"fade");
        EXPECT_EQ(t.transID, 7);
        EXPECT_EQ(t.transDuration, 250);
        EXPECT_EQ(t.transFlags, 1);
        EXPECT_EQ(t.transColor, 16 + 32 * 256 + 48 * 65536);
        // Just after the name's terminator; the private data follows it.
        EXPECT_EQ(f->getFilePointer(), 1000u + 28 + (unicode ? 18 : 9));
        EXPECT_EQ(t.dataOffset, static_cast<int64_t>(f->getFilePointer()));
    }
}

TEST(CTransitionData, NameWithoutDotIsKeptAndNameOutsideTheDataIsRefused) {
    auto rec = dwzw::transitionBytes({"wipe", 0, 0, 0, 0, {}}, false);
    auto f = CFile::initWithBytes(rec.data(), rec.size());
    CTransitionData t;
    EXPECT_TRUE(t.load(*f));
    EXPECT_EQ(t.dllName, u"wipe");
    rec[20] = 0xF0;  // name offset far past the record
    auto g = CFile::initWithBytes(rec.data(), rec.size());
    EXPECT_FALSE(t.load(*g));
    EXPECT_EQ(t.dllName, u"");
}

}  // namespace
