// Only the host layer may include SDL or EGL, or read the clocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "BuildPaths.h"

namespace host_Layering_test {

namespace fs = std::filesystem;

// Reads each regular file under src, apart from the host folder, line by line and searches the raw
// text, so a match inside a comment or a string counts too. Hits are collected with path, line
// number and text, so one run lists them all.
TEST(Layering, OnlyHostIncludesPlatformHeadersOrReadsClocks) {
    const fs::path src = fs::path(DWZ_SOURCE_DIR) / "src";
    const std::regex platform(R"(#\s*include\s*[<"](SDL|SDL2/|EGL/))");
    // The word boundary lets runtime( pass, while time( and std::time( match.
    const std::regex clock(R"(steady_clock|system_clock|high_resolution_clock|gettimeofday|clock_gettime|\btime\s*\()");
    std::vector<std::string> offenders;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), src);
        // The first part of the relative path decides: host/Clock.h starts with host and is
        // skipped.
        if (*rel.begin() == "host") continue;
        std::ifstream in(entry.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            n++;
            if (std::regex_search(line, platform) || std::regex_search(line, clock))
                offenders.push_back(rel.string() + ":" + std::to_string(n) + ": " + line);
        }
    }
    // The list is put together only when the check fails, since the streamed message is not
    // evaluated otherwise.
    EXPECT_TRUE(offenders.empty()) << [&] {
        std::string s;
        for (const auto& o : offenders) s += o + "\n";
        return s;
    }();
}

// The lower folders include nothing from above them.
TEST(Layering, ServicesAndHostIncludeNothingAboveThem) {
    struct Rule {
        const char* folder;
        std::vector<std::string> allowed;  // include paths from src/
    };
    // The data reader makes the font records it reads (readLogFont).
    const std::vector<Rule> rules = {{"services", {"services/", "graphics/CFontInfo.h"}}, {"host", {"host/"}}};
    const fs::path src = fs::path(DWZ_SOURCE_DIR) / "src";
    // Only quoted includes are captured, so headers in angle brackets are not held against either
    // folder.
    const std::regex ours(R"(#\s*include\s*"([^"]+)\")");
    std::vector<std::string> offenders;
    for (const Rule& rule : rules) {
        for (const auto& entry : fs::recursive_directory_iterator(src / rule.folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                n++;
                std::smatch m;
                if (!std::regex_search(line, m, ours)) continue;
                bool ok = false;
                // The prefix can match only at the start of the path: services/X.h passes for
                // services/, while platform/services/X.h does not.
                for (const auto& prefix : rule.allowed) ok = ok || m[1].str().rfind(prefix, 0) == 0;
                if (!ok)
                    offenders.push_back(fs::relative(entry.path(), src).string() + ":" + std::to_string(n) + ": " +
                                        line);
            }
        }
    }
    EXPECT_TRUE(offenders.empty()) << [&] {
        std::string s;
        for (const auto& o : offenders) s += o + "\n";
        return s;
    }();
}

}  // namespace host_Layering_test
