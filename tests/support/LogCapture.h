#pragma once
// Collects the log lines written while it lives, and puts the previous sink back.
#include <string>
#include <vector>

#include "services/Log.h"

struct LogCapture {
    LogCapture() {
        previous = setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
    LogSink previous;
};
