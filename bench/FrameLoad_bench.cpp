// Loading a frame that needs many images: the frame's sub-chunks, its object
// info and the image headers, then the first need of every image's pixels;
// next to it, inflating the same compressed bytes with zlib alone.
#include <benchmark/benchmark.h>
#include <zlib.h>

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

void loadFrame(benchmark::State& state, bool pixels) {
    const Fixture& fx = fixture();
    for (auto _ : state) {
        auto reader = CFile::initWithBytes(fx.bytes.data(), fx.bytes.size());
        CRunApp app;
        app.initWithFile(reader.get());
        if (!app.load()) state.SkipWithError("load failed");
        CRunFrame frame(&app);
        if (!frame.loadFullFrame(0)) state.SkipWithError("frame load failed");
        if (app.imageBank->nImages != kImages) state.SkipWithError("images not loaded");
        if (pixels) {
            for (int i = 0; i < app.imageBank->nImages; i++) app.imageBank->getImageFromIndex(i)->reload();
        }
        benchmark::DoNotOptimize(app.imageBank->getImageFromIndex(kImages - 1));
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}

void BM_LoadFrameHeaders(benchmark::State& state) { loadFrame(state, false); }
void BM_LoadFrameAndPixels(benchmark::State& state) { loadFrame(state, true); }

void BM_InflateSameBytes(benchmark::State& state) {
    const Fixture& fx = fixture();
    std::vector<uint8_t> out(kSide * kSide * 4 + 1);
    for (auto _ : state) {
        for (const auto& c : fx.compressed) {
            uLongf n = out.size();
            uncompress(out.data(), &n, c.data(), c.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}
}  // namespace

BENCHMARK(BM_LoadFrameHeaders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFrameAndPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateSameBytes)->Unit(benchmark::kMillisecond);
