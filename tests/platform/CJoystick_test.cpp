// The on-screen joystick: its scale, layout, hit areas, sectors, dead zone
// and touches.
#include "platform/CJoystick.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "application/CRunApp.h"
#include "graphics/CImage.h"
#include "graphics/PngFile.h"
#include "support/ScopedInputDevices.h"

namespace platform_CJoystick_test {

namespace {

// A joystick over a bare application of that size, its images given the
// sizes of our bundle's art (base 100, buttons 60 points) whatever is found.
struct Stick {
    CRunApp app;
    std::unique_ptr<CJoystick> j;
    Stick(int width, int height, int flags) {
        app.gaCxWin = width;
        app.gaCyWin = height;
        // The window size must be set by now, as the zoom depends on it. The image sizes are then
        // replaced before reset, which lays the parts out from them.
        j = std::make_unique<CJoystick>(&app);
        j->joyBack = {100, 100};
        j->fire1U = j->fire2U = {60, 60};
        j->reset(flags);
    }
};

TEST(CJoystick, ZoomFollowsTheShorterSideOfTheWindow) {
    // 320 / 5.1 * 1.5 in single precision, then * 0.0125.
    EXPECT_NEAR(CJoystick::zoomFor(480, 320), 1.17647, 1e-5);
    // Only the shorter side counts, so turning the window does not change the zoom.
    EXPECT_DOUBLE_EQ(CJoystick::zoomFor(480, 320), CJoystick::zoomFor(320, 480));
    EXPECT_NEAR(CJoystick::zoomFor(320, 240), 0.882353, 1e-5);
}

// The flags add up: 1 shows the stick, 2 fire 1, 4 fire 2, and 8 mirrors the layout, so 15 is
// everything mirrored. A button shown alone takes the place nearest the corner; with both, fire 2
// stands above fire 1, which moves inwards from 425 to 407.
struct LayoutCase {
    const char* name;
    int flags;
    int stickX, stickY, fire1X, fire1Y, fire2X, fire2Y;  // INT_MIN: never laid out
};

// A 480 x 320 game: z = 1.1764705..., base 100, buttons 60.
const LayoutCase kLayouts[] = {
    {"stick", 1, 74, 245, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
    {"stick and both buttons", 7, 74, 245, 407, 265, 425, 185},
    {"fire 1 only", 2, INT_MIN, INT_MIN, 425, 265, INT_MIN, INT_MIN},
    {"fire 2 only", 4, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 425, 265},
    {"mirrored stick and both buttons", 15, 402, 242, 101, 265, 54, 185},
    {"mirrored fire 1 only", 10, INT_MIN, INT_MIN, 54, 265, INT_MIN, INT_MIN},
    {"mirrored fire 2 only", 12, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 54, 265},
};

TEST(CJoystick, LayoutTable) {
    for (const LayoutCase& c : kLayouts) {
        Stick s(480, 320, c.flags);
        // Index 0 is the stick, 1 is fire 1 and 2 is fire 2. A part left out by the flags keeps
        // INT_MIN.
        EXPECT_EQ(s.j->imagesX[0], c.stickX) << c.name << ": stick x";
        EXPECT_EQ(s.j->imagesY[0], c.stickY) << c.name << ": stick y";
        EXPECT_EQ(s.j->imagesX[1], c.fire1X) << c.name << ": fire 1 x";
        EXPECT_EQ(s.j->imagesY[1], c.fire1Y) << c.name << ": fire 1 y";
        EXPECT_EQ(s.j->imagesX[2], c.fire2X) << c.name << ": fire 2 x";
        EXPECT_EQ(s.j->imagesY[2], c.fire2Y) << c.name << ": fire 2 y";
    }
}

TEST(CJoystick, HitAreasTable) {
    Stick s(480, 320, 7);
    // Stick centre (74, 245), half size 58.82: x from 15.18 inclusive to
    // 132.82 exclusive, y from 186.18 to 303.82, both exclusive.
    struct Hit {
        int x, y, key;
    };
    // The rows at x 430 go down the gap between the buttons: y 230 is still fire 1, 220 is still
    // fire 2, and 221 to 229 belong to neither.
    const Hit hits[] = {
        {15, 245, -1},
        {16, 245, 0},
        {132, 245, 0},
        {133, 245, -1},
        {74, 186, -1},
        {74, 187, 0},
        {74, 303, 0},
        {74, 304, -1},
        {407, 265, 1},
        {425, 185, 2},
        {0, 0, -1},
        // Fire 1 (407, 265) from y 229.71, fire 2 (425, 185) to y 220.29.
        {430, 230, 1},
        {430, 229, -1},
        {430, 221, -1},
        {430, 220, 2},
    };
    for (const Hit& h : hits) EXPECT_EQ(s.j->getKey(h.x, h.y), h.key) << "getKey(" << h.x << ", " << h.y << ")";
    // At zoom 1 the edges fall on whole points: the left edge and the bottom
    // one answer differently from the top and right ones.
    Stick whole(480, 320, 1);
    // The positions depend on the zoom, so setPositions has to run again after it is changed by
    // hand.
    whole.j->zoom = 1;
    whole.j->setPositions();
    // The edges below hold only for this centre. With a half size of 50, x runs from 16 inclusive
    // to 116 exclusive, and y from 204 to 304, both exclusive.
    ASSERT_EQ(whole.j->imagesX[0], 66);
    ASSERT_EQ(whole.j->imagesY[0], 254);
    const Hit edges[] = {{16, 254, 0},  {15, 254, -1}, {115, 254, 0}, {116, 254, -1},
                         {66, 204, -1}, {66, 205, 0},  {66, 303, 0},  {66, 304, -1}};
    for (const Hit& h : edges)
        EXPECT_EQ(whole.j->getKey(h.x, h.y), h.key) << "at zoom 1, getKey(" << h.x << ", " << h.y << ")";
    // Flags 6 are the two buttons without the stick. The same point is a hit on the stick when it
    // is shown.
    Stick noStick(480, 320, 6);
    EXPECT_EQ(noStick.j->getKey(74, 245), -1) << "a part that is not shown is never hit";
}

TEST(CJoystick, SectorTableWithItsExactEdges) {
    // Eight sectors of a quarter of pi, each centred on a direction, so their edges are the odd
    // multiples of pi / 8.
    const double pi8 = 0.39269908169872414, pi38 = 1.1780972450961724, pi58 = 1.9634954084936207,
                 pi78 = 2.748893571891069;
    struct Sector {
        double angle;
        int bits;
    };
    // Positive angles point up. An exact edge belongs to the sector further from zero, on both
    // sides: pi / 8 is already up and right (1 + 8 = 9), and -pi / 8 already down and right (2 + 8
    // = 10). The nextafter values towards zero are the last ones of the sector before.
    const Sector sectors[] = {
        {0.0, 8},
        {-0.0, 8},
        {std::nextafter(pi8, 0.0), 8},
        {pi8, 9},
        {std::nextafter(pi38, 0.0), 9},
        {pi38, 1},
        {std::nextafter(pi58, 0.0), 1},
        {pi58, 5},
        {std::nextafter(pi78, 0.0), 5},
        {pi78, 4},
        {M_PI, 4},
        {std::nextafter(-pi8, 0.0), 8},
        {-pi8, 10},
        {std::nextafter(-pi38, 0.0), 10},
        {-pi38, 2},
        {std::nextafter(-pi58, 0.0), 2},
        {-pi58, 6},
        {std::nextafter(-pi78, 0.0), 6},
        {-pi78, 4},
        {-M_PI, 4},
    };
    for (const Sector& s : sectors)
        EXPECT_EQ(CJoystick::sectorBits(s.angle), s.bits) << "sectorBits(" << s.angle << ")";
}

// A finger on the stick of the 480 x 320 game, moved to an offset from the
// centre (74, 245).
struct KnobCase {
    // The finger's offset, then the knob's offset in whole points and the direction bits. Y grows
    // downwards, so a negative dy is up.
    double dx, dy;
    int knobX, knobY, bits;
};

TEST(CJoystick, KnobOffsetsDeadZoneAndClampTable) {
    // Dead zone: 100 * z / 6 = 19.61; clamp: 0.25 * z * 100 = 29.41.
    const KnobCase cases[] = {
        {0, 0, 0, 0, 0},        {19.9, 0, 19, 0, 0},     {20, 0, 20, 0, 8},         {-20, 0, -20, 0, 4},
        {0, -20, 0, -20, 1},    {0, 20, 0, 20, 2},       {13, -14, 13, -14, 0},     {14, -15, 14, -15, 9},
        {25, 25, 25, 25, 10},   {-25, -25, -25, -25, 5}, {-25, 25, -25, 25, 6},     {100, 0, 29, 0, 8},
        {-100, -3, -29, -3, 4}, {2, 300, 2, 29, 2},      {-300, -300, -29, -29, 5}, {29.9, 0.7, 29, 0, 8},
    };
    // Offsets are cut to whole points before the dead zone is tested: 19.9 becomes 19, which is
    // under 19.61, and gives no direction. The distance counts, not the single axis: (13, -14) is
    // 19.1 away and stays dead, (14, -15) is 20.5 away and gives 9. The clamp works on each axis
    // by itself, so (25, 25) is left alone although it is 35 away, and (-300, -300) becomes (-29,
    // -29).
    for (const KnobCase& c : cases) {
        Stick s(480, 320, 1);
        // The joystick knows a touch by its address, so the same object must be changed and passed
        // again for the move.
        CTouch t{74, 245};
        ASSERT_TRUE(s.j->touchBegan(&t));
        t.x = 74 + c.dx;
        t.y = 245 + c.dy;
        s.j->touchMoved(&t);
        std::string what = "moved by (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) + ")";
        EXPECT_EQ(s.j->joystickX, c.knobX) << what;
        EXPECT_EQ(s.j->joystickY, c.knobY) << what;
        EXPECT_EQ(s.j->getJoystick(), c.bits) << what;
    }
}

TEST(CJoystick, FireButtonsPressAtOnceAndHoldWhenTheFingerSlidesOff) {
    Stick s(480, 320, 7);
    CTouch fire1{407, 265}, fire2{425, 185};
    EXPECT_TRUE(s.j->touchBegan(&fire1));
    EXPECT_EQ(s.j->getJoystick(), 0x10);
    EXPECT_TRUE(s.j->touchBegan(&fire2));
    EXPECT_EQ(s.j->getJoystick(), 0x30);
    // Well off the button, whose left edge is at 407 - 35.29 = 371.71.
    fire1.x = 300;
    s.j->touchMoved(&fire1);
    EXPECT_EQ(s.j->getJoystick(), 0x30) << "sliding off keeps the button";
    s.j->touchEnded(&fire1);
    EXPECT_EQ(s.j->getJoystick(), 0x20);
    // A cancelled touch releases its button just as an ended one does.
    s.j->touchCancelled(&fire2);
    EXPECT_EQ(s.j->getJoystick(), 0);
}

TEST(CJoystick, StickTouchesTable) {
    Stick s(480, 320, 7);
    CTouch fire{407, 265}, stick{74, 245}, stray{300, 100};
    EXPECT_FALSE(s.j->touchBegan(&stray)) << "a touch off every part is refused";
    ASSERT_TRUE(s.j->touchBegan(&fire));
    // 25 points right of the centre, past the dead zone of 19.61, so the missing direction after
    // touchBegan is not due to a small offset.
    stick.x += 25;
    ASSERT_TRUE(s.j->touchBegan(&stick));
    EXPECT_EQ(s.j->getJoystick(), 0x10) << "touching down sets no direction";
    EXPECT_EQ(s.j->joystickX, 0) << "the knob waits for a move";
    s.j->touchMoved(&stick);
    // Fire 1, still held, and right: 0x10 | 0x08.
    EXPECT_EQ(s.j->getJoystick(), 0x18);
    s.j->touchEnded(&stray);
    EXPECT_EQ(s.j->getJoystick(), 0x18) << "ending a touch never held changes nothing";
    // A touch that began off the joystick takes the stick when it moves on.
    stray.x = 74;
    stray.y = 245 - 25;
    s.j->touchMoved(&stray);
    // Slot 0 holds the touch that owns the stick, and the newcomer has replaced the old one there.
    EXPECT_EQ(s.j->touches[0], &stray);
    EXPECT_EQ(s.j->getJoystick(), 0x11);
    // This touch no longer owns the stick, so its end must not clear the direction set by the
    // other one.
    s.j->touchEnded(&stick);
    EXPECT_EQ(s.j->getJoystick(), 0x11) << "the stick's old touch let go of it";
    s.j->touchEnded(&stray);
    EXPECT_EQ(s.j->getJoystick(), 0x10);
    EXPECT_EQ(s.j->joystickY, 0) << "the knob returns to the centre";
    // Fire 1 was never ended, so its bit is the one left to clear.
    s.j->resetTouches();
    EXPECT_EQ(s.j->getJoystick(), 0);
}

TEST(CJoystick, ResetKeepsTheStateBitsAndMovesTheParts) {
    Stick s(480, 320, 3);
    CTouch fire{425, 265};
    ASSERT_TRUE(s.j->touchBegan(&fire));
    // Flags 11 are the stick, fire 1 and the mirrored layout (1 + 2 + 8). The parts change sides
    // while the button pressed at its old place stays down.
    s.j->reset(11);
    EXPECT_EQ(s.j->getJoystick(), 0x10);
    EXPECT_EQ(s.j->imagesX[0], 402);
    EXPECT_EQ(s.j->imagesX[1], 54);
}

TEST(CJoystick, AConnectedControllerHidesItAndLetsTouchesThrough) {
    ScopedGameControllers controllers;
    Stick s(480, 320, 7);
    CTouch fire{407, 265};
    // Pressed before the controller arrives, so that there is a bit to keep.
    ASSERT_TRUE(s.j->touchBegan(&fire));
    std::string error;
    auto pad = VirtualGamepad::attach(GamepadProfile::Extended, &error);
    ASSERT_NE(pad, nullptr) << error;
    CTouch stick{74, 245};
    EXPECT_FALSE(s.j->touchBegan(&stick));
    // With a controller connected the end of the touch is ignored too, and the bit of fire 1 is
    // not cleared.
    s.j->touchEnded(&fire);
    EXPECT_EQ(s.j->getJoystick(), 0x10) << "its bits stay while the controller is there";
    pad.reset();
    EXPECT_TRUE(s.j->touchBegan(&stick)) << "the controller gone, the stick takes touches again";
}

TEST(CJoystick, BundleImagesHaveTheirOwnSizes) {
    CRunApp app;
    app.gaCxWin = 480;
    app.gaCyWin = 320;
    // Made without the Stick fixture, which would overwrite the image sizes, and without a call to
    // reset.
    CJoystick j(&app);
    EXPECT_EQ(j.joyBack.width, 100);
    EXPECT_EQ(j.joyFront.width, 50);
    EXPECT_EQ(j.fire1U.height, 60);
    ASSERT_NE(j.joyBackTex, nullptr);
    EXPECT_EQ(j.joyBackTex->width, 100);
    EXPECT_EQ(j.imagesX[0], INT_MIN) << "nothing laid out before reset";
}

TEST(CJoystick, MissingImageFallsBackToADisc) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("dwz-joystick-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A data file's folder comes first in the bundle: give it one image of
    // its own and a broken one.
    std::vector<uint8_t> red(8 * 6 * 4, 0xFF);
    ASSERT_TRUE(writePngFile((folder / "fire1U.png").string(), 8, 6, red));
    {
        std::FILE* f = std::fopen((folder / "joyfront.png").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    // The folder's own picture wins and keeps its size of 8 x 6. The 60 is used only for the disc
    // drawn when no picture can be read.
    PngPixels own = CJoystick::loadImage({folder.string()}, "fire1U", 60, 0x11223344);
    EXPECT_EQ(own.width, 8);
    EXPECT_EQ(own.height, 6);
    // A file that exists but cannot be decoded is treated like a missing one and gives a disc of
    // the size asked for.
    PngPixels broken = CJoystick::loadImage({folder.string()}, "joyfront", 50, 0x11223344);
    PngPixels missing = CJoystick::loadImage({folder.string()}, "fire2D", 60, 0x11223344);
    // Removed before the assertions below, which could leave the test early and the folder behind.
    fs::remove_all(folder);
    ASSERT_EQ(broken.width, 50);
    ASSERT_EQ(missing.width, 60);
    ASSERT_EQ(missing.height, 60);
    // Four bytes a pixel, rows of 60 from the top: (30, 1) starts at byte (1 * 60 + 30) * 4 = 360.
    // The colour 0x11223344 is stored as red, green, blue and alpha in that order.
    auto px = [&](int x, int y) { return &missing.rgba[(static_cast<size_t>(y) * 60 + static_cast<size_t>(x)) * 4]; };
    EXPECT_EQ(px(30, 30)[0], 0x11);
    EXPECT_EQ(px(30, 30)[1], 0x22);
    EXPECT_EQ(px(30, 30)[2], 0x33);
    EXPECT_EQ(px(30, 30)[3], 0x44) << "the disc's inside has the colour's alpha";
    EXPECT_EQ(px(0, 0)[3], 0) << "the corners stay clear";
    EXPECT_EQ(px(59, 59)[3], 0);
    EXPECT_EQ(px(30, 1)[3], 0x44) << "the disc reaches the top";
    // Half of the alpha 0x44 is 0x22.
    EXPECT_EQ(px(30, 0)[3], 0x22) << "its edge pixel half covered";
}

}  // namespace

}  // namespace platform_CJoystick_test
