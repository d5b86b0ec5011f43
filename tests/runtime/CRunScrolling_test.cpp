// Display requests: the window corner asked for, converted by a fast layer
// and kept inside the frame; a request equal to the window asks nothing.
#include <gtest/gtest.h>

#include "runtime/CLayer.h"
#include "runtime/PlayFixture.h"

namespace runtime_CRunScrolling_test {

namespace {

using namespace dwzw;

// The window of 160 by 120 lies in a frame of 480 by 240, so its corner can range from 0 to 320
// across and from 0 to 120 down. Layer 1 has a different coefficient on each axis, so a mix-up of
// x and y shows.
Application wideFrame() {
    Application a;
    a.header.gaCxWin = 160;
    a.header.gaCyWin = 120;
    a.frames.push_back({.width = 480, .height = 240, .layers = {Layer{}, Layer{.xCoef = 2.0, .yCoef = 0.5}}});
    return a;
}

struct DisplayCase {
    const char* name;
    int x, y, layer, flags;
    int scrolling, displayX, displayY;
};

TEST(CRunScrolling, DisplayRequests) {
    // The corner is the point less half the window: 300 - 80 = 220 and 120 - 60 = 60. For layer 1
    // the coefficient 2.0 halves x to 110, while 0.5 is not a fast one and leaves y at 60. A
    // request at 5000 stops at 480 - 160 = 320 and 240 - 120 = 120. A request at 10 gives -70, is
    // raised to 0 and so equals the window's place.
    const DisplayCase cases[] = {
        {"centred on (300, 120)", 300, 120, -1, 3, 0x1, 220, 60},
        {"horizontal only", 300, 120, -1, 1, 0x1, 220, 0},
        {"a layer twice as fast moves the window half as far", 300, 120, 1, 3, 0x1, 110, 60},
        {"beyond the frame's right and bottom", 5000, 5000, -1, 3, 0x1, 320, 120},
        {"left of the frame: the window's own place asks nothing", 10, 10, -1, 3, 0, 0, 0},
        {"a layer index beyond the frame's is no layer", 300, 120, 7, 3, 0x1, 220, 60},
    };
    for (const DisplayCase& c : cases) {
        PlayedApp p(wideFrame());
        ASSERT_TRUE(p.loaded);
        p.tick();
        CRun& run = *p.app.run;
        run.setDisplay(c.x, c.y, c.layer, c.flags);
        EXPECT_EQ(run.rh3Scrolling, c.scrolling) << c.name;
        EXPECT_EQ(run.rh3DisplayX, c.displayX) << c.name << ": setDisplay(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(run.rh3DisplayY, c.displayY) << c.name << ": setDisplay(" << c.x << ", " << c.y << ")";
        // setDisplay only notes the request in the rh3 fields; the screen update applies it to the
        // window and clears the flag.
        run.screen_Update();
        EXPECT_EQ(run.rhWindowX, c.displayX) << c.name << ": the window after the screen update";
        EXPECT_EQ(run.rh3Scrolling, 0) << c.name;
        // The layers follow by their coefficients.
        EXPECT_EQ(run.layerAt(1)->xOff, 2 * c.displayX) << c.name;
        EXPECT_EQ(run.layerAt(1)->yOff, c.displayY / 2) << c.name;
    }
}

// A layer offset that changed while the window stood still moves the
// objects that follow their layer (option 0x800), with or without a
// movement, and only once: the offset change is consumed.
TEST(CRunScrolling, LayerOffsetAloneMovesTheObjectsThatFollowTheirLayer) {
    Application a = wideFrame();
    int16_t image = a.addImage(solidImage(8, 8, 0xFF0000FF));
    const int32_t follows = 0x800;
    // Mover gets a movement and Fixed none, which the rom checks below confirm; Still has a
    // movement but lacks the option, so it must stay where it is.
    int16_t mover = a.add(Active{.name = "Mover", .images = {image}, .oeFlags = oe::movements | oe::sprite | follows});
    int16_t fixed = a.add(Active{.name = "Fixed", .images = {image}, .oeFlags = oe::sprite | follows});
    int16_t still = a.add(Active{.name = "Still", .images = {image}, .oeFlags = oe::movements | oe::sprite});
    a.frames[0].objects = {{.oi = mover, .x = 50, .y = 60, .layer = 1},
                           {.oi = fixed, .x = 80, .y = 60, .layer = 1},
                           {.oi = still, .x = 110, .y = 60, .layer = 1}};
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    p.tick();
    CRun& run = *p.app.run;
    ASSERT_EQ(run.rhNObjects, 3);
    ASSERT_TRUE(run.objectAt(0)->rom);
    ASSERT_FALSE(run.objectAt(1)->rom);
    CLayer* layer = run.layerAt(1);
    layer->dx = 5;
    layer->dy = -3;
    for (int call = 0; call < 2; call++) {
        // Passing the window's own corner keeps the window delta at 0, so any shift comes from the
        // layer alone: 50 + 5 = 55 and 60 - 3 = 57. The second call finds dx and dy at 0 and must
        // change nothing.
        run.f_UpdateWindowPos(run.rhWindowX, run.rhWindowY);
        EXPECT_EQ(run.rh4WindowDeltaX, 0);
        EXPECT_EQ(run.objectAt(0)->hoX, 55) << "call " << call;
        EXPECT_EQ(run.objectAt(0)->hoY, 57) << "call " << call;
        EXPECT_EQ(run.objectAt(1)->hoX, 85) << "call " << call;
        EXPECT_EQ(run.objectAt(1)->hoY, 57) << "call " << call;
        EXPECT_EQ(run.objectAt(2)->hoX, 110) << "call " << call;
        EXPECT_EQ(run.objectAt(2)->hoY, 60) << "call " << call;
        EXPECT_EQ(layer->dx, 0);
        EXPECT_EQ(layer->dy, 0);
    }
}

}  // namespace

}  // namespace runtime_CRunScrolling_test
