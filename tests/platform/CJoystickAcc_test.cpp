// The accelerometer joystick: tilt thresholds and a machine without one.
#include <gtest/gtest.h>

#include <cmath>

#include "application/CRunApp.h"
#include "platform/CJoystick.h"
#include "support/ScopedInputDevices.h"

namespace platform_CJoystickAcc_test {

namespace {

TEST(CJoystickAcc, ThresholdTable) {
    struct Tilt {
        double x, y, z;
        int bits;
    };
    // Right is 8, left 4, up 1 and down 2, each set on its own: x 0.25 and y -0.3 give 8 + 2 =
    // 0x0A. The comparison is strict, so nextafter supplies the first value past a tenth that
    // counts.
    const Tilt tilts[] = {
        {0, 0, -1, 0},  // lying flat
        {0.25, -0.3, -0.9, 0x0A},
        {0.1, 0.1, 0, 0},  // exactly a tenth of g: nothing
        {-0.1, -0.1, 0, 0},
        {std::nextafter(0.1, 1.0), 0, 0, 8},
        {std::nextafter(-0.1, -1.0), 0, 0, 4},
        {0, std::nextafter(0.1, 1.0), 0, 1},
        {0, std::nextafter(-0.1, -1.0), 0, 2},
        {-0.7, 0.7, 0.2, 0x05},
        {0, 0, 5, 0},  // z is never read
    };
    for (const Tilt& t : tilts)
        EXPECT_EQ(CJoystickAcc::bitsFor({t.x, t.y, t.z}), t.bits)
            << "tilt (" << t.x << ", " << t.y << ", " << t.z << ")";
}

TEST(CJoystickAcc, ReadsTheLatestSampleWhileItLives) {
    // Declared before the joystick, so the device is there when the updates start and can still be
    // asked after they stop.
    ScopedAccelerometer acc;
    CRunApp app;
    {
        CJoystickAcc j(&app);
        EXPECT_TRUE(acc.device.running()) << "the updates start with the joystick";
        EXPECT_EQ(j.getJoystick(), 0) << "no sample yet reads as (0, 0, 0)";
        acc.device.setSample({0.25, -0.3, -0.9});
        EXPECT_EQ(j.getJoystick(), 0x0A);
        // The call also leaves its result and the sample it used in the joystick's fields.
        EXPECT_EQ(j.joystick, 0x0A);
        EXPECT_DOUBLE_EQ(j.acceleration.y, -0.3);
    }
    EXPECT_FALSE(acc.device.running()) << "and stop when it goes";
}

TEST(CJoystickAcc, WithoutAnAccelerometerReadsNothing) {
    CRunApp app;
    // No ScopedAccelerometer here, so the joystick finds no device and its acceleration stays at
    // zero.
    CJoystickAcc j(&app);
    EXPECT_EQ(j.getJoystick(), 0);
    EXPECT_EQ(j.acceleration.z, 0);
}

}  // namespace

}  // namespace platform_CJoystickAcc_test
