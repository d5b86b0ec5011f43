// Taps in a row, counted as SDL counts the mouse's clicks: within the
// double-click time of the previous tap and its radius along each axis.
#include "host/TapCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace host_TapCounter_test {

namespace {

struct Tap {
    double x, y, seconds;
    int expected;
};

TEST(TapCounter, CountsTapsCloseInTimeAndPlace) {
    struct Case {
        const char* name;
        std::vector<Tap> taps;
    } cases[] = {
        {"a double tap, then a third", {{100, 100, 0.0, 1}, {100, 100, 0.3, 2}, {105, 98, 0.7, 3}}},
        {"the interval runs from the previous tap", {{0, 0, 1.0, 1}, {0, 0, 1.499, 2}, {0, 0, 1.998, 3}}},
        {"a full interval later is a new row", {{0, 0, 1.0, 1}, {0, 0, 1.5, 1}, {0, 0, 1.6, 2}}},
        {"32 points away still counts", {{50, 50, 0, 1}, {82, 18, 0.1, 2}}},
        {"33 points away along one axis does not", {{50, 50, 0, 1}, {83, 50, 0.1, 1}, {83, 17, 0.2, 1}}},
        {"the row follows the last tap", {{0, 0, 0, 1}, {30, 0, 0.1, 2}, {60, 0, 0.2, 3}}},
    };
    for (const Case& c : cases) {
        TapCounter counter(0.5, 32);
        for (size_t i = 0; i < c.taps.size(); i++) {
            const Tap& t = c.taps[i];
            EXPECT_EQ(counter.press(t.x, t.y, t.seconds), t.expected) << c.name << ", tap " << i + 1;
        }
    }
}

}  // namespace

}  // namespace host_TapCounter_test
