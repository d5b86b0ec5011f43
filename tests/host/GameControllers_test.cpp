// The game-controller layer: nothing by default, SDL's virtual controllers
// with the elements of their layout only.
#include "host/GameControllers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GameControllers, NoneIsInstalledByDefault) {
    std::vector<GamepadReading> readings(2);
    systemGameControllers().readAll(&readings);
    EXPECT_TRUE(readings.empty());
    EXPECT_FALSE(systemGameControllers().anyConnected());
}

TEST(GameControllers, VirtualControllersHaveTheirLayoutsElementsOnly) {
    SDLGameControllers controllers(true);
    ASSERT_TRUE(controllers.started());
    struct Layout {
        GamepadProfile profile;
        bool pad, sticks;
    };
    const Layout layouts[] = {{GamepadProfile::Extended, true, true},
                              {GamepadProfile::Standard, true, false},
                              {GamepadProfile::None, false, false}};
    for (const Layout& l : layouts) {
        std::string error;
        auto pad = VirtualGamepad::attach(l.profile, &error);
        ASSERT_NE(pad, nullptr) << error;
        EXPECT_TRUE(pad->setButton(0, true)) << "every layout has A";
        EXPECT_EQ(pad->setButton(11, true), l.pad) << "the pad's up";
        EXPECT_EQ(pad->setAxis(2, 1.0), l.sticks) << "the right stick";
        EXPECT_FALSE(pad->setButton(15, true)) << "past the last button";
        EXPECT_FALSE(pad->setAxis(-1, 0)) << "no axis -1";
        std::vector<GamepadReading> readings;
        controllers.readAll(&readings);
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0].profile, l.profile);
        uint32_t expected = kButtonA | (l.pad ? kPadUp : 0u) | (l.sticks ? kRightStickRight : 0u);
        EXPECT_EQ(readings[0].pressed, expected);
    }
    std::vector<GamepadReading> readings;
    controllers.readAll(&readings);
    EXPECT_TRUE(readings.empty()) << "each controller went with its object";
}

}  // namespace
