// The game controllers' joystick: the layouts, buttons and sticks read, and
// controllers that come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "platform/CJoystick.h"
#include "support/ScopedInputDevices.h"

namespace platform_CJoystickGamepad_test {

namespace {

using P = GamepadProfile;

// One set of connected controllers, each with its layout and the inputs held down, and the
// joystick bits they should give together.
struct ProfileCase {
    const char* name;
    std::vector<GamepadReading> controllers;
    int bits;
};

// Bits 1, 2, 4 and 8 are up, down, left and right, 0x10 is fire 1 and 0x20 is fire 2. The
// controllers' bits are joined with OR: left on one and B on the other give 0x04 | 0x20 = 0x24.
// Inputs that a layout does not have are ignored even when set.
const ProfileCase kProfiles[] = {
    {"no controller", {}, 0},
    {"extended pad", {{P::Extended, kPadUp | kPadRight}}, 0x09},
    {"extended left stick", {{P::Extended, kLeftStickDown}}, 0x02},
    {"extended right stick up alone", {{P::Extended, kRightStickUp}}, 0x01},
    {"extended sticks and pad together", {{P::Extended, kLeftStickLeft | kRightStickLeft | kPadLeft}}, 0x04},
    {"standard pad", {{P::Standard, kPadDown | kPadLeft}}, 0x06},
    {"standard ignores sticks", {{P::Standard, kLeftStickUp | kRightStickRight}}, 0},
    {"A fires 1", {{P::Standard, kButtonA}}, 0x10},
    {"right shoulder fires 1", {{P::Extended, kRightShoulder}}, 0x10},
    {"B fires 2", {{P::Extended, kButtonB}}, 0x20},
    {"left shoulder fires 2", {{P::Standard, kLeftShoulder}}, 0x20},
    {"neither layout adds nothing", {{P::None, kPadUp | kButtonA | kButtonB}}, 0},
    {"two controllers: left on one, B on the other", {{P::Standard, kPadLeft}, {P::Extended, kButtonB}}, 0x24},
    {"a controller of neither layout between two",
     {{P::Extended, kButtonA}, {P::None, kPadDown}, {P::Standard, kPadUp}},
     0x11},
};

TEST(CJoystickGamepad, ProfileTable) {
    for (const ProfileCase& c : kProfiles) EXPECT_EQ(CJoystickGamepad::bitsFor(c.controllers), c.bits) << c.name;
}

TEST(CJoystickGamepad, KeyboardBitsJoinTheControllers) {
    CRunApp app;
    CJoystickGamepad j(&app);
    EXPECT_EQ(j.getJoystick(), 0) << "nothing connected, no key";
    // 0x12 is fire 1 with down. With no controller connected, these bits must come through
    // unchanged.
    j.bits = 0x12;
    EXPECT_EQ(j.getJoystick(), 0x12);
}

// Through SDL's virtual controllers, as the runner makes them.
TEST(CJoystickGamepad, VirtualControllersComeAndGo) {
    // Declared first, so that it is in place before the joystick looks for controllers and
    // outlives the virtual ones attached below.
    ScopedGameControllers scoped;
    CRunApp app;
    CJoystickGamepad j(&app);
    std::string error;
    auto extended = VirtualGamepad::attach(P::Extended, &error);
    ASSERT_NE(extended, nullptr) << error;
    EXPECT_TRUE(scoped.controllers.anyConnected());
    EXPECT_EQ(j.getJoystick(), 0) << "a controller at rest";
    // A stick counts as a direction only past half its travel: -0.6 is up, while -0.4 below reads
    // as centred.
    ASSERT_TRUE(extended->setAxis(3, -0.6));  // right stick up
    EXPECT_EQ(j.getJoystick(), 0x01);
    ASSERT_TRUE(extended->setAxis(3, -0.4));
    EXPECT_EQ(j.getJoystick(), 0) << "less than half the stick's travel";
    ASSERT_TRUE(extended->setAxis(0, 1.0));  // left stick right
    ASSERT_TRUE(extended->setButton(0, true));
    // Right from the stick and fire 1 from button 0: 0x08 | 0x10.
    EXPECT_EQ(j.getJoystick(), 0x18);

    auto standard = VirtualGamepad::attach(P::Standard, &error);
    ASSERT_NE(standard, nullptr) << error;
    EXPECT_FALSE(standard->setAxis(0, 1.0)) << "a standard controller has no sticks";
    ASSERT_TRUE(standard->setButton(13, true));  // pad left
    ASSERT_TRUE(standard->setButton(9, true));   // left shoulder
    // The first controller still holds 0x18; the second adds left 0x04 and fire 2 0x20, which
    // makes 0x3C. Left and right may both be set, since they come from different controllers.
    EXPECT_EQ(j.getJoystick(), 0x3C);

    auto plain = VirtualGamepad::attach(P::None, &error);
    ASSERT_NE(plain, nullptr) << error;
    ASSERT_TRUE(plain->setButton(1, true));
    std::vector<GamepadReading> readings;
    // The readings come in the order in which the controllers were attached. One with neither
    // layout is listed too, with its button, although it adds no joystick bits.
    scoped.controllers.readAll(&readings);
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(readings[0].profile, P::Extended);
    EXPECT_EQ(readings[1].profile, P::Standard);
    EXPECT_EQ(readings[2].profile, P::None);
    EXPECT_EQ(readings[2].pressed, kButtonB);

    // Destroying the virtual controller unplugs it. Its 0x18 goes with it and the standard one's
    // 0x04 | 0x20 stays, as nothing is remembered from earlier readings.
    extended.reset();
    EXPECT_EQ(j.getJoystick(), 0x24) << "the extended controller unplugged";
    standard.reset();
    plain.reset();
    EXPECT_EQ(j.getJoystick(), 0);
    EXPECT_FALSE(scoped.controllers.anyConnected());
}

}  // namespace

}  // namespace platform_CJoystickGamepad_test
