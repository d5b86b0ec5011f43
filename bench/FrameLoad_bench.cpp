// Loading a frame that needs many images: the frame's sub-chunks, its object
// info and the image headers, then the first need of every image's pixels.
// The load with pixels also times zlib inflating the same compressed bytes in
// the same run and prints the ratio (vs_zlib), on one thread and on every
// core (threads:0); the aim is at most 0.25 on 8 cores.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <vector>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "dwzwriter/DwzWriter.h"
#include "graphics/CImage.h"
#include "services/CFile.h"

namespace {
constexpr int kImages = 1000;
constexpr int kSide = 64;

struct Fixture {
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> compressed;  // the pixels of each record

    Fixture() {
        dwzw::Application a;
        std::vector<int16_t> frames;
        uint32_t seed = 12345;
        for (int i = 0; i < kImages; i++) {
            dwzw::ImageRecord r;
            r.handle = static_cast<int16_t>(i);
            r.width = r.height = kSide;
            r.rgba.resize(kSide * kSide * 4);
            // Smooth shapes with some noise: about what game art compresses to.
            for (int p = 0; p < kSide * kSide; p++) {
                seed = seed * 1103515245 + 12345;
                int x = p % kSide, y = p / kSide;
                r.rgba[p * 4 + 0] = static_cast<uint8_t>(x * 4 + i);
                r.rgba[p * 4 + 1] = static_cast<uint8_t>(y * 4);
                r.rgba[p * 4 + 2] = static_cast<uint8_t>((seed >> 16) & 0x0F);
                r.rgba[p * 4 + 3] = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? 255 : 0;
            }
            compressed.push_back(dwzw::zlibCompress(dwzw::encodeImagePixels(r.rgba, kSide, kSide, 0)));
            frames.push_back(a.addImage(r));
        }
        int16_t oi = a.add(dwzw::Active{.images = frames, .visible = false, .oeFlags = dwzw::oe::animations});
        a.frames.push_back({.objects = {{.oi = oi, .x = 10, .y = 10}}});
        bytes = a.write();
    }
};

const Fixture& fixture() {
    static Fixture f;
    return f;
}

// One whole frame load; with pixels, every image's pixels are inflated too.
void loadOnce(benchmark::State& state, const Fixture& fx, bool pixels) {
    auto reader = CFile::initWithBytes(fx.bytes.data(), fx.bytes.size());
    CRunApp app;
    app.initWithFile(reader.get());
    if (!app.load()) state.SkipWithError("load failed");
    CRunFrame frame(&app);
    if (!frame.loadFullFrame(0)) state.SkipWithError("frame load failed");
    if (app.imageBank->nImages != kImages) state.SkipWithError("images not loaded");
    if (pixels) {
        for (int i = 0; i < app.imageBank->nImages; i++) {
            CImage* image = app.imageBank->getImageFromIndex(i);
            image->reload();
            if (image->dataLength == 0) state.SkipWithError("pixels not inflated");
        }
    }
    benchmark::DoNotOptimize(app.imageBank->getImageFromIndex(kImages - 1));
}

// zlib's one-call inflate of the same records into one buffer.
void zlibOnce(const Fixture& fx, std::vector<uint8_t>& out) {
    for (const auto& c : fx.compressed) {
        uLongf n = out.size();
        uncompress(out.data(), &n, c.data(), c.size());
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_LoadFrameHeaders(benchmark::State& state) {
    const Fixture& fx = fixture();
    for (auto _ : state) loadOnce(state, fx, false);
    state.SetItemsProcessed(state.iterations() * kImages);
}

void BM_LoadFrameAndPixels(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CImageBank::decodeThreadCount = static_cast<unsigned>(state.range(0));
    const Fixture& fx = fixture();
    std::vector<uint8_t> out(kSide * kSide * 4 + 1);
    double load = 0, zlib = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        loadOnce(state, fx, true);
        auto t1 = Clock::now();
        zlibOnce(fx, out);
        auto t2 = Clock::now();
        double l = std::chrono::duration<double>(t1 - t0).count();
        load += l;
        zlib += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(l);
    }
    state.SetItemsProcessed(state.iterations() * kImages);
    state.counters["zlib_ms"] = benchmark::Counter(zlib * 1000 / static_cast<double>(state.iterations()));
    state.counters["vs_zlib"] = benchmark::Counter(zlib > 0 ? load / zlib : 0);
    CImageBank::decodeThreadCount = 0;
}

void BM_InflateSameBytes(benchmark::State& state) {
    const Fixture& fx = fixture();
    std::vector<uint8_t> out(kSide * kSide * 4 + 1);
    for (auto _ : state) zlibOnce(fx, out);
    state.SetItemsProcessed(state.iterations() * kImages);
}
}  // namespace

BENCHMARK(BM_LoadFrameHeaders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFrameAndPixels)->ArgName("threads")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateSameBytes)->Unit(benchmark::kMillisecond);
