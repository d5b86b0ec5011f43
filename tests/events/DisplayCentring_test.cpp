// Centring the display on a frame position: the scroll requested of the
// frame runtime.
#include "events/DisplayCentring.h"

#include <gtest/gtest.h>

#include <memory>

#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "runtime/CLayer.h"
#include "runtime/CRun.h"

namespace events_DisplayCentring_test {

namespace {

// A 640 x 480 window on a 2000 x 2000 level shown from (0, 0); layer 0 has
// the scroll coefficient 2.0, layer 1 the coefficients 1.0.
struct Display {
    // The application is declared first because the frame and the run keep its address; it is then
    // also destroyed after them.
    CRunApp app;
    CRunFrame frame{&app};
    CRun run{&app};
    Display(int levelWidth = 2000, int levelHeight = 2000) {
        app.gaCxWin = 640;
        app.gaCyWin = 480;
        frame.leWidth = levelWidth;
        frame.leHeight = levelHeight;
        // The virtual rectangle equals the level here, so this is not a virtual frame until a test
        // widens it.
        frame.leVirtualRect = {0, 0, levelWidth, levelHeight};
        for (double coef : {2.0, 1.0}) {
            auto layer = std::make_unique<CLayer>(&frame);
            layer->xCoef = coef;
            layer->yCoef = coef;
            frame.layers.push_back(std::move(layer));
        }
        frame.nLayers = 2;
        run.rhFrame = &frame;
        run.rh3WindowSx = 640;
        run.rh3WindowSy = 480;
        run.rhLevelSx = levelWidth;
        run.rhLevelSy = levelHeight;
        // With -1 on both axes beforehand, a value still at -1 afterwards shows that no scroll was
        // requested there.
        run.rh3DisplayX = run.rh3DisplayY = -1;
    }
};

TEST(DisplayCentring, RequestsTheScrollThatCentresThePosition) {
    struct Case {
        const char* name;
        // Bit 1 of axes asks for horizontal centring and bit 2 for vertical, so 3 means both.
        int x, y, layer, axes;
        int levelWidth;
        bool scrolls;
        int wantX, wantY;  // -1: not requested
    } cases[] = {
        {"already centred", 320, 240, -1, 3, 2000, false, -1, -1},
        {"a layer with coefficient 2", 1000, 0, 0, 1, 2000, true, 340, -1},
        {"a layer with coefficient 1", 1000, 0, 1, 1, 2000, true, 680, -1},
        {"a layer the frame does not have", 1000, 0, 7, 1, 2000, true, 680, -1},
        {"near the far corner: clamped to the level", 1900, 1900, -1, 3, 2000, true, 1360, 1520},
        {"a level narrower than the window", 600, 900, -1, 3, 500, true, -1, 660},
        {"horizontal only", 1900, 1900, -1, 1, 2000, true, 1360, -1},
        {"before the origin", -500, -500, -1, 3, 2000, false, -1, -1},
    };
    for (const Case& c : cases) {
        Display d(c.levelWidth);
        // Half the window is subtracted, then divided by the layer's coefficient: (1000 - 320) / 2
        // = 340. The result stops at level minus window: 1900 - 320 = 1580 becomes 2000 - 640 =
        // 1360. An axis whose level is smaller than the window is left alone.
        evt_CenterDisplayAt(&d.run, c.x, c.y, c.layer, c.axes);
        EXPECT_EQ((d.run.rh3Scrolling & 1) != 0, c.scrolls) << c.name;
        EXPECT_EQ(d.run.rh3DisplayX, c.wantX) << c.name;
        EXPECT_EQ(d.run.rh3DisplayY, c.wantY) << c.name;
    }
}

TEST(DisplayCentring, AVirtualFrameCentresOnTheLargerWindowAndClampsWithItsOwn) {
    // Centring width 640 (the application's window); the clamp to the
    // 2000-wide level takes the window's 320.
    struct Case {
        // Subtracting 320 gives 680, 1580 and 1680, and the limit is 2000 - 320 = 1680. A limit
        // taken from the 640 window would cut the last two to 1360.
        int x, wantX;
    } cases[] = {{1000, 680}, {1900, 1580}, {2000, 1680}};
    for (const Case& c : cases) {
        Display d;
        d.run.rh3WindowSx = 320;
        // A virtual width beyond the level's 2000 is what makes this a virtual frame.
        d.frame.leVirtualRect.right = 4000;
        evt_CenterDisplayAt(&d.run, c.x, 0, -1, 1);
        EXPECT_EQ(d.run.rh3DisplayX, c.wantX) << "centring at x " << c.x;
    }
}

}  // namespace

}  // namespace events_DisplayCentring_test
