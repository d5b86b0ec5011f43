/*
 * Builds transition records with the dwzwriter helpers and checks that CTransitionData reads them
 * back, in both string modes, and refuses a record whose name lies outside the data. It also pins
 * down that the transition manager and CTransitions answer null when asked for a transition.
 */
#include "graphics/CTransitionData.h"

#include <gtest/gtest.h>

#include "dwzwriter/Frames.h"
#include "graphics/CTransitionManager.h"
#include "services/CFile.h"

namespace graphics_CTransitionData_test {

TEST(CTransitionData, ReadsRecordInBothModes) {
    struct Case {
        std::string module;
        // The expected name is the module up to its first dot, so "a.b.c" gives "a" and not "a.b".
        std::u16string dllName;
    } cases[] = {{"fade.ext", u"fade"}, {"wipe", u"wipe"}, {"a.b.c", u"a"}};
    for (bool unicode : {false, true}) {
        for (const auto& c : cases) {
            dwzw::Transition t;
            t.id = 7;
            t.duration = 250;
            t.flags = 1;
            // Red is in the low byte: 16 + 8192 + 3145728 = 3153936.
            t.color = 16 + 32 * 256 + 48 * 65536;
            t.module = c.module;
            t.privateData = {1, 2, 3};
            // With the record away from the start of the file, a reader that took the record's
            // offsets as file positions would land in the 0xEE filler.
            std::vector<uint8_t> bytes(1000, 0xEE);  // the record starts at 1000
            auto rec = dwzw::transitionBytes(t, unicode);
            bytes.insert(bytes.end(), rec.begin(), rec.end());
            auto f = CFile::initWithBytes(bytes.data(), bytes.size());
            f->setUnicode(unicode);
            f->seek(1000);
            CTransitionData d;
            d.load(*f);
            EXPECT_EQ(d.dllName, c.dllName) << c.module;
            EXPECT_EQ(d.transID, 7);
            EXPECT_EQ(d.transDuration, 250);
            EXPECT_EQ(d.transFlags, 1);
            EXPECT_EQ(d.transColor, 16 + 32 * 256 + 48 * 65536);
            // The private data follows the name; the reader stops after the name.
            EXPECT_EQ(d.dataOffset, static_cast<int64_t>(bytes.size() - 3));
            EXPECT_EQ(f->getFilePointer(), bytes.size() - 3);
        }
    }
}

TEST(CTransitionManager, MakesNoTransition) {
    CTransitionManager m(nullptr);
    CTransitionData d;
    EXPECT_EQ(m.createTransition(&d, nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(m.startObjectFade(nullptr, false), nullptr);
    EXPECT_EQ(CTransitions().getTrans(&d), nullptr);
}

TEST(CTransitionData, NameOutsideTheDataIsRefused) {
    dwzw::Transition t;
    t.module = "wipe";
    auto rec = dwzw::transitionBytes(t, false);
    // The load must answer false and leave dllName empty, not hold a partly read name.
    rec[20] = 0xF0;  // name offset far past the record
    auto f = CFile::initWithBytes(rec.data(), rec.size());
    CTransitionData d;
    EXPECT_FALSE(d.load(*f));
    EXPECT_EQ(d.dllName, u"");
}

}  // namespace graphics_CTransitionData_test
