#pragma once
// One way out for the system's log lines. They go to standard error unless a
// sink is installed (tests capture lines through it).
#include <functional>
#include <string>

// printf-style; "%@" in the system's messages is written as "%s" with the
// value's description.
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string&)>;
// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);
