// Global objects carried from one frame to the next.
#include <gtest/gtest.h>

#include <vector>

#include "application/CRunApp.h"
#include "runtime/CCounter.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRVal.h"
#include "runtime/CText.h"
#include "runtime/PlayFixture.h"
#include "runtime/QuitCodes.h"

namespace runtime_CRunGlobals_test {

namespace {

using dwzw::oiflag::global;

// Frame 1: three "Keeper" actives and a "Keeper" counter, all global, and a
// "Tally" counter. Frame 2: two "Keeper" actives and one "Keeper" and one
// "Tally" counter of other object infos, plus a "Loner" that is not global.
dwzw::Application twoFrames(int16_t tallyFlags = global) {
    dwzw::Application a;
    // Three values and one string are defined here against a single value and no strings in
    // keeper2, so a 7 in value 2 or an "a" in string 0 seen in frame 2 can only have come from
    // frame 1.
    int16_t keeper1 =
        a.add(dwzw::Active{.handle = 1, .name = "Keeper", .values = {5, 6, 7}, .strings = {"a"}, .oiFlags = global});
    int16_t keeper2 = a.add(dwzw::Active{.handle = 2, .name = "Keeper", .values = {0}, .oiFlags = global});
    int16_t counter1 =
        a.add(dwzw::Counter{.handle = 3, .name = "Keeper", .init = 40, .min = 0, .max = 100, .oiFlags = global});
    int16_t counter2 =
        a.add(dwzw::Counter{.handle = 4, .name = "Keeper", .init = 3, .min = 0, .max = 100, .oiFlags = global});
    int16_t tally1 =
        a.add(dwzw::Counter{.handle = 5, .name = "Tally", .init = 12, .min = 0, .max = 50, .oiFlags = tallyFlags});
    // The limits of -5 to 5 are narrower than tally1's 0 to 50 on purpose: a carried 12 fits in
    // frame 2 only if the limits travel with the value.
    int16_t tally2 =
        a.add(dwzw::Counter{.handle = 6, .name = "Tally", .init = 0, .min = -5, .max = 5, .oiFlags = tallyFlags});
    // The text infos are global whatever tallyFlags says, because the flag is set on the built
    // record; tallyFlags switches the two "Tally" counters alone.
    auto note = [&](int16_t handle, const char* text) {
        dwzw::ObjectInfo oi = dwzw::objectInfo(dwzw::Text{.handle = handle, .name = "Keeper", .text = text});
        oi.flags = global;
        return a.add(oi);
    };
    int16_t note1 = note(7, "one"), note2 = note(8, "two");
    dwzw::Frame f1;
    f1.objects = {{.oi = keeper1}, {.oi = keeper1}, {.oi = keeper1}, {.oi = counter1}, {.oi = tally1}, {.oi = note1}};
    dwzw::Frame f2;
    f2.objects = {{.oi = keeper2}, {.oi = keeper2}, {.oi = counter2}, {.oi = tally2}, {.oi = note2}};
    a.frames = {f1, f2};
    return a;
}

// The instances of an object info, newest first.
std::vector<CObject*> instances(CRun& run, int16_t oi) {
    std::vector<CObject*> out;
    for (const auto& oil : run.rhOiList) {
        if (!oil || oil->oilOi != oi) continue;
        // Follows the chain from the info's oilObject through hoNumNext. A negative number ends
        // it, so an info with no instances adds nothing, and an empty slot stops the walk because
        // it has no next link to read.
        for (int n = oil->oilObject; n >= 0;) {
            CObject* o = run.objectAt(n);
            if (o == nullptr) break;
            out.push_back(o);
            n = o->hoNumNext;
        }
    }
    return out;
}

int32_t counterValue(CRun& run, int16_t oi) {
    auto all = instances(run, oi);
    // -999 lies below the limits of every counter in twoFrames, so a missing counter fails the
    // comparison instead of indexing an empty vector. The cast is unchecked: oi must belong to a
    // counter.
    return all.empty() ? -999 : static_cast<CCounter*>(all[0])->rsValue.getInt();
}

TEST(GlobalObjects, InstancesGetTheDataOfTheSameNameAndTypeNewestFirst) {
    PlayedApp p(twoFrames());
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    auto keepers = instances(*p.app.run, 1);
    ASSERT_EQ(keepers.size(), 3u);
    for (size_t i = 0; i < keepers.size(); i++) {
        // Newest to oldest get 100, 200 and 300. Frame 2 has only two "Keeper" actives, so 300
        // must turn up nowhere.
        keepers[i]->rov->getValue(0).forceInt(100 * static_cast<int>(i + 1));
        keepers[i]->rov->setString(2, u"kept");
    }
    // Grown past the initial 26 values.
    keepers[0]->rov->rvValues.resize(40, CValue(0));
    // The count is kept apart from the vector's size, so both are set to 40 before index 35 is
    // used.
    keepers[0]->rov->rvNumberOfValues = 40;
    keepers[0]->rov->getValue(35).forceDouble(2.5);
    keepers[0]->rov->rvValueFlags = 0x11;
    auto* text = static_cast<CText*>(instances(*p.app.run, 7)[0]);
    text->txtSetString(u"changed");
    text->rsMini = -1;
    p.requestQuit(LOOPEXIT_NEXTLEVEL);
    // The frame change happens during this tick, not at the request. Objects are looked up again
    // afterwards, since the pointers gathered above belong to frame 1.
    ASSERT_TRUE(p.tick());
    ASSERT_EQ(p.app.currentFrame, 1);

    auto carried = instances(*p.app.run, 2);
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_EQ(carried[0]->rov->getValue(0).getInt(), 100) << "the newest instance takes the newest record";
    EXPECT_EQ(carried[1]->rov->getValue(0).getInt(), 200) << "the second takes the second; the third is ignored";
    EXPECT_EQ(carried[0]->rov->getValue(2).getInt(), 7) << "values the definition of frame 1 gave";
    EXPECT_EQ(carried[0]->rov->getString(0), u"a");
    EXPECT_EQ(carried[1]->rov->getString(2), u"kept");
    EXPECT_EQ(carried[0]->rov->rvNumberOfValues, 40);
    EXPECT_EQ(carried[0]->rov->getValue(35).getDouble(), 2.5);
    EXPECT_EQ(carried[0]->rov->rvValueFlags, 0x11);
    // Only the newest instance was grown to 40, so the second one staying at 26 shows that the
    // count is carried per instance.
    EXPECT_EQ(carried[1]->rov->rvNumberOfValues, 26);

    // 40 is counter1's initial value; counter2's own definition would give 3.
    EXPECT_EQ(counterValue(*p.app.run, 4), 40) << "the counter named like the actives keeps its own data";
    EXPECT_EQ(counterValue(*p.app.run, 6), 12) << "a counter gets its value with its limits";
    auto* tally = static_cast<CCounter*>(instances(*p.app.run, 6)[0]);
    EXPECT_EQ(std::make_pair(tally->rsMini, tally->rsMaxi), std::make_pair(0, 50));
    auto* note = static_cast<CText*>(instances(*p.app.run, 8)[0]);
    EXPECT_EQ(note->rsTextBuffer, u"changed") << "a text named like the actives gets the text saved for texts";
    EXPECT_EQ(note->rsMini, -1);
}

TEST(GlobalObjects, OnlyGlobalObjectInfosCarryTheirData) {
    // Passing 0 clears the flag on both "Tally" infos, so the 12 of frame 1 must not replace
    // tally2's initial 0.
    PlayedApp p(twoFrames(0));
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    p.requestQuit(LOOPEXIT_NEXTLEVEL);
    ASSERT_TRUE(p.tick());
    EXPECT_EQ(counterValue(*p.app.run, 6), 0) << "a counter that is not global starts as its definition says";
}

TEST(GlobalObjects, RestartingTheApplicationDropsTheSavedData) {
    PlayedApp p(twoFrames());
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    // 30 differs from the defined 12, so the check after the restart can tell a fresh counter from
    // one refilled with saved data.
    static_cast<CCounter*>(instances(*p.app.run, 5)[0])->cpt_Change(CValue(30));
    p.requestQuit(LOOPEXIT_NEXTLEVEL);
    ASSERT_TRUE(p.tick());
    EXPECT_EQ(counterValue(*p.app.run, 6), 30) << "the value comes with its limits (0 to 50)";
    p.requestQuit(LOOPEXIT_NEWGAME);
    ASSERT_TRUE(p.tick());
    ASSERT_EQ(p.app.currentFrame, 0);
    EXPECT_EQ(counterValue(*p.app.run, 5), 12) << "after a restart the first frame's counter starts anew";
    EXPECT_EQ(p.app.adGO, nullptr);
}

}  // namespace

}  // namespace runtime_CRunGlobals_test
