// Setting positions from the events: a frame of 1,000 actives and one
// always-true event whose two actions set every active's X and Y to a value
// computed from its own position. Reported as nanoseconds per object per
// action, and the allocations the event makes per tick (none expected).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CountingAllocator.h"
#include "StartedGame.h"
#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"
#include "events/CEventProgram.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {
constexpr int kObjects = 1000;
constexpr int kActions = 2;

std::vector<uint8_t> settingFrame() {
    using namespace dwzw;
    Application a;
    int16_t image = a.addImage(solidImage(8, 8, 0x2060A0FF));
    int16_t oi = a.add(Active{.name = "Dot", .images = {image}});
    EventProgram p;
    p.maxObjects = kObjects + 100;
    p.nConditions.fill(40);
    Event always = condition(-1, -1);
    always.flags = 0x20;
    // X = (X + 3) mod 1900 and Y = (Y + 1) mod 1900: a new place every tick.
    p.groups.push_back(
        {.conditions = {always},
         .actions = {action(2, 2, oi, {expression({object(2, 11, oi), op(2), num(3), op(10), num(1900)})}),
                     action(2, 3, oi, {expression({object(2, 1, oi), op(2), num(1), op(10), num(1900)})})}});
    Frame f{.width = 2000, .height = 2000};
    for (int i = 0; i < kObjects; i++) f.objects.push_back({.oi = oi, .x = (i % 40) * 45, .y = (i / 40) * 45});
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a.write();
}

void BM_SetComputedPositionPerObject(benchmark::State& state) {
    StartedGame game(settingFrame(), 2);
    if (!game.ok) {
        state.SkipWithError("the data file did not load");
        return;
    }
    std::unique_ptr<CRunApp>& app = game.app;
    CEventProgram* prog = app->events.get();
    if (!app->run || app->run->rhNObjects != kObjects || prog->rhEventAlways == nullptr) {
        state.SkipWithError("the frame does not hold its objects and events");
        return;
    }
    CObject* first = app->run->objectAt(0);
    const int x0 = first != nullptr ? first->hoX : -1;
    // The event alone, as the frame loop runs its always list.
    prog->computeEventList(prog->rhEventAlways, nullptr);
    if (first == nullptr || first->hoX != (x0 + 3) % 1900) {
        state.SkipWithError("the event did not set the objects' positions");
        return;
    }
    const long before = allocationCount();
    for (auto _ : state) prog->computeEventList(prog->rhEventAlways, nullptr);
    const double ticks = static_cast<double>(state.iterations());
    state.counters["per_object_action"] = benchmark::Counter(static_cast<double>(kObjects) * kActions * ticks,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_tick"] = static_cast<double>(allocationCount() - before) / ticks;
    app->endApplication();
}
BENCHMARK(BM_SetComputedPositionPerObject)->Unit(benchmark::kMicrosecond);
}  // namespace
