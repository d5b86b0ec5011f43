// Collision handling of the frame runtime on loaded frames: one step's
// handling (play area, background and other objects) among 10,000 actives
// on a frame of obstacle backdrops, nanoseconds per call; and n actives
// each tested against the n actives of another object, per tick, with the
// object grid and without.
// Allocations are counted through the program's counting allocator (in
// FrameLoop_bench.cpp): there should be none once the frame runs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <random>
#include <vector>

#include "CountingAllocator.h"
#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Frames.h"
#include "dwzwriter/ObjectInfos.h"
#include "host/Clock.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {

constexpr int kSide = 4000;

// Obstacle backdrops on a grid over layer 0, then the actives of each
// object info at seeded random places.
std::vector<uint8_t> collisionFrame(const std::vector<int>& counts) {
    dwzw::Application a;
    int16_t small = a.addImage(dwzw::solidImage(16, 16, 0xFF0000FF));
    int16_t block = a.addImage(dwzw::solidImage(64, 64, 0x0000FFFF));
    int16_t wall = a.add(dwzw::Backdrop{.name = "Wall", .image = block, .obstacle = 1});
    dwzw::Frame f;
    f.width = kSide;
    f.height = kSide;
    int total = 0;
    for (int n : counts) total += n;
    f.events = dwzw::emptyEventChunk(static_cast<int16_t>(total + 100));
    int backdrops = 0;
    for (int y = 0; y < kSide; y += 400)
        for (int x = 0; x < kSide; x += 400, backdrops++) f.objects.push_back({.oi = wall, .x = x + 100, .y = y + 100});
    f.layers = {dwzw::Layer{.nBkdLOs = backdrops}};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> place(0, kSide - 16);
    for (size_t k = 0; k < counts.size(); k++) {
        int16_t oi = a.add(dwzw::Active{.name = "Active" + std::to_string(k), .images = {small}});
        for (int i = 0; i < counts[k]; i++) f.objects.push_back({.oi = oi, .x = place(rng), .y = place(rng)});
    }
    a.frames.push_back(f);
    return a.write();
}

struct Played {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    std::unique_ptr<CRunApp> app = std::make_unique<CRunApp>();
    ManualClock clock{1.0};
    CRun* run = nullptr;

    explicit Played(std::vector<uint8_t> b) : bytes(std::move(b)) {
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        app->initWithFile(reader.get());
        if (!app->load()) return;
        app->setClock(&clock);
        app->startApplication();
        app->playApplication(false);
        app->playApplication(false);
        run = app->run.get();
    }
    ~Played() {
        if (run != nullptr) app->endApplication();
    }
    // The objects of the k-th active object info, and that info's index.
    std::vector<CObject*> objectsOf(int k, int& index) const {
        std::vector<CObject*> out;
        index = -1;
        int seen = -1;
        for (size_t i = 0; i < run->rhOiList.size(); i++) {
            CObjInfo* oil = run->rhOiList[i].get();
            if (oil == nullptr || oil->oilType != 2 || ++seen != k) continue;
            index = static_cast<int>(i);
            for (int n = oil->oilObject; n >= 0;) {
                CObject* o = run->objectAt(n);
                if (o == nullptr) break;
                out.push_back(o);
                n = o->hoNumNext;
            }
        }
        return out;
    }
};

// The limit flags and collision list the events would give: collisions of
// the objects of info `from` with those of info `with`.
void askForCollisions(Played& p, const std::vector<CObject*>& objects, int with, int flags) {
    CObjInfo* oil = objects.empty() ? nullptr : objects[0]->hoOiList;
    if (oil == nullptr) return;
    CObjInfo* other = p.run->rhOiList[static_cast<size_t>(with)].get();
    oil->oilColList = {other->oilOi, static_cast<int16_t>(with), -1, -1};
    for (CObject* o : objects) o->hoLimitFlags = static_cast<int16_t>(flags);
}

// Seconds per iteration, shown with its SI prefix ("n" is ns).
benchmark::Counter perIteration(benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(state.iterations()),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HandleCollisions10000Actives(benchmark::State& state) {
    Played p(collisionFrame({10000}));
    int index;
    std::vector<CObject*> objects = p.run != nullptr ? p.objectsOf(0, index) : std::vector<CObject*>{};
    if (objects.size() != 10000) {
        state.SkipWithError("the frame does not hold its objects");
        return;
    }
    askForCollisions(p, objects, index, 0x400 | 0x200 | 0x80);
    size_t i = 0;
    long hits = 0;
    for (int warm = 0; warm < 100; warm++) hits += p.run->newHandle_Collisions(objects[i++ % objects.size()]);
    long before = allocationCount();
    for (auto _ : state) {
        hits += p.run->newHandle_Collisions(objects[i++ % objects.size()]);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["per_call"] = perIteration(state);
    state.counters["allocations"] = static_cast<double>(allocationCount() - before);
}
BENCHMARK(BM_HandleCollisions10000Actives)->Unit(benchmark::kMicrosecond);

// n actives each tested against the n actives of another object info, per
// tick, each stepping before its test; through the object grid (argument 1) or the walk over every object of
// the tested info (argument 0), side by side in one run.
void BM_CollisionsNAgainstNPerTick(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Played p(collisionFrame({n, n}));
    int movers, targets;
    std::vector<CObject*> moving = p.run != nullptr ? p.objectsOf(0, movers) : std::vector<CObject*>{};
    std::vector<CObject*> others = p.run != nullptr ? p.objectsOf(1, targets) : std::vector<CObject*>{};
    if (moving.size() != static_cast<size_t>(n) || others.size() != static_cast<size_t>(n)) {
        state.SkipWithError("the frame does not hold its objects");
        return;
    }
    p.run->rhUseObjectGrid = state.range(1) != 0;
    askForCollisions(p, moving, targets, 0x80);
    long met = 0;
    for (CObject* o : moving) met += p.run->newHandle_Collisions(o);
    long before = allocationCount();
    int step = 3;
    for (auto _ : state) {
        // Each mover steps and is tested, as a movement does.
        step = -step;
        for (CObject* o : moving) {
            o->hoX += step;
            met += p.run->newHandle_Collisions(o);
        }
    }
    benchmark::DoNotOptimize(met);
    state.counters["per_tick"] = perIteration(state);
    state.counters["allocations"] = static_cast<double>(allocationCount() - before);
}
BENCHMARK(BM_CollisionsNAgainstNPerTick)
    ->ArgNames({"n", "grid"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
