/*
 * Checks the smaller services of the run header: random numbers and directions, the frame rate,
 * the quick-display chain, extension storage, sub-application slots, extension events, visibility,
 * score updates and disappearing. Most tests build a small frame through one fixture, which runs a
 * first loop and then calls the run header directly. Events go to a recorder put in before that
 * loop, so a test can read what was raised. The score and disappearing tests build their own
 * applications, as they need particular objects.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "application/ObjectKinds.h"
#include "extensions/CExtStorage.h"
#include "runtime/CPXE.h"
#include "runtime/CPlayerDisplay.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRSpr.h"
#include "runtime/PlayFixture.h"

namespace runtime_CRunServices_test {

namespace {

// A frame of n objects of one plain kind (slots 0 to n-1).
struct Objects {
    PlayedApp p;
    // Borrowed from p.app.events, which owns the recorder; it stays valid only while the
    // application keeps that object.
    RecordingEvents* events = nullptr;
    CRun* rh = nullptr;

    // Another kind may be passed, but it must keep handle 1, because frame() places its objects by
    // that number.
    Objects(int n, dwzw::Plain kind = dwzw::Plain{.handle = 1, .name = "Thing", .oeFlags = dwzw::oe::sprite})
        : p(objectApp({dwzw::objectInfo(kind)}, frame(n))) {
        EXPECT_TRUE(p.loaded);
        auto rec = std::make_unique<RecordingEvents>(&p.app);
        events = rec.get();
        p.app.events = std::move(rec);
        EXPECT_TRUE(p.tick());
        rh = p.app.run.get();
    }
    static dwzw::Frame frame(int n) {
        dwzw::Frame f;
        for (int i = 0; i < n; i++) f.objects.push_back({.oi = 1, .x = 10 * i, .y = 10});
        return f;
    }
};

TEST(CRunRandom, SixteenBitGeneratorFromTheSeed) {
    Objects f(0);
    // The expected values fit a state that steps as state * 31415 + 1 modulo 65536, with state *
    // max >> 16 as the result. From seed 0 the states are 1, 31416 and 27017, so a max of 100
    // gives 0, 47 and 41, and a max of 65536 gives the states themselves. A max of 0 yields 0 but
    // still advances the state.
    struct Case {
        uint16_t seed;
        uint32_t max;
        std::vector<uint32_t> want;
        uint16_t state;
    } cases[] = {
        {0, 100, {0, 47, 41}, 27017},
        {0, 65536, {1, 31416, 27017}, 27017},
        {65535, 32, {16}, 34122},
        {12345, 0, {0, 0}, 55105},
    };
    for (const Case& c : cases) {
        f.rh->rh3Graine = c.seed;
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.want.size(); i++) got.push_back(f.rh->random(c.max));
        EXPECT_EQ(got, c.want) << "random(" << c.max << ") from seed " << c.seed;
        EXPECT_EQ(f.rh->rh3Graine, c.state) << "state after seed " << c.seed;
    }
}

TEST(CRunRandom, DirectionsAmongTheAllowedOnes) {
    Objects f(0);
    f.rh->rh3Graine = 7;
    // The argument is a mask with one bit for each direction, so 0x100 allows only direction 8.
    EXPECT_EQ(f.rh->get_Direction(0x100), 8);
    EXPECT_EQ(f.rh->rh3Graine, 7) << "a single allowed direction draws no number";
    std::set<int> seen;
    // The seed is fixed, so these 200 draws are the same on every run and the check for both
    // directions cannot fail by chance.
    for (int i = 0; i < 200; i++) {
        int d = f.rh->get_Direction(0x101);
        ASSERT_TRUE(d == 0 || d == 8) << "get_Direction(0x101) gave " << d;
        seen.insert(d);
    }
    EXPECT_EQ(seen.size(), 2u);
    f.rh->rh3Graine = 0;
    // An empty mask is treated like a full one. The next call continues from the state this one
    // leaves, so their order matters.
    EXPECT_EQ(f.rh->get_Direction(0), 0);    // random(32) from seed 0: 1 * 32 >> 16
    EXPECT_EQ(f.rh->get_Direction(-1), 15);  // 31416 * 32 >> 16
    f.rh->rh3Graine = 0;
    // The mask holds bits 1, 2 and 31; the draw picks among the set bits counted from the lowest,
    // and 1 * 3 >> 16 is 0.
    EXPECT_EQ(f.rh->get_Direction(0x80000006), 1) << "first draw of random(3) is 0: the lowest set bit";
}

TEST(CRunDirections, SlopeGivesTheNearestOfThirtyTwoDirections) {
    // Direction 0 points right and the numbers go counterclockwise in steps of 11.25 degrees; dy
    // grows downward, so (0, -5) is 8. The slope (10, 1) is about 5.7 degrees below the right,
    // just over half a step, and rounds to 31. A zero vector gives 24. The value 1 << 30 would
    // overflow a 32-bit int if it were so much as doubled.
    struct Case {
        int dx, dy, want;
    } cases[] = {
        {10, 0, 0},   {0, -5, 8},     {-10, 0, 16},   {0, 5, 24},   {0, 0, 24},      {10, 10, 28},
        {10, -10, 4}, {-10, -10, 12}, {-10, 10, 20},  {100, 1, 0},  {1000, 1, 0},    {1, 100, 24},
        {10, 1, 31},  {3, 1, 30},     {-1, -1000, 8}, {5, 100, 24}, {1 << 30, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRun::get_DirFromPente(c.dx, c.dy), c.want) << "get_DirFromPente(" << c.dx << ", " << c.dy << ")";
}

TEST(CRunServices, FrameRateFromTheLastTenLoops) {
    Objects f(0);
    // Loops of 20 ms each give 1000 / 20 = 50 frames a second; times that are all zero must give 0
    // instead of a division by zero.
    f.rh->rh4FrameRateArray.fill(20);
    EXPECT_EQ(f.rh->getFrameRate(), 50);
    f.rh->rh4FrameRateArray.fill(0);
    EXPECT_EQ(f.rh->getFrameRate(), 0);
}

TEST(CRunServices, QuickDisplayChainLinksBySlot) {
    Objects f(4);
    CRun& rh = *f.rh;
    auto chain = [&] {
        std::vector<int> order;
        // The limit of 10 ends the walk if a bad link closes the chain into a ring; four objects
        // can never reach it.
        for (int16_t n = rh.rh4FirstQuickDisplay; n != CRun::NONE && order.size() < 10;)
            order.push_back(n), n = rh.objectAt(n)->hoNextQuickDisplay;
        std::vector<int> back;
        for (int16_t n = rh.rh4LastQuickDisplay; n != CRun::NONE && back.size() < 10;)
            back.insert(back.begin(), n), n = rh.objectAt(n)->hoPreviousQuickDisplay;
        EXPECT_EQ(order, back) << "the chain read backward differs";
        return order;
    };
    for (int n : {2, 0, 3, 1}) rh.add_QuickDisplay(rh.objectAt(n));
    EXPECT_EQ(chain(), (std::vector<int>{2, 0, 3, 1}));
    rh.remove_QuickDisplay(rh.objectAt(0));
    EXPECT_EQ(chain(), (std::vector<int>{2, 3, 1}));
    rh.remove_QuickDisplay(rh.objectAt(0));  // not in the chain any more
    // After the middle link, this takes out the first and then the last, so both ends of the chain
    // have to move to slot 3.
    rh.remove_QuickDisplay(rh.objectAt(2));
    rh.remove_QuickDisplay(rh.objectAt(1));
    EXPECT_EQ(chain(), (std::vector<int>{3}));
    rh.remove_QuickDisplay(rh.objectAt(3));
    EXPECT_EQ(chain(), std::vector<int>{});
    rh.add_QuickDisplay(rh.objectAt(1));
    EXPECT_EQ(chain(), std::vector<int>{1});
}

TEST(CRunServices, ExtensionStorageKeepsTheFirstOfAnIdentifier) {
    Objects f(0);
    auto first = std::make_unique<CExtStorage>();
    CExtStorage* kept = first.get();
    f.rh->addStorage(std::move(first), 7);
    // The identifier 7 is already taken, so this object is not stored: the size below counts only
    // 7 and 9.
    f.rh->addStorage(std::make_unique<CExtStorage>(), 7);
    f.rh->addStorage(std::make_unique<CExtStorage>(), 9);
    EXPECT_EQ(f.rh->getStorage(7), kept);
    EXPECT_EQ(kept->sid, 7);
    EXPECT_EQ(f.rh->extensionStorage.size(), 2u);
    f.rh->delStorage(7);
    EXPECT_EQ(f.rh->getStorage(7), nullptr);
    EXPECT_NE(f.rh->getStorage(9), nullptr);
    f.rh->delStorage(3);
    EXPECT_EQ(f.rh->extensionStorage.size(), 1u);
}

TEST(CRunServices, FiveSubApplicationSlots) {
    Objects f(0);
    CPXE subs[6];
    for (CPXE& s : subs) f.rh->addSubApp(&s);
    EXPECT_EQ(f.rh->nSubApps, 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(f.rh->subApps[static_cast<size_t>(i)], &subs[i]);
    // Removing one that holds no slot must not lower the count. Removing a held one leaves a null
    // gap without moving the others, and the next addition fills that gap.
    f.rh->removeSubApp(&subs[5]);  // the sixth got no slot
    EXPECT_EQ(f.rh->nSubApps, 5);
    f.rh->removeSubApp(&subs[1]);
    EXPECT_EQ(f.rh->nSubApps, 4);
    EXPECT_EQ(f.rh->subApps[1], nullptr);
    f.rh->addSubApp(&subs[5]);
    EXPECT_EQ(f.rh->subApps[1], &subs[5]);
}

TEST(CRunServices, ExtensionActivityEventsKeepTheCurrentParameter) {
    Objects f(1);
    CObject* o = f.rh->objectAt(0);
    f.events->rhCurParam = 5;
    f.rh->callEventExtension(o, 2, 44);
    ASSERT_EQ(f.events->objectEvents.size(), 1u);
    // The event number 2 becomes -83 in the high half of the code; the low half is 2, and the
    // parameter 44 goes into params[0].
    EXPECT_EQ(static_cast<uint32_t>(f.events->objectEvents[0].second), (static_cast<uint32_t>(-83) << 16) | 2u);
    EXPECT_EQ(f.events->params[0], 44);
    EXPECT_EQ(f.events->rhCurParam, 5);
    f.rh->pause();
    f.rh->callEventExtension(o, 1, 0);
    EXPECT_EQ(f.events->objectEvents.size(), 1u) << "nothing while paused";
    f.rh->resume();
}

TEST(CRunServices, HideAndShowSetTheVisiblePhaseAndStopFlashing) {
    Objects f(1);
    CObject* o = f.rh->objectAt(0);
    o->ros->rsFlash = 100;
    CRun::objectHide(o);
    EXPECT_EQ(o->ros->rsFlags & (RSFLAG_HIDDEN | RSFLAG_VISIBLE), RSFLAG_HIDDEN);
    EXPECT_EQ(o->ros->rsFlash, 0);
    o->ros->rsFlash = 100;
    CRun::objectShow(o);
    EXPECT_EQ(o->ros->rsFlags & (RSFLAG_HIDDEN | RSFLAG_VISIBLE), RSFLAG_VISIBLE);
    EXPECT_EQ(o->ros->rsFlash, 0);
}

// Disappearing: through animation 4 when the object has one, else at the end
// of the loop.
// The player's scores take the number; every score redisplays, so one whose
// number changed without a redisplay shows it now.
TEST(CRunServices, PlayerObjectsTakeTheValueAndAllRedisplay) {
    using namespace dwzw;
    Application a;
    CounterLook look{.display = display::text, .color = 0xFFFFFF, .width = 100, .height = 24};
    int16_t one = a.add(Score{.name = "One", .player = 1, .look = look});
    int16_t two = a.add(Score{.name = "Two", .player = 2, .look = look});
    a.frames.push_back(Frame{.objects = {{.oi = one, .x = 10, .y = 10}, {.oi = two, .x = 10, .y = 40}}});
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    CRun* rh = p.app.run.get();
    ASSERT_EQ(rh->rhNObjects, 2);
    auto* first = static_cast<CPlayerDisplay*>(rh->objectAt(0));
    auto* second = static_cast<CPlayerDisplay*>(rh->objectAt(1));
    ASSERT_EQ(second->rsPlayer, 2);
    // The value changes without a redisplay, so the cached text can become 77 only through the
    // update below. That call counts players from 0, while rsPlayer counts from 1.
    second->rsValue.forceInt(77);
    rh->update_PlayerObjects(0, OBJ_SCORE, 42);
    EXPECT_EQ(first->rsValue.getInt(), 42);
    EXPECT_EQ(first->cachedString, u"42");
    EXPECT_EQ(second->rsValue.getInt(), 77) << "another player's number is kept";
    EXPECT_EQ(second->cachedString, u"77") << "every score redisplays";
}

TEST(CRunDisappear, PlaysTheDisappearingAnimationOnceThenGoes) {
    dwzw::Application a;
    for (int16_t k = 1; k <= 3; k++) {
        dwzw::ImageRecord img = dwzw::solidImage(4 * k, 4, 0xFF0000FF);
        img.handle = k;
        a.addImage(img);
    }
    a.add(dwzw::Active{.handle = 1,
                       .name = "Goes",
                       .animations = {{.anim = 0, .images = {1}}, {.anim = 4, .images = {2, 3}, .minSpeed = 100}}});
    a.add(dwzw::Active{.handle = 2, .name = "Vanishes", .images = {1}});
    dwzw::Frame fr;
    fr.objects = {{.oi = 1, .x = 10, .y = 10}, {.oi = 2, .x = 30, .y = 10}};
    a.frames.push_back(fr);
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    CRun& rh = *p.app.run;
    CObject* goes = rh.objectAt(0);
    ASSERT_NE(goes, nullptr);
    rh.init_Disappear(goes);
    rh.init_Disappear(rh.objectAt(1));
    // The forced animation is stored as its number plus one. The object must also keep its routine
    // called, or the animation would never advance.
    EXPECT_EQ(goes->roa->raAnimForced, ANIMID_DISAPPEAR + 1);
    EXPECT_EQ(goes->roc->rcImage, 2);
    EXPECT_TRUE(goes->hoCallRoutine);
    ASSERT_TRUE(p.tick());
    EXPECT_EQ(rh.objectAt(1), nullptr) << "without animation 4 the object goes at the end of the loop";
    std::vector<int> images;
    // Image 2 is still shown after the first loop, image 3 after the second, and the third
    // destroys the object. The limit of 6 ends the test if the animation never finishes.
    for (int i = 0; i < 6 && rh.objectAt(0) != nullptr; i++) {
        images.push_back(rh.objectAt(0)->roc->rcImage);
        ASSERT_TRUE(p.tick());
    }
    EXPECT_EQ(images, (std::vector<int>{2, 3})) << "the images of animation 4 played once, then destroyed";
    EXPECT_EQ(rh.objectAt(0), nullptr);
}

}  // namespace

}  // namespace runtime_CRunServices_test
