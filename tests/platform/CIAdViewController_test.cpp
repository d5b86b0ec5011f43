/*
 * Drives a banner controller by hand and checks where it puts the banner and when it slides it in
 * or out. A fixture hands a fake banner to initWithApp, which works out a shown and a hidden
 * centre from the application's orientation and options. The tests then play the banner's part by
 * calling its delegate methods, play the frame's part through setAdAuthorised, and read back the
 * flags, the centre and the recorded animations. The banner is in view only while an ad is loaded
 * and ads are allowed, whichever came first. Two tests use a played application instead, to see
 * the game pause and a frame start give the permission.
 */
#include "platform/CIAdViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "platform/CRunView.h"
#include "runtime/PlayFixture.h"
#include "runtime/QuitCodes.h"

namespace platform_CIAdViewController_test {

namespace {

// A banner of 320 x 50 points that records its animations.
struct FakeBanner : AdBannerView {
    // Names in the order the animations were asked for. The list is not cleared, so its size
    // counts the slides since the banner was made.
    std::vector<std::string> animations;
    double boundsWidth() const override { return 320; }
    double boundsHeight() const override { return 50; }
    void animateCenter(const std::string& name, double x, double y) override {
        // The base call has to stay: it moves the centre that the tests compare afterwards.
        animations.push_back(name);
        AdBannerView::animateCenter(name, x, y);
    }
};

// A 320 x 568 point screen at scale 2, for the length of a test.
struct Screen {
    // 640 / 2 = 320 and 1136 / 2 = 568 points.
    Screen() { CRunApp::setScreenSizePixels(640, 1136, 2.0); }
    // The screen size is static and would otherwise carry over into the next test.
    ~Screen() { CRunApp::setScreenSizePixels(CRunApp::kFallbackScreenWidth, CRunApp::kFallbackScreenHeight); }
};

// The order of the members matters: the screen size is set before the application and the
// controller exist, and is put back after both are gone.
struct Banner {
    Screen screen;
    CRunApp app;
    CIAdViewController controller;
    FakeBanner* banner = nullptr;
    Banner(int orientation, int32_t options) {
        // Both values must be set before initWithApp, which derives the banner's points from them.
        app.actualOrientation = orientation;
        app.hdr2Options = options;
        auto b = std::make_unique<FakeBanner>();
        // Taken before the move, which leaves b empty. The controller owns the banner from then
        // on, so this pointer is good only as long as the controller.
        banner = b.get();
        controller.initWithApp(&app, std::move(b));
    }
};

}  // namespace

TEST(CIAdViewController, PlacesTheBannerAtItsEdge) {
    struct Case {
        const char* name;
        int orientation;
        int32_t options;
        CGPoint in, out;
    };
    // Option 0x100 asks for a banner and 0x200 puts it at the bottom. In landscape the screen is
    // 568 x 320, so x is 568 / 2 = 284; at the bottom the 50 point banner is centred at 320 - 25 =
    // 295 when shown and at 320 + 25 = 345, just past the edge, when hidden. At the top the same
    // sums give 25 and -25.
    const Case cases[] = {
        {"landscape bottom", 1, 0x300, {284, 295}, {284, 345}},
        {"landscape top", 2, 0x100, {284, 25}, {284, -25}},
        {"portrait bottom", 0, 0x300, {160, 543}, {160, 593}},
        {"portrait top", 3, 0x100, {160, 25}, {160, -25}},
    };
    for (const Case& c : cases) {
        Banner b(c.orientation, c.options);
        EXPECT_EQ(b.controller.inPoint.x, c.in.x) << c.name;
        EXPECT_EQ(b.controller.inPoint.y, c.in.y) << c.name;
        EXPECT_EQ(b.controller.outPoint.x, c.out.x) << c.name;
        EXPECT_EQ(b.controller.outPoint.y, c.out.y) << c.name;
        EXPECT_EQ(b.banner->centerX, c.out.x) << c.name << ": starts hidden";
        EXPECT_EQ(b.banner->centerY, c.out.y) << c.name << ": starts hidden";
        EXPECT_EQ(b.banner->delegate, &b.controller);
        EXPECT_FALSE(b.controller.bShown || b.controller.bAdOK || b.controller.bAdAuthorised) << c.name;
    }
}

TEST(CIAdViewController, ContentSizeFollowsTheOrientationCodes) {
    using Size = AdBannerView::ContentSize;
    struct Case {
        int orientation;
        Size size;
    };
    // Codes other than 0, 1, 2 and 6 leave the banner's sizes alone.
    const Case cases[] = {{0, Size::Portrait},  {6, Size::Portrait}, {1, Size::Landscape},
                          {2, Size::Landscape}, {3, Size::Portrait}, {4, Size::Portrait}};
    for (const Case& c : cases) {
        Screen screen;
        CRunApp app;
        app.actualOrientation = c.orientation;
        CIAdViewController controller;
        // For codes 3 and 4 the expected Portrait is the size the banner already had when created.
        controller.initWithApp(&app, createAdBannerView(0));
        EXPECT_EQ(controller.adView->currentContentSize, c.size) << "orientation " << c.orientation;
        // Stops here on an empty list, since the next line reads its first element.
        ASSERT_EQ(controller.adView->requiredContentSizes.size(), 1u);
        EXPECT_EQ(controller.adView->requiredContentSizes[0], c.size) << "orientation " << c.orientation;
        CGSize s = controller.getiADSize();
        EXPECT_GE(s.width, s.height) << "the longer side first";
    }
}

TEST(CIAdViewController, StateScript) {
    // Bottom of a landscape window: shown at y 295, hidden at y 345.
    enum Step { Load, Fail, Allow, Forbid };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool shown, adOK;
        size_t animations;
    };
    // Each change between shown and hidden costs one animation. Allow, Load, Forbid, Allow slides
    // in, out and in again, which makes 3; a step that leaves the banner where it is adds none.
    const Case cases[] = {
        {"a frame allows ads before one loads: nothing moves", {Allow}, false, false, 0},
        {"then the ad loads: it slides in", {Allow, Load}, true, true, 1},
        {"an ad loads while the frame forbids ads: it waits", {Load}, false, true, 0},
        {"then a frame allows ads: it slides in", {Load, Allow}, true, true, 1},
        {"a frame forbids ads while shown: out, the ad kept", {Allow, Load, Forbid}, false, true, 2},
        {"the next frame that allows ads: back in at once", {Allow, Load, Forbid, Allow}, true, true, 3},
        {"a failed ad while shown: out", {Allow, Load, Fail}, false, false, 2},
        {"a failed ad while hidden only clears the ad", {Load, Fail}, false, false, 0},
        {"after a failure a frame that allows ads shows nothing", {Load, Fail, Allow}, false, false, 0},
        {"allowing twice is one change", {Allow, Allow, Load}, true, true, 1},
        {"a second load while shown does not animate", {Allow, Load, Load}, true, true, 1},
    };
    for (const Case& c : cases) {
        // A new fixture for each script, so no flag or animation is left from the one before.
        Banner b(1, 0x300);
        for (Step s : c.steps) {
            if (s == Load) b.controller.bannerViewDidLoadAd(b.banner);
            if (s == Fail) b.controller.bannerViewDidFailToReceiveAdWithError(b.banner, 3);
            if (s == Allow) b.controller.setAdAuthorised(true);
            if (s == Forbid) b.controller.setAdAuthorised(false);
        }
        EXPECT_EQ(b.controller.bShown, c.shown) << c.name;
        EXPECT_EQ(b.controller.bAdOK, c.adOK) << c.name;
        EXPECT_EQ(b.banner->centerY, c.shown ? 295 : 345) << c.name;
        EXPECT_EQ(b.banner->animations.size(), c.animations) << c.name;
        // Sliding in and sliding out use the same animation name, so the direction can only be
        // told from the centre checked above.
        for (const std::string& a : b.banner->animations) EXPECT_EQ(a, "animateAdBannerOff") << c.name;
    }
}

