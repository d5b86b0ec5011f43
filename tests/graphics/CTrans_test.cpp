#include "graphics/CTrans.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/CTransitionData.h"
#include "runtime/PlayFixture.h"

namespace graphics_CTrans_test {

namespace {

// A transition timed on a running frame's clock (milliseconds).
struct Timed {
    PlayedApp p{plainFrames(1)};
    CTransitionData data;
    CTrans trans;

    explicit Timed(int duration) {
        p.tick();
        data.transDuration = duration;
        trans.setApp(&p.app);
    }
    double now() const { return p.app.run->getAbsoluteTime(); }
    void advanceMs(double ms) { p.clock.advance(ms / 1000.0); }
};

TEST(CTrans, StartTimesTheRecordsDuration) {
    struct Case {
        int duration;
        int timed;
    } cases[] = {{250, 250}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration);
        Timed t(c.duration);
        ASSERT_TRUE(t.p.loaded);
        EXPECT_TRUE(t.trans.isCompleted()) << "a transition not started is complete";
        double start = t.now();
        t.trans.start(&t.data, nullptr, static_cast<CRenderToTexture*>(nullptr), nullptr, 0);
        EXPECT_EQ(t.trans.m_duration, c.timed);
        EXPECT_DOUBLE_EQ(t.trans.m_initTime, start);
        EXPECT_DOUBLE_EQ(t.trans.m_endTime, start + c.timed);
        EXPECT_TRUE(t.trans.m_running);
        EXPECT_EQ(t.trans.tType, 0);
        EXPECT_FALSE(t.trans.isCompleted());
        t.advanceMs(c.timed);
        EXPECT_TRUE(t.trans.isCompleted()) << "not complete at its end";
    }
}

TEST(CTrans, TimePositionFollowsTheClockUpToTheEnd) {
    Timed t(1000);
    ASSERT_TRUE(t.p.loaded);
    t.trans.start(&t.data, nullptr, static_cast<CRenderToTexture*>(nullptr), nullptr, 1);
    struct Step {
        double advance;
        int delta;
    } steps[] = {{0, 0}, {250, 250}, {500, 750}};
    for (const auto& s : steps) {
        t.advanceMs(s.advance);
        EXPECT_EQ(t.trans.getDeltaTime(), s.delta) << "after " << s.advance << " ms more";
        EXPECT_EQ(t.trans.getTimePos(), s.delta);
    }
    // Moved back to 400 ms in: 600 ms remain from the current time.
    t.trans.setTimePos(400);
    EXPECT_EQ(t.trans.getTimePos(), 400);
    EXPECT_DOUBLE_EQ(t.trans.m_endTime, t.trans.m_currentTime + 600);
    t.advanceMs(500);
    EXPECT_FALSE(t.trans.isCompleted());
    EXPECT_EQ(t.trans.getDeltaTime(), 900);
    // Past the end the position stays at the duration.
    t.advanceMs(5000);
    EXPECT_TRUE(t.trans.isCompleted());
    EXPECT_EQ(t.trans.getDeltaTime(), 1000);
    // A position beyond an int is kept within one.
    t.trans.setTimePos(1e12);
    EXPECT_EQ(t.trans.getTimePos(), 2147483647);
    // Not a number reads as 0, as every conversion of a double to an int.
    t.trans.setTimePos(std::nan(""));
    EXPECT_EQ(t.trans.getTimePos(), 0);
}

TEST(CTrans, StepDrawsNothingAndDescribesItself) {
    CTrans t;
    EXPECT_EQ(t.stepDraw(1), nullptr);
    EXPECT_EQ(t.stepDraw(2), nullptr);
    t.end();
    t.finish();
    EXPECT_EQ(t.description(), "Transition");
}

}  // namespace

}  // namespace graphics_CTrans_test
