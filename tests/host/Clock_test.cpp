/*
 * Checks that a manual clock ignores a negative advance and that a steady clock's second reading
 * is no earlier than its first, though it may be equal.
 */
#include "host/Clock.h"

#include <gtest/gtest.h>

namespace host_Clock_test {

namespace {

TEST(ManualClock, MovesOnlyForwardAndOnlyWhenAdvanced) {
    ManualClock clock(10.0);
    EXPECT_DOUBLE_EQ(clock.now(), 10.0);
    clock.advance(1.0 / 60);
    EXPECT_DOUBLE_EQ(clock.now(), 10.0 + 1.0 / 60);
    clock.advance(-5);
    EXPECT_DOUBLE_EQ(clock.now(), 10.0 + 1.0 / 60);
}

TEST(SteadyClock, NeverGoesBack) {
    SteadyClock clock;
    double a = clock.now();
    double b = clock.now();
    EXPECT_LE(a, b);
}

}  // namespace

}  // namespace host_Clock_test
