// Only the host layer may include SDL or EGL, or read the clocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(Layering, OnlyHostIncludesPlatformHeadersOrReadsClocks) {
    const fs::path src = fs::path(DWZ_SOURCE_DIR) / "src";
    const std::regex platform(R"(#\s*include\s*[<"](SDL|SDL2/|EGL/))");
    const std::regex clock(R"(steady_clock|system_clock|high_resolution_clock|gettimeofday|clock_gettime|\btime\s*\()");
    std::vector<std::string> offenders;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), src);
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
    EXPECT_TRUE(offenders.empty()) << [&] {
        std::string s;
        for (const auto& o : offenders) s += o + "\n";
        return s;
    }();
}
