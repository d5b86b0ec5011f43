/*
 * Spawns the shell as leader of a new process group, then polls it every 2 ms until it ends or the
 * deadline passes. Polling lets one thread watch both the child and the clock. Either way out of
 * the loop after a successful wait reaps the shell and fills in its usage.
 */
#include "support/ChildProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

int runCommand(const std::string& command, double limitSeconds, long* peakKiB) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of its own, so that the shell and what it started go
    // together.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Zero makes the group id equal the child's pid, which kill(-pid) below relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    char sh[] = "/bin/sh", dashC[] = "-c";
    // argv needs writable characters, so the command is copied.
    std::string text = command;
    char* argv[] = {sh, dashC, text.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/bin/sh", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start /bin/sh: " << std::strerror(spawned) << "\n  " << command;
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    int status = 0;
    // The shell's usage takes in that of the processes it waited for.
    struct rusage usage {};
    while (true) {
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        // An interrupted wait falls through to the deadline check and is tried again.
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            // Waits without WNOHANG, so the killed shell leaves no zombie.
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            if (peakKiB != nullptr) *peakKiB = usage.ru_maxrss;
            char limit[32];
            std::snprintf(limit, sizeof limit, "%g", limitSeconds);
            ADD_FAILURE() << "still running after " << limit << " s: killed\n  " << command;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (peakKiB != nullptr) *peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
