// Collision masks: one mask/mask test at random offsets (plain and turned
// masks), one test of a mask against the background bitmap, and the cost of
// building a turned mask or finding it in an image's cache. Times are per test.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "graphics/CColMask.h"
#include "graphics/CImage.h"
#include "graphics/CMask.h"

namespace {

constexpr int kSide = 64;
constexpr int kOffsets = 4096;

// A 64 x 64 image holding an opaque disc, its corners transparent.
std::unique_ptr<CImage> discImage() {
    auto img = CImage::initWithWidth(kSide, kSide);
    for (int y = 0; y < kSide; y++)
        for (int x = 0; x < kSide; x++) {
            double dx = x - kSide / 2 + 0.5, dy = y - kSide / 2 + 0.5;
            if (dx * dx + dy * dy < kSide * kSide / 4.0) img->data[static_cast<size_t>(y * kSide + x) * 4 + 3] = 255;
        }
    return img;
}

struct Offset {
    int x, y;
};

// Offsets that make the bounding boxes overlap: the word loop always runs.
std::vector<Offset> offsets(int w, int h) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> dx(-w + 1, w - 1), dy(-h + 1, h - 1);
    std::vector<Offset> out(kOffsets);
    for (auto& o : out) o = {dx(rng), dy(rng)};
    return out;
}

void runMaskPairs(benchmark::State& state, const CMask& a, const CMask& b) {
    auto offs = offsets(a.width, a.height);
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Offset& o = offs[i++ & (kOffsets - 1)];
        hits += a.testMask(0, 100, 100, b, 0, 100 + o.x, 100 + o.y);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

void BM_MaskMaskRandomOffsets(benchmark::State& state) {
    auto img = discImage();
    auto m = img->getMask(0);
    runMaskPairs(state, *m, *m);
}
BENCHMARK(BM_MaskMaskRandomOffsets);

void BM_MaskMaskTurnedRandomOffsets(benchmark::State& state) {
    auto img = discImage();
    auto a = img->getMask(0, 30, 1.5, 1.5);
    auto b = img->getMask(0, 75, 1, 1);
    runMaskPairs(state, *a, *b);
}
BENCHMARK(BM_MaskMaskTurnedRandomOffsets);

void BM_MaskAgainstBackground(benchmark::State& state) {
    // A 640 x 480 frame with its margins, a floor and scattered blocks.
    auto cm = CColMask::create(-64, -16, 704, 496, 3);
    cm->fillRectangle(0, 440, 640, 480, 1);
    std::mt19937 rng(7);
    for (int i = 0; i < 60; i++) {
        int x = std::uniform_int_distribution<int>(0, 600)(rng), y = std::uniform_int_distribution<int>(0, 400)(rng);
        cm->fillRectangle(x, y, x + 24, y + 24, 1);
    }
    auto img = discImage();
    auto m = img->getMask(0);
    std::uniform_int_distribution<int> px(-32, 640), py(-32, 480);
    std::vector<Offset> at(kOffsets);
    for (auto& o : at) o = {px(rng), py(rng)};
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Offset& o = at[i++ & (kOffsets - 1)];
        hits += cm->testMask(*m, 0, o.x, o.y, 0);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MaskAgainstBackground);

void BM_BuildTurnedMask(benchmark::State& state) {
    auto img = discImage();
    auto m = img->getMask(0);
    float angle = 0;
    for (auto _ : state) {
        CMask turned;
        angle = std::fmod(angle + 7.3f, 360.f);
        turned.createRotatedMask(*m, angle, 1, 1);
        benchmark::DoNotOptimize(turned.mask.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildTurnedMask);

void BM_TurnedMaskFromCache(benchmark::State& state) {
    auto img = discImage();
    for (int a = 0; a < 10; a++) img->getMask(0, static_cast<float>(a * 30), 1, 1);
    int a = 0;
    for (auto _ : state) {
        auto m = img->getMask(0, static_cast<float>(a * 30), 1, 1);
        benchmark::DoNotOptimize(m.get());
        a = (a + 1) % 10;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TurnedMaskFromCache);

}  // namespace
