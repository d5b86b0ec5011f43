// The accelerometer layer: SDL's sensors and the scripted one.
#include "host/Accelerometer.h"

#include <gtest/gtest.h>

namespace host_Accelerometer_test {

namespace {

TEST(Accelerometer, ScriptedSamplesAreReadOnlyWhileRunning) {
    ScriptedAccelerometer a;
    EXPECT_TRUE(a.available());
    a.setSample({0.5, 0, -1});
    EXPECT_FALSE(a.latest().has_value()) << "stopped";
    a.start();
    ASSERT_TRUE(a.latest().has_value());
    EXPECT_DOUBLE_EQ(a.latest()->x, 0.5);
    a.stop();
    EXPECT_FALSE(a.latest().has_value());
}

TEST(Accelerometer, NoneIsInstalledByDefault) {
    EXPECT_FALSE(systemAccelerometer().available());
    EXPECT_FALSE(systemAccelerometer().latest().has_value());
}

// Build machines have no accelerometer: SDL finds none and nothing is read.
TEST(Accelerometer, SdlWithoutASensorReadsNothing) {
    SDLAccelerometer a;
    if (a.available()) GTEST_SKIP() << "this machine has an accelerometer";
    a.start();
    EXPECT_FALSE(a.latest().has_value());
    a.stop();
}

}  // namespace

}  // namespace host_Accelerometer_test
