// The application's platform services: sizes turned to the orientation, and
// controls placed over objects.
#include <gtest/gtest.h>

#include "application/CRunApp.h"
#include "platform/CControlView.h"
#include "runtime/CObject.h"
#include "runtime/CPXE.h"
#include "runtime/CRun.h"

namespace application_CRunAppServices_test {

namespace {
// Sets the screen size for one scope. The size is static and shared by all applications, so the
// destructor puts the fallback back and later tests are not affected.
struct Screen {
    Screen(int w, int h, double scale) { CRunApp::setScreenSizePixels(w, h, scale); }
    ~Screen() { CRunApp::setScreenSizePixels(CRunApp::kFallbackScreenWidth, CRunApp::kFallbackScreenHeight); }
};
}  // namespace

TEST(CRunAppServices, SizesFollowTheOrientation) {
    struct Case {
        // Orientations 1, 2 and 4 swap the sides to landscape, while 0, 3 and 6 keep them upright.
        // The window is measured in points and the screen in pixels, so at scale 2 a window of 568
        // x 320 goes with a screen of 1136 x 640.
        int orientation;
        double scale;
        CGSize window, screen;
    };
    // A 320 x 568 point screen.
    const Case cases[] = {
        {1, 1, {568, 320}, {568, 320}},  {2, 1, {568, 320}, {568, 320}},  {4, 1, {568, 320}, {568, 320}},
        {0, 1, {320, 568}, {320, 568}},  {3, 1, {320, 568}, {320, 568}},  {6, 1, {320, 568}, {320, 568}},
        {1, 2, {568, 320}, {1136, 640}}, {0, 2, {320, 568}, {640, 1136}}, {3, 2, {320, 568}, {640, 1136}},
    };
    for (const Case& c : cases) {
        // The size is given upright in pixels whatever the orientation, for example 640 x 1136 at
        // scale 2. The object lives until the end of the pass, so both sizes are read while it
        // holds.
        Screen screen(static_cast<int>(320 * c.scale), static_cast<int>(568 * c.scale), c.scale);
        CRunApp app;
        app.actualOrientation = c.orientation;
        CGSize w = app.windowSize(), s = app.screenSize();
        EXPECT_EQ(w.width, c.window.width) << "orientation " << c.orientation << " scale " << c.scale;
        EXPECT_EQ(w.height, c.window.height) << "orientation " << c.orientation << " scale " << c.scale;
        EXPECT_EQ(s.width, c.screen.width) << "orientation " << c.orientation << " scale " << c.scale;
        EXPECT_EQ(s.height, c.screen.height) << "orientation " << c.orientation << " scale " << c.scale;
    }
}

TEST(CRunAppServices, ScreenSizeTakesTheScaleInSinglePrecision) {
    // 1.1 as a float is 1.10000002384...: the 100 x 200 point screen shows it.
    Screen screen(110, 220, 1.1);
    CRunApp app;
    CGSize s = app.screenSize();
    // Going back through points gives 110 / 1.1 = 100, times the float scale 110.00000238. A scale
    // kept in double precision would give 110, which the tolerance of 1e-9 rejects.
    EXPECT_NEAR(s.width, 110.0000023841858, 1e-9);
    EXPECT_NEAR(s.height, 220.0000047683716, 1e-9);
}

TEST(CRunAppServices, FrameIsOutsideVisibleArea) {
    CRunApp app;
    app.gaCxWin = 320;
    app.gaCyWin = 240;
    struct Case {
        CGRect r;
        bool outside;
    };
    // Edges that merely touch count as outside: at x = -20 a width of 20 ends exactly at 0, while
    // at -19 one unit still shows. Rectangles with no width or no height are not outside wherever
    // they lie. The negative width covers 310 to 340 and so overlaps an area 320 wide.
    const Case cases[] = {
        {{0, 0, 0, 0}, false},       {{1000, 1000, 0, 10}, false}, {{1000, 1000, 10, 0}, false},
        {{10, 10, 20, 20}, false},   {{-19, -19, 20, 20}, false},  {{-20, 0, 20, 20}, true},
        {{320, 0, 20, 20}, true},    {{0, 240, 20, 20}, true},     {{319, 239, 5, 5}, false},
        {{340, 10, -30, 10}, false},  // a negative width counts from the other corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(app.frameIsOutsideVisibleArea(c.r), c.outside)
            << c.r.x << "," << c.r.y << " " << c.r.width << "x" << c.r.height;
}

namespace {
// An application with a 320 x 240 area, an object at (40, 30) and a control to lay over it. The
// two scale factors differ, so that mixed-up axes would show.
struct Placed {
    CRunApp app;
    CObject object;
    CControlView view;
    Placed() {
        app.gaCxWin = 320;
        app.gaCyWin = 240;
        // Positioning subtracts the scroll held by the frame runtime, so the application needs one
        // here.
        app.run = std::make_unique<CRun>(&app);
        object.hoX = 40;
        object.hoY = 30;
        object.hoImgWidth = 100;
        object.hoImgHeight = 20;
        object.controlScaleX = 2.0f;
        object.controlScaleY = 0.5f;
    }
};
}  // namespace

TEST(CRunAppServices, PositionsAControlOverItsObject) {
    Placed p;
    p.app.run->rhWindowX = 10;
    p.app.run->rhWindowY = 5;
    p.app.positionUIElement(&p.view, &p.object);
    // The scroll is taken off the object's place: 40 - 10 = 30 and 30 - 5 = 25. The size is
    // scaled, 100 * 2 = 200 and 20 * 0.5 = 10, and the transform below holds the inverse factors 1
    // / 2 and 1 / 0.5.
    EXPECT_EQ(p.view.frame.x, 30);
    EXPECT_EQ(p.view.frame.y, 25);
    EXPECT_EQ(p.view.frame.width, 200);
    EXPECT_EQ(p.view.frame.height, 10);
    EXPECT_EQ(p.view.anchorX, 0);
    EXPECT_EQ(p.view.anchorY, 0);
    EXPECT_FALSE(p.view.autoresizesSubviews);
    EXPECT_EQ(p.view.transformScaleX, 0.5);
    EXPECT_EQ(p.view.transformScaleY, 2.0);
}

TEST(CRunAppServices, HiddenOrStillOffScreenControlsStayPut) {
    {
        Placed p;
        p.view.hidden = true;
        p.app.positionUIElement(&p.view, &p.object);
        EXPECT_EQ(p.view.frame.x, 0) << "hidden: never moved";
        // Positioning turns this off, so finding it still on shows that the view was not touched
        // at all.
        EXPECT_TRUE(p.view.autoresizesSubviews);
    }
    {
        Placed p;
        // The view ends at x = -450, left of the area, and the object at 1000 lies to the right of
        // it. The steps after this build on each other: each starts from the place the step before
        // left.
        p.view.frame = {-500, 0, 50, 20};
        p.object.hoX = 1000;
        p.app.positionUIElement(&p.view, &p.object);
        EXPECT_EQ(p.view.frame.x, -500) << "off screen before and after: left alone";
        p.object.hoX = 100;
        p.app.positionUIElement(&p.view, &p.object);
        EXPECT_EQ(p.view.frame.x, 100) << "on screen after";
        p.object.hoX = 1000;
        p.app.positionUIElement(&p.view, &p.object);
        EXPECT_EQ(p.view.frame.x, 1000) << "on screen before";
    }
    {
        Placed p;
        p.object.hoImgWidth = 0;
        p.object.hoImgHeight = 0;
        // Both the old and the new place lie beyond the area, yet the control moves, because an
        // empty rectangle does not count as outside.
        p.object.hoX = 5000;
        p.view.frame = {-500, 0, 0, 0};
        p.app.positionUIElement(&p.view, &p.object);
        EXPECT_EQ(p.view.frame.x, 5000) << "an empty control never counts as outside";
    }
}

TEST(CRunAppServices, SubApplicationOffsetsMoveTheControl) {
    Placed top;
    // The reference place, (40, 30) with no scroll and no parent.
    top.app.positionUIElement(&top.view, &top.object);

    // The same object in a sub-application shown at (100, 50) of its parent.
    Placed child;
    CRunApp parent;
    CPXE shownBy;
    child.app.parentApp = &parent;
    child.app.subApp = &shownBy;
    child.app.parentX = 100;
    child.app.parentY = 50;
    // The larger area keeps the shifted place (140, 80) well inside, so the off-screen rule cannot
    // hide the offset.
    child.app.gaCxWin = 1000;
    child.app.gaCyWin = 1000;
    child.app.positionUIElement(&child.view, &child.object);
    EXPECT_EQ(child.view.frame.x, top.view.frame.x + 100);
    EXPECT_EQ(child.view.frame.y, top.view.frame.y + 50);

    // A top-level application's own parentX and parentY do not count.
    Placed alone;
    // The offset counts only together with a parent application, so the control stays at x = 40.
    alone.app.parentX = 70;
    alone.app.positionUIElement(&alone.view, &alone.object);
    EXPECT_EQ(alone.view.frame.x, top.view.frame.x);
}

TEST(CRunAppServices, AdjustPointAddsTheScrollOfEveryAncestor) {
    CRunApp parent, child;
    parent.run = std::make_unique<CRun>(&parent);
    child.run = std::make_unique<CRun>(&child);
    child.parentApp = &parent;
    parent.run->rhWindowX = 100;
    parent.run->rhWindowY = 7;
    child.run->rhWindowX = 20;
    child.run->rhWindowY = 3;
    CGPoint p = child.adjustPoint({1.5, 2});
    // The child's scroll and then the parent's are added: 1.5 + 20 + 100 = 121.5 and 2 + 3 + 7 =
    // 12.
    EXPECT_EQ(p.x, 121.5);
    EXPECT_EQ(p.y, 12);
    CRunApp bare;
    // With neither a frame runtime nor a parent there is nothing to add, and the point comes back
    // unchanged.
    CGPoint q = bare.adjustPoint({4, 5});
    EXPECT_EQ(q.x, 4);
    EXPECT_EQ(q.y, 5);
}

}  // namespace application_CRunAppServices_test