TEST(CIAdViewController, SameAuthorisationAgainDoesNothingEvenAfterALoad) {
    Banner b(1, 0x300);
    b.controller.setAdAuthorised(false);  // already so
    b.controller.bannerViewDidLoadAd(b.banner);
    // The permission was false from the start, so this is no change and returns without looking at
    // the ad that has loaded meanwhile.
    b.controller.setAdAuthorised(false);
    EXPECT_FALSE(b.controller.bShown);
    EXPECT_TRUE(b.banner->animations.empty());
}

TEST(CIAdViewController, ActionInsideTheApplicationPausesTheGame) {
    dwzw::Application a = plainFrames(1);
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    CRunView view(&p.app, nullptr);
    p.app.runView = &view;
    // The clock must be running first, or the checks of bTimer below could not tell a pause from a
    // clock that never started.
    view.resumeTimer();
    CIAdViewController controller;
    controller.initWithApp(&p.app, std::make_unique<FakeBanner>());

    EXPECT_TRUE(controller.bannerViewActionShouldBegin(controller.adView.get(), true));
    EXPECT_EQ(p.app.run->rh2PauseCompteur, 0) << "leaving the application: the resign handling stops it";
    EXPECT_TRUE(view.bTimer);

    // False means that the action stays inside the application: the pause count rises to 1 and the
    // clock stops until bannerViewActionDidFinish undoes both.
    EXPECT_TRUE(controller.bannerViewActionShouldBegin(controller.adView.get(), false));
    EXPECT_EQ(p.app.run->rh2PauseCompteur, 1);
    EXPECT_FALSE(view.bTimer);
    controller.bannerViewActionDidFinish(controller.adView.get());
    EXPECT_EQ(p.app.run->rh2PauseCompteur, 0);
    EXPECT_TRUE(view.bTimer);
    // The view is destroyed before p, so the application must not keep a pointer to it.
    p.app.runView = nullptr;
}

