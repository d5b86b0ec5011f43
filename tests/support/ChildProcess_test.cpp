// The suite's way of running the build's programs: their exit status, and
// no wait without end for one that hangs.
#include "support/ChildProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

// True once the process is gone or a zombie, within a few seconds.
bool ends(pid_t pid) {
    for (int i = 0; i < 500; i++) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) return true;
        // The state follows the command name, which ends with the last ')'.
        size_t paren = text.rfind(')');
        if (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The limit kills the command's whole process group: what the shell left
// running in the background goes with it.
TEST(ChildProcess, WhatAKilledCommandStartedIsKilledToo) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dwzchildXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path pidFile = std::filesystem::path(tmpl) / "pid";
    EXPECT_NONFATAL_FAILURE(runCommand("sleep 1000 & echo $! >'" + pidFile.string() + "'; wait", 1),
                            "still running after 1 s: killed");
    pid_t grandchild = 0;
    std::ifstream(pidFile) >> grandchild;
    std::filesystem::remove_all(tmpl);
    ASSERT_GT(grandchild, 0) << "the command wrote no process id";
    if (!ends(grandchild)) {
        ADD_FAILURE() << "the command's background sleep (" << grandchild << ") still runs";
        kill(grandchild, SIGKILL);
    }
}

}  // namespace

}  // namespace support_ChildProcess_test
