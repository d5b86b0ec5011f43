/*
 * Moves one object around its layer's zones and calls its sprite handler directly, so parking,
 * return, destruction and flashing show at once without a game loop deciding the position. The
 * zones are set by hand after the first loop, which makes the limits exact numbers. Parking takes
 * the sprite away and sets a flag, while destruction is only noted and carried out by the next
 * tick. The remaining tests check that hidden state and the quick-display chain survive those
 * moves.
 */
#include "runtime/CRSpr.h"

#include <gtest/gtest.h>

#include "graphics/CSprite.h"
#include "graphics/CSpriteGen.h"
#include "runtime/CLayer.h"
#include "runtime/CRCom.h"
#include "runtime/PlayFixture.h"

namespace runtime_CRSpr_test {

namespace {

// One active of a 20 x 20 image, hot spot at its top-left corner, in slot 0,
// with its layer's zones set as for a window at (0, 0) over a 640 x 480 frame.
struct Shown {
    // The game owns everything the raw pointers below refer to; they hold while the frame runs,
    // and `o` only until the object is destroyed.
    PlayedApp p;
    CRun* rh = nullptr;
    CObject* o = nullptr;
    CLayer* layer = nullptr;

    explicit Shown(bool visible = true, int32_t oeFlags = dwzw::oe::movements | dwzw::oe::animations | dwzw::oe::sprite)
        : p(game(visible, oeFlags)) {
        EXPECT_TRUE(p.loaded);
        EXPECT_TRUE(p.tick());
        rh = p.app.run.get();
        o = rh->objectAt(0);
        layer = rh->layerAt(0);
        // Until the event program sets the limit flags, every object counts
        // as never parked.
        if (o != nullptr) o->hoOEFlags &= ~0x4000;
        // With a 640 x 480 window at (0, 0), the active rectangle leaves 64 pixels at the sides
        // and 16 above and below; the kill rectangle leaves 480 all round.
        if (layer != nullptr) {
            layer->handleRect = crect_make(-64, -16, 704, 496);
            layer->killRect = crect_make(-480, -480, 1120, 960);
        }
    }
    static dwzw::Application game(bool visible, int32_t oeFlags) {
        dwzw::Application a;
        int16_t img = a.addImage(dwzw::solidImage(20, 20, 0xFF0000FF));
        a.add(dwzw::Active{.handle = 1, .name = "Box", .images = {img}, .visible = visible, .oeFlags = oeFlags});
        dwzw::Frame f;
        f.objects = {{.oi = 1, .x = 100, .y = 100}};
        a.frames.push_back(f);
        return a;
    }
    // The position is written straight into the object, and the handler is what compares its box
    // with the zones, so the call must come after both coordinates are set.
    void placeAt(int x, int y) {
        o->hoX = x;
        o->hoY = y;
        o->ros->handle();
    }
};

TEST(CRSprZones, LeavingTheActiveRectangleParksAndComingBackRestores) {
    Shown f;
    ASSERT_NE(f.o, nullptr);
    ASSERT_NE(f.o->roc->rcSprite, nullptr);
    int zOrder = f.o->roc->rcSprite->sprZOrder;
    // The box runs from -70 to -50 and still overlaps the active rectangle, which begins at -64.
    f.placeAt(-70, 100);  // the box ends 50 pixels left of the window
    EXPECT_EQ(f.o->ros->rsFlags & RSFLAG_SLEEPING, 0) << "within the 64-pixel margin";
    EXPECT_NE(f.o->roc->rcSprite, nullptr);
    // Now it runs from -90 to -70, wholly left of -64 but well inside the kill rectangle's -480,
    // so it is parked rather than destroyed.
    f.placeAt(-90, 100);  // the box ends 70 pixels left of it
    EXPECT_NE(f.o->ros->rsFlags & RSFLAG_SLEEPING, 0);
    EXPECT_EQ(f.o->roc->rcSprite, nullptr);
    EXPECT_EQ(f.rh->spriteGen->getNSprites(), 0);
    f.placeAt(-80, 100);  // touches the active rectangle's edge
    EXPECT_EQ(f.o->ros->rsFlags & RSFLAG_SLEEPING, 0);
    ASSERT_NE(f.o->roc->rcSprite, nullptr);
    // The parked object has no sprite, so the z-order has to be kept elsewhere and given to the
    // new one; otherwise it would come back in front of or behind its neighbours.
    EXPECT_EQ(f.o->roc->rcSprite->sprZOrder, zOrder) << "the sprite made again keeps its place";
    f.placeAt(-600, 100);  // outside the kill rectangle
    EXPECT_EQ(f.rh->rhDestroyPos, 1);
    // The handler only queues the destruction. The object stays in its slot until this tick
    // removes it.
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(f.rh->objectAt(0), nullptr);
}

TEST(CRSprZones, ObjectsOfPlayersAndThoseNeverParkedStay) {
    // An object of no player with neither flag would be destroyed at this position. Flag 0x2000
    // prevents that in both its cases. With 0x4000 alone the application's option 0x4000000
    // decides.
    struct Case {
        const char* what;
        int32_t oeFlags;
        int player;
        int32_t hdr2Options;
        bool destroyed;
    } cases[] = {
        {"a player's object", 0, 1, 0, false},
        {"never parked, the application keeps far objects", 0x4000, 0, 0, false},
        {"never parked, the application destroys far objects", 0x4000, 0, 0x4000000, true},
        {"never parked nor destroyed", 0x4000 | 0x2000, 0, 0x4000000, false},
        {"never destroyed", 0x2000, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A fresh game for each case, since a queued destruction would carry over into the next.
        Shown f;
        ASSERT_NE(f.o, nullptr);
        f.o->hoOEFlags |= c.oeFlags;
        f.o->roc->rcPlayer = c.player;
        f.p.app.hdr2Options = c.hdr2Options;
        f.placeAt(-600, 100);
        EXPECT_EQ(f.rh->rhDestroyPos != 0, c.destroyed) << c.what;
        // Only an object that still touches the kill rectangle is parked.
        EXPECT_EQ(f.o->ros->rsFlags & RSFLAG_SLEEPING, 0) << c.what;
    }
}

TEST(CRSprZones, NoZonesYetParkNothing) {
    Shown f;
    ASSERT_NE(f.o, nullptr);
    // An empty kill rectangle means the zones are not set. Compared as it stands, it would put the
    // object at -5000 outside and destroy it.
    f.layer->killRect = CRect{};
    f.placeAt(-5000, 100);
    EXPECT_EQ(f.o->ros->rsFlags & RSFLAG_SLEEPING, 0);
    EXPECT_EQ(f.rh->rhDestroyPos, 0);
}

TEST(CRSprFlash, TogglesWhenTheCountdownDropsBelowZero) {
    Shown f;
    ASSERT_NE(f.o, nullptr);
    f.o->ros->rsFlash = 40;
    f.o->ros->rsFlashCpt = 40;
    // The handler is called without ticks in between, so the time step stays at 17 for all seven
    // calls.
    f.rh->rhTimerDelta = 17;
    std::string seen;
    for (int i = 0; i < 7; i++) {
        // Reaching below zero is what toggles: 6 left over still shows the old state, and the next
        // 17 brings -11.
        f.o->ros->handle();
        seen += (f.o->ros->rsFlags & RSFLAG_HIDDEN) ? 'h' : 's';
    }
    // 23, 6, -11: hidden and back to 40; 23, 6, -11: shown again; 23.
    EXPECT_EQ(seen, "sshhhss");
    EXPECT_DOUBLE_EQ(f.o->ros->rsFlashCpt, 23) << "the overshoot is not carried over";
    EXPECT_EQ(f.o->roc->rcSprite->sprFlags & SF_HIDDEN, 0) << "the sprite is shown again";
}

TEST(CRSprVisibility, HiddenStaysHiddenOnAHiddenLayerAndAcrossParking) {
    Shown f(false);
    ASSERT_NE(f.o, nullptr);
    EXPECT_NE(f.o->ros->rsCreaFlags & SF_HIDDEN, 0);
    // Parking and coming back replaces the sprite, so the hidden state has to come from the
    // object's creation flags and not from the old sprite.
    f.placeAt(-90, 100);
    f.placeAt(0, 100);
    ASSERT_NE(f.o->roc->rcSprite, nullptr);
    EXPECT_NE(f.o->roc->rcSprite->sprFlags & SF_HIDDEN, 0) << "a sprite made again after parking is hidden too";

    // The object's own show request is not enough: with the layer's visible option off, the hidden
    // flag stays set.
    f.layer->dwOptions &= ~CLayer::FLOPT_VISIBLE;
    f.o->ros->obShow();
    EXPECT_NE(f.o->ros->rsFlags & RSFLAG_HIDDEN, 0) << "shown on a hidden layer";
    f.layer->dwOptions |= CLayer::FLOPT_VISIBLE;
    f.o->ros->obShow();
    EXPECT_EQ(f.o->ros->rsFlags & RSFLAG_HIDDEN, 0);
    EXPECT_EQ(f.o->roc->rcSprite->sprFlags & SF_HIDDEN, 0);
    f.o->ros->obHide();
    // Both flag words are saved after the first hide to prove that a second one changes nothing,
    // neither toggling nor adding bits.
    int16_t once = f.o->ros->rsFlags;
    int32_t crea = f.o->ros->rsCreaFlags;
    f.o->ros->obHide();
    EXPECT_EQ(f.o->ros->rsFlags, once);
    EXPECT_EQ(f.o->ros->rsCreaFlags, crea);
}

TEST(CRSprQuickDisplay, QuickDisplayObjectsJoinTheChainAndLeaveItWhenParked) {
    Shown f(true, dwzw::oe::movements | dwzw::oe::sprite | 0x1000);
    ASSERT_NE(f.o, nullptr);
    EXPECT_EQ(f.o->ros->rsSpriteType, 2);
    // The chain holds object numbers, so 0 is the object in slot 0 and an empty chain needs the
    // separate value `CRun::NONE`.
    EXPECT_EQ(f.rh->rh4FirstQuickDisplay, 0);
    // This object is made without animations, so its box is set by hand to keep the same
    // arithmetic: at -90 it ends at -70, left of the active rectangle.
    f.o->hoImgWidth = f.o->hoImgHeight = 20;
    f.placeAt(-90, 100);
    EXPECT_EQ(f.rh->rh4FirstQuickDisplay, CRun::NONE);
    f.placeAt(0, 100);
    EXPECT_EQ(f.rh->rh4FirstQuickDisplay, 0);
}

}  // namespace

}  // namespace runtime_CRSpr_test