TEST(CIAdViewController, EachFrameStartTellsWhetherAdsAreAllowed) {
    dwzw::Application a = plainFrames(2);
    a.frames[0].joystick = 0;
    a.frames[1].joystick = 0;
    // Option 0x20 allows ads in the second frame; the first frame goes without it.
    a.frames[1].iPhoneOptions = 0x20;
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    CIAdViewController controller;
    controller.initWithApp(&p.app, std::make_unique<FakeBanner>());
    p.app.iAdViewController = &controller;
    // The ad is loaded before the first tick, so only the frame's permission is still missing.
    controller.bannerViewDidLoadAd(controller.adView.get());
    ASSERT_TRUE(p.tick());
    ASSERT_EQ(p.app.currentFrame, 0);
    EXPECT_FALSE(controller.bAdAuthorised) << "the first frame forbids ads";
    EXPECT_FALSE(controller.bShown);
    // The request is taken up by the next tick, which leaves frame 0 and starts frame 1.
    p.requestQuit(LOOPEXIT_NEXTLEVEL);
    ASSERT_TRUE(p.tick());
    ASSERT_EQ(p.app.currentFrame, 1);
    EXPECT_TRUE(controller.bAdAuthorised);
    EXPECT_TRUE(controller.bShown) << "the loaded ad slides in at the frame start";
    // The controller goes before p does, so the application has to let go of it here.
    p.app.iAdViewController = nullptr;
}

TEST(CIAdViewController, OnlyAFileThatAsksForABannerGetsOne) {
    Screen screen;
    CRunApp app;
    // The options are still without 0x100, so no controller is made.
    EXPECT_EQ(makeAdBannerController(&app), nullptr);
    app.hdr2Options = 0x100;
    auto controller = makeAdBannerController(&app);
    ASSERT_NE(controller, nullptr);
    controller->setAdAuthorised(true);
    EXPECT_FALSE(controller->bShown) << "Linux's banner never loads an ad";
}

}  // namespace platform_CIAdViewController_test
