// Fast loops: a loop of 1,000 iterations started every tick, whose on-loop
// group adds the loop index to a global value; run through the groups found
// by assembly, and through the global on-loop event (an OR group).
// Nanoseconds per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "StartedGame.h"
#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"
#include "host/Clock.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

namespace {
constexpr int kIterations = 1000;

// Builds the game in memory with two groups: one starts loop "L" on every tick, the other holds
// the work done on each pass. Only the second group's conditions depend on orGroup.
std::vector<uint8_t> loopGame(bool orGroup) {
    using namespace dwzw;
    Application a;
    a.globalValues = {0};
    EventProgram p;
    p.nConditions.fill(40);
    Event always = condition(-1, -1);
    always.flags = 0x20;
    p.groups.push_back({.conditions = {always},
                        .actions = {action(-1, 14, 0, {expression({str("L")}), expression({num(kIterations)})})}});
    const Event onL = condition(-1, -16, 0, {expression({str("L")})});
    const Event onM = condition(-1, -16, 0, {expression({str("M")})});
    // Nothing starts a loop named "M", so the second alternative adds no passes. It is there to
    // make this an OR group, leaving both variants with the same work to compare.
    const std::vector<Event> onLoop = orGroup ? std::vector<Event>{onL, orMarker(), onM} : std::vector<Event>{onL};
    p.groups.push_back(
        {.conditions = onLoop,
         .actions = {
             action(-1, 5, 0, {expression({num(1)}, 0, 59), expression({token(code(-1, 46)), str("L"), close()})})}});
    Frame f;
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a.write();
}

void BM_FastLoop(benchmark::State& state) {
    // Argument 0 plays the plain group and argument 1 the OR group.
    StartedGame game(loopGame(state.range(0) != 0), 2);
    if (!game.ok) {
        state.SkipWithError("the data file did not load");
        return;
    }
    std::unique_ptr<CRunApp>& app = game.app;
    ManualClock& clock = game.clock;
    for (auto _ : state) {
        // The clock is a manual one, so the benchmark moves it by a sixtieth of a second before
        // each tick.
        clock.advance(1.0 / 60);
        app->playApplication(false);
    }
    // One benchmark iteration is a whole tick, so the time is divided by 1,000 passes as well: a
    // tick of 50 microseconds shows as 50 ns. The rest of the tick's cost is included in that
    // figure.
    state.counters["per_iteration"] =
        benchmark::Counter(static_cast<double>(kIterations) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    app->endApplication();
}
BENCHMARK(BM_FastLoop)->Arg(0)->Arg(1)->ArgNames({"through_global_event"})->Unit(benchmark::kMicrosecond);
}  // namespace
