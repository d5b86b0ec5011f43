// The suite's way of running the build's programs: their exit status, and
// no wait without end for one that hangs.
#include "support/ChildProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

namespace support_ChildProcess_test {

namespace {

TEST(ChildProcess, AnswersTheExitStatus) {
    EXPECT_EQ(runCommand("true"), 0);
    EXPECT_EQ(runCommand("exit 3"), 3);
    EXPECT_EQ(runCommand("kill -9 $$"), -1) << "killed by a signal";
}

// A command that outlives its limit is killed, with what it started, and
// the test fails saying so, long before the command would have ended.
TEST(ChildProcess, ACommandThatOutlivesItsLimitIsKilledAndFailsTheTest) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    EXPECT_NONFATAL_FAILURE(status = runCommand("sleep 30 & wait", 0.2), "still running after 0.2 s: killed");
    EXPECT_EQ(status, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace

}  // namespace support_ChildProcess_test
