#pragma once
// Runs a program of the build (the player, the runner) as a shell command,
// as std::system does, but never waits without end: a command still running
// after the limit is killed with every process it started, and the test
// fails, saying so.
#include <string>

// Far beyond what any command of the suite takes, even under the sanitizers
// on a loaded machine, and well inside the time CTest gives a shard.
constexpr double kCommandLimitSeconds = 60;

// The command's exit status; -1 when it did not exit by itself (killed at
// the limit, or by a signal). peakKiB, when given, receives the largest
// resident size in KiB that the shell or a process it waited for reached.
int runCommand(const std::string& command, double limitSeconds = kCommandLimitSeconds, long* peakKiB = nullptr);
