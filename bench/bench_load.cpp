// Time to map a large data file and read its top level. The frames and banks
// are not read at load, so the time must not grow with their size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"

namespace {

std::string largeFile() {
    static std::string path = [] {
        std::string p = "/tmp/dwz_bench_large_" + std::to_string(getpid()) + ".dwz";
        dwzw::Application a;
        a.globalStrings.assign(1000, "a global string");
        a.globalValues.assign(1000, 42);
        // 200 frames of 200 KB each: 40 MB that load only walks past.
        dwzw::Frame frame{.rawSubChunks = std::vector<dwzw::RawChunk>{
                              {dwzw::chunk::frameHeader, 0, std::vector<uint8_t>(200 * 1024, 7)}}};
        a.frames.assign(200, frame);
        a.writeFile(p);
        std::atexit([] { std::remove(path.c_str()); });
        return p;
    }();
    return path;
}

void BM_LoadLargeFile(benchmark::State& state) {
    std::string path = largeFile();
    for (auto _ : state) {
        CRunApp app;
        app.initWithPath(path);
        bool ok = app.load();
        benchmark::DoNotOptimize(ok);
        if (!ok || app.frameMaxIndex != 200) state.SkipWithError("load failed");
    }
    state.counters["file_MB"] = static_cast<double>(CFile::initWithMemoryMappedFile(path)->length()) / 1e6;
}
BENCHMARK(BM_LoadLargeFile)->Unit(benchmark::kMicrosecond);

}  // namespace
