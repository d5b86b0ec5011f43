/*
 * Checks how an application's global values, global strings, lives and scores are set up, grow and
 * pass between parent and child applications. The initial state comes from a built data file or is
 * set by hand, then initGlobal turns it into the live state that the getters and setters work on.
 * Parent links and option bits are set before initGlobal, which decides by them what an
 * application keeps itself.
 */
#include <gtest/gtest.h>

#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "services/Strings.h"

namespace application_CRunAppGlobals_test {

namespace {

// An application with initial globals, as load leaves them.
void setInitial(CRunApp& app, std::vector<int32_t> values, std::vector<std::u16string> strings) {
    app.globalValuesInit = std::move(values);
    // The counts are read from the members because the parameters have already been moved from.
    app.nGlobalValuesInit = static_cast<int>(app.globalValuesInit.size());
    app.globalStringsInit = std::move(strings);
    app.nGlobalStringsInit = static_cast<int>(app.globalStringsInit.size());
}

TEST(CRunAppGlobals, InitialGlobalsFromTheDataFile) {
    dwzw::Application a;
    a.header.livesInit = 3;
    a.header.scoreInit = 0;
    a.globalValues = {7, -2};
    a.globalStrings = {"one", "two"};
    auto bytes = a.write();
    auto reader = CFile::initWithBytes(bytes.data(), bytes.size());
    CRunApp app;
    app.initWithFile(reader.get());
    ASSERT_TRUE(app.load());
    // Initial lives and scores are held as their bitwise complement: 3 becomes ~3 = -4 and 0
    // becomes ~0 = -1. initGlobal turns them back and gives all four players the same start.
    EXPECT_EQ(app.gaLivesInit, -4);
    EXPECT_EQ(app.gaScoreInit, -1);
    app.initGlobal();
    EXPECT_EQ(app.getLives(), (std::array<int32_t, 4>{3, 3, 3, 3}));
    EXPECT_EQ(app.getScores(), (std::array<int32_t, 4>{0, 0, 0, 0}));
    ASSERT_EQ(app.getNGlobalValues(), 2);
    EXPECT_TRUE(app.getGlobalValueAt(0)->equalInt(7));
    EXPECT_TRUE(app.getGlobalValueAt(1)->equalInt(-2));
    EXPECT_EQ(app.getGlobalStringAt(1), u"two");
    EXPECT_EQ(app.playerNames[0], u"");
}

TEST(CRunAppGlobals, IndexesGrowTheListsWithinBounds) {
    CRunApp app;
    setInitial(app, {1, 2, 3}, {u"a"});
    app.initGlobal();
    // The cases share one application, so their order matters: index 10 grows the three values to
    // 11, index 2 leaves them, and 1000, the highest index accepted, grows them to 1001.
    struct {
        int index;
        bool valid;
        int sizeAfter;
    } cases[] = {{10, true, 11},      {2, true, 11},     {1000, true, 1001},
                 {1001, false, 1001}, {-1, false, 1001}, {INT32_MIN, false, 1001}};
    for (auto c : cases) {
        CValue* v = app.getGlobalValueAt(c.index);
        // An index out of bounds yields the application's spare value, not null.
        EXPECT_EQ(v == app.tempGValue.get(), !c.valid) << c.index;
        EXPECT_EQ(app.getNGlobalValues(), c.sizeAfter) << c.index;
        if (c.valid && c.index > 2) {
            EXPECT_EQ(v->getType(), CValue::TYPE_INT);
            EXPECT_EQ(v->getInt(), 0);
        }
    }
    // Writes out of bounds are dropped; in bounds they copy type and contents.
    app.setGlobalValueAt(1001, CValue(5));
    app.setGlobalValueAt(-1, CValue(5));
    EXPECT_EQ(app.getNGlobalValues(), 1001);
    // Slot 4 came from growth as the integer 0, so this write also changes its type.
    app.setGlobalValueAt(4, CValue(std::u16string(u"s")));
    EXPECT_EQ(app.getGlobalValueAt(4)->getString(), u"s");

    EXPECT_EQ(app.getGlobalStringAt(-1), u"");
    app.setGlobalStringAt(1001, u"x");
    EXPECT_EQ(app.getNGlobalStrings(), 1);
    app.setGlobalStringAt(5, u"five");
    EXPECT_EQ(app.getNGlobalStrings(), 6);
    EXPECT_EQ(app.getGlobalStringAt(5), u"five");
    EXPECT_EQ(app.getGlobalStringAt(3), u"");
}

TEST(CRunAppGlobals, HandedOutValuesAreTheStoredOnes) {
    CRunApp app;
    setInitial(app, {1}, {});
    app.initGlobal();
    CValue* v = app.getGlobalValueAt(0);
    // Growth to 901 entries must not move the values, since v is used again below.
    app.getGlobalValueAt(900);  // growing keeps existing values in place
    v->add(CValue(41));
    EXPECT_EQ(app.getGlobalValueAt(0), v);
    EXPECT_TRUE(app.getGlobalValueAt(0)->equalInt(42));
    app.initGlobal();  // a restart starts again from the initial values
    EXPECT_EQ(app.getNGlobalValues(), 1);
    EXPECT_TRUE(app.getGlobalValueAt(0)->equalInt(1));
}

TEST(CRunAppGlobals, SubApplicationsShareByParentOptions) {
    CRunApp top, mid, child;
    setInitial(top, {10, 20}, {u"top"});
    top.gaLivesInit = ~5;
    top.gaScoreInit = ~100;
    top.initGlobal();
    mid.parentApp = &top;
    // Bit 0x1 shares global values and strings, 0x2 lives and 0x4 scores.
    mid.parentOptions = 0x1 | 0x2;
    setInitial(mid, {99}, {u"mid"});
    mid.gaLivesInit = ~1;
    mid.gaScoreInit = ~7;
    mid.initGlobal();
    child.parentApp = &mid;
    child.parentOptions = 0x2 | 0x4;
    setInitial(child, {55}, {u"child"});
    child.initGlobal();

    // Shared globals go to the nearest owner up the chain.
    EXPECT_EQ(mid.getNGlobalValues(), 0);
    // Index 5 lies past the two values of top, so the write through mid grows the list of top.
    mid.setGlobalValueAt(5, CValue(3));
    EXPECT_TRUE(top.getGlobalValueAt(5)->equalInt(3));
    EXPECT_EQ(mid.getGlobalStringAt(0), u"top");
    // Lives shared twice reach the grandparent; scores only the parent.
    child.getLives()[0] = 9;
    EXPECT_EQ(top.lives[0], 9);
    // Comparing addresses proves that one array is shared, which equal contents would not.
    EXPECT_EQ(&child.getLives(), &top.lives);
    EXPECT_EQ(&child.getScores(), &mid.scores);
    EXPECT_EQ(mid.getScores()[1], 7);
    // Without 0x1 the child keeps its own copies and never sees its parent's.
    EXPECT_EQ(child.getNGlobalValues(), 1);
    EXPECT_TRUE(child.getGlobalValueAt(0)->equalInt(55));
    EXPECT_EQ(child.getGlobalStringAt(0), u"child");
    // Reading index 5 grows the child's own list, so it gives a new 0 and not the 3 stored in top.
    EXPECT_TRUE(child.getGlobalValueAt(5)->equalInt(0));
    EXPECT_TRUE(top.getGlobalValueAt(5)->equalInt(3));
    // Player names are never shared.
    child.playerNames[0] = u16("c");
    EXPECT_EQ(top.playerNames[0], u"");
}

TEST(CRunAppGlobals, OptionsWithoutAParentShareNothing) {
    CRunApp app;
    // All three sharing bits are set, but with no parentApp they have no effect.
    app.parentOptions = 0x7;
    setInitial(app, {4}, {u"s"});
    app.gaLivesInit = ~2;
    app.initGlobal();
    EXPECT_FALSE(app.bLivesExternal);
    EXPECT_EQ(app.getLives()[3], 2);
    EXPECT_EQ(app.getNGlobalValues(), 1);
}

}  // namespace

}  // namespace application_CRunAppGlobals_test
