/*
 * Tests object behaviour that needs a running frame: coordinates on a scrolling layer, change
 * flags, the object's own events and its bounding box. Each test builds an OnLayer, which loads
 * and ticks a one-object application so that a live object exists. The tests then set the window
 * position, pause the run or change scale and angle, and read the object's fields or the recorded
 * events.
 */
#include "runtime/CObject.h"

#include <gtest/gtest.h>

#include "runtime/CRCom.h"
#include "runtime/PlayFixture.h"

namespace runtime_CObject_test {

namespace {

// One object (slot 0) with a common record and no movement, on a layer that
// scrolls at half the window's speed.
struct OnLayer {
    PlayedApp p;
    RecordingEvents* events = nullptr;
    CObject* o = nullptr;

    OnLayer()
        : p(objectApp({dwzw::objectInfo(dwzw::Plain{.handle = 1, .name = "Cloud", .oeFlags = dwzw::oe::sprite})},
                      frame())) {
        EXPECT_TRUE(p.loaded);
        auto rec = std::make_unique<RecordingEvents>(&p.app);
        // Taken before ownership moves to the application; the pointer stays usable only while the
        // application keeps this recorder.
        events = rec.get();
        p.app.events = std::move(rec);
        EXPECT_TRUE(p.tick());
        o = p.app.run->objectAt(0);
    }
    static dwzw::Frame frame() {
        dwzw::Frame f;
        f.width = 2000;
        dwzw::Layer half;
        half.xCoef = 0.5;
        f.layers = {half};
        f.objects = {{.oi = 1}};
        return f;
    }
};

TEST(CObjectCoordinates, LayerCoefficientsAndWindowPosition) {
    OnLayer f;
    ASSERT_NE(f.o, nullptr);
    f.p.app.run->rhWindowX = 101;
    f.o->setX(10);
    // Layer to frame adds the scaled scroll and takes off the window position: 10 + 51 - 101 =
    // -40.
    EXPECT_EQ(f.o->hoX, -40);  // round(50.5) is 51
    EXPECT_EQ(f.o->getX(), 10);
    f.p.app.run->rhWindowY = 37;
    f.o->setY(5);
    EXPECT_EQ(f.o->hoY, 5);  // a coefficient of 1 keeps frame and layer alike
    EXPECT_EQ(f.o->getY(), 5);
}

TEST(CObjectCoordinates, ChangeFlagsFollowRealMoves) {
    OnLayer f;
    f.o->roc->rcChanged = f.o->roc->rcCheckCollides = false;
    f.o->setX(f.o->getX());
    EXPECT_FALSE(f.o->roc->rcChanged);
    EXPECT_FALSE(f.o->roc->rcCheckCollides);
    // Unlike setX, setPosition raises both flags even when the coordinates stay the same.
    f.o->setPosition(f.o->getX(), f.o->getY());
    EXPECT_TRUE(f.o->roc->rcChanged);
    EXPECT_TRUE(f.o->roc->rcCheckCollides);
}

TEST(CObjectEvents, OwnEventsCarryTheirParameterAndWaitDuringPause) {
    OnLayer f;
    RecordingEvents& ev = *f.events;
    ev.rhCurParam = 77;
    f.o->generateEvent(0, 5);
    ASSERT_EQ(ev.objectEvents.size(), 1u);
    // The upper half is -81 minus the event number: FFAF is -81 for event 0, and FFAD further down
    // is -83 for event 2.
    EXPECT_EQ(static_cast<uint32_t>(ev.objectEvents[0].second), 0xFFAF0002u);
    EXPECT_EQ(f.events->params[0], 5);
    EXPECT_EQ(ev.rhCurParam, 77);
    f.p.app.run->pause();
    f.o->generateEvent(1, 9);
    // Events raised during a pause are dropped, not kept for later: after resuming, only event 2
    // is added.
    f.o->pushEvent(1, 9);
    EXPECT_EQ(ev.objectEvents.size(), 1u);
    EXPECT_EQ(ev.rhCurParam, 77);
    f.p.app.run->resume();
    f.o->pushEvent(2, 3);
    EXPECT_EQ(ev.objectEvents.size(), 1u);  // pushed events run at the end of the loop
    ASSERT_TRUE(f.p.tick());
    ASSERT_EQ(ev.objectEvents.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(ev.objectEvents[1].second), 0xFFAD0002u);
    EXPECT_EQ(f.events->params[1], 3);
}

TEST(CObjectBox, BoxFromSizeScaleAndAngle) {
    struct Case {
        float angle, scale;
        int w, h, xs, ys;
    };
    // A quarter turn swaps the sides and moves a hot spot at 0, 0 to 0, 20. A half turn mirrors
    // it: 20 - 3 = 17 and 10 - 4 = 6.
    for (Case c : {Case{0, 1, 20, 10, 3, 4}, Case{90, 1, 10, 20, 0, 20}, Case{0, 2, 40, 20, 6, 8},
                   Case{180, 1, 20, 10, 17, 6}}) {
        OnLayer f;
        f.o->roc->rcAngle = c.angle;
        f.o->roc->rcScaleX = f.o->roc->rcScaleY = c.scale;
        bool zeroSpot = c.angle == 90;
        f.o->setBoundingBoxFromWidth(20, 10, zeroSpot ? 0 : 3, zeroSpot ? 0 : 4);
        EXPECT_EQ(f.o->hoImgWidth, c.w) << c.angle << " " << c.scale;
        EXPECT_EQ(f.o->hoImgHeight, c.h) << c.angle << " " << c.scale;
        EXPECT_EQ(f.o->hoImgXSpot, c.xs) << c.angle << " " << c.scale;
        EXPECT_EQ(f.o->hoImgYSpot, c.ys) << c.angle << " " << c.scale;
    }
}

}  // namespace

}  // namespace runtime_CObject_test
