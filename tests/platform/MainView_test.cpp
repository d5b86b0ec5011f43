/*
 * Checks the geometry of the run view and the rules for turning the device. Placement is computed
 * from the window size, the application size and the view mode, and the same placement then serves
 * to map window points back to game points. The orientation tests set a code on the application
 * and compare what the application, its view controller and the delegate answer. Two further
 * tables cover the way from status bar to code and back.
 */
#include "platform/MainView.h"

#include <gtest/gtest.h>

#include "platform/MainViewController.h"
#include "platform/RuntimeIPhoneAppDelegate.h"

namespace platform_MainView_test {

namespace {

// The run view's scale and place in the window: fit keeps the proportions
// with bars on the longer side, stretch (view mode 5) fills the window.
TEST(MainView, FitAndStretchPlacement) {
    // Fit takes the smaller of the two ratios for both axes. For 320x240 in 640x360 these are 2
    // and 1.5, so the view is 480x360 and (640 - 480) / 2 = 80 is left on each side. View mode 2
    // fits just as mode 0 does.
    struct Case {
        const char* name;
        double winW, winH, appW, appH;
        int viewMode;
        float sx, sy;
        double x, y, w, h;
    } cases[] = {
        {"480x320 in 568x320, fit", 568, 320, 480, 320, 0, 1.0f, 1.0f, 44, 0, 480, 320},
        {"480x320 in 568x320, stretch", 568, 320, 480, 320, 5, 568.0f / 480.0f, 1.0f, 0, 0, 568, 320},
        {"320x240 in 640x360, fit: bars left and right", 640, 360, 320, 240, 0, 1.5f, 1.5f, 80, 0, 480, 360},
        {"320x240 in 480x960, fit: bars above and below", 480, 960, 320, 240, 2, 1.5f, 1.5f, 0, 300, 480, 360},
        {"320x240 in 160x240, fit shrinks", 160, 240, 320, 240, 0, 0.5f, 0.5f, 0, 60, 160, 120},
        {"320x240 in 640x360, stretch", 640, 360, 320, 240, 5, 2.0f, 1.5f, 0, 0, 640, 360},
        {"no application size: unscaled", 640, 360, 0, 0, 0, 1.0f, 1.0f, 320, 180, 0, 0},
    };
    for (const auto& c : cases) {
        RunViewPlacement p = placeRunView(c.winW, c.winH, c.appW, c.appH, c.viewMode);
        SCOPED_TRACE(c.name);
        // The scales are floats, and 568 / 480 has no exact float value. The position and size
        // derived from them are therefore compared with a tolerance, while the centre is exactly
        // half the window.
        EXPECT_FLOAT_EQ(p.scaleX, c.sx);
        EXPECT_FLOAT_EQ(p.scaleY, c.sy);
        EXPECT_DOUBLE_EQ(p.centreX, c.winW / 2);
        EXPECT_DOUBLE_EQ(p.centreY, c.winH / 2);
        EXPECT_NEAR(p.x, c.x, 1e-4);
        EXPECT_NEAR(p.y, c.y, 1e-4);
        EXPECT_NEAR(p.width, c.w, 1e-4);
        EXPECT_NEAR(p.height, c.h, 1e-4);
    }
}

// A point of the window lands where the game drew it.
TEST(MainView, WindowPointsMapBackThroughTheScale) {
    CRunApp app;
    app.gaCxWin = 320;
    app.gaCyWin = 240;
    app.viewMode = 0;
    MainView main(CScreenRect{0, 0, 640, 360}, &app);
    // The placement is set by hand, so the mapping is tested against known numbers: scale 1.5 with
    // the view's left edge at 80.
    main.placement = placeRunView(640, 360, 320, 240, 0);
    struct Case {
        // Window x 560 gives (560 - 80) / 1.5 = 320, the right edge of the game. A point on the
        // left bar is not clamped: x 0 gives -80 / 1.5, about -53.3.
        double wx, wy, gx, gy;
    } cases[] = {{80, 0, 0, 0}, {560, 360, 320, 240}, {320, 180, 160, 120}, {0, 0, -160.0 / 3, 0}};
    for (const auto& c : cases) {
        double gx = 0, gy = 0;
        main.convertPointToRunView(c.wx, c.wy, &gx, &gy);
        EXPECT_NEAR(gx, c.gx, 1e-9) << c.wx << ", " << c.wy;
        EXPECT_NEAR(gy, c.gy, 1e-9) << c.wx << ", " << c.wy;
    }
}

// What each header orientation code allows, as values and as the mask, and
// the window's answer with portrait added.
TEST(Orientation, CodesAllowTheirInterfaceOrientations) {
    struct Case {
        // In the mask, orientation n is bit 1 << n, so 4 gives 16 and 3 gives 8, and code 4, which
        // allows both, has 24. Codes outside 1 to 5 fall back to portrait alone, mask 2.
        int code;
        int mask;
        bool allows[5];  // interface orientations 0 (none) to 4
    } cases[] = {
        {1, 16, {false, false, false, false, true}}, {2, 8, {false, false, false, true, false}},
        {3, 2, {false, true, false, false, false}},  {4, 24, {false, false, false, true, true}},
        {5, 6, {false, true, true, false, false}},   {0, 2, {false, true, false, false, false}},
        {-1, 2, {false, true, false, false, false}}, {6, 2, {false, true, false, false, false}},
    };
    for (const auto& c : cases) {
        CRunApp app;
        app.orientation = c.code;
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        EXPECT_EQ(app.supportedOrientations(), c.mask);
        for (int o = 0; o <= 4; o++) EXPECT_EQ(app.supportsOrientation(o), c.allows[o]) << "orientation " << o;
        MainViewController controller(&app);
        EXPECT_EQ(controller.supportedInterfaceOrientations(), c.mask);
        EXPECT_TRUE(controller.shouldAutorotate());
        EXPECT_EQ(controller.shouldAutorotateToInterfaceOrientation(4), c.allows[4]);
    }
    RuntimeIPhoneAppDelegate delegate;
    delegate.runApp = std::make_unique<CRunApp>();
    // Code 1 alone allows just orientation 4, so the 2 in the answer can come only from the
    // delegate.
    delegate.runApp->orientation = 1;
    EXPECT_EQ(delegate.supportedInterfaceOrientationsForWindow(), 16 | 2) << "portrait is always added";
}

// After a turn the application's code follows the status bar, and a layout
// sets the status bar back from the code.
TEST(Orientation, TurnsAndTheStatusBar) {
    struct Turn {
        // Values other than 1 to 4 give code 0, the same as portrait.
        int statusBar, code;
    } turns[] = {{1, 0}, {2, 6}, {3, 2}, {4, 1}, {0, 0}, {7, 0}};
    for (const auto& t : turns) {
        CRunApp app;
        // 5 is none of the expected codes, so a turn that wrote nothing would show, even where 0
        // is expected.
        app.actualOrientation = 5;
        MainViewController controller(&app);
        controller.didRotateFromInterfaceOrientation(t.statusBar);
        EXPECT_EQ(app.actualOrientation, t.code) << "status bar " << t.statusBar;
    }
    struct Bar {
        // Codes 0, 1, 2 and 6 lead back to the status bar value that produced them in the table
        // above; the other codes here give 1, portrait.
        int code, statusBar;
    } bars[] = {{0, 1}, {1, 4}, {2, 3}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {9, 1}};
    for (const auto& b : bars) EXPECT_EQ(statusBarOrientationFor(b.code), b.statusBar) << "code " << b.code;
}

}  // namespace

}  // namespace platform_MainView_test
