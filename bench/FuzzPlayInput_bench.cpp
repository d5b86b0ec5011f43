// One input of the playing fuzz target, in a Release build: the default game
// (one of the target's seeds) read from its bytes, shown in a view that
// borrows the one renderer of the run, played for the target's eight ticks
// and torn down, with the driver's work finished. The shaders are built once,
// as in the target. Images are decoded on the calling thread, as there.
// Argument 1 has the driver skip filling in pixels, as the target asks it to;
// argument 0 fills them.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "dwzwriter/DefaultGame.h"
#include "graphics/CRenderer.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "platform/CRunView.h"
#include "services/CFile.h"
#include "services/Log.h"

namespace {
constexpr int kTicks = 8;

// Returns false when the game did not load.
bool playOnce(const std::vector<uint8_t>& bytes, GLContext* gl, CRenderer* renderer, int* ticks) {
    auto reader = CFile::initWithBytes(bytes.data(), bytes.size());
    auto app = std::make_unique<CRunApp>();
    app->initWithFile(reader.get());
    CRunApp::setRunApp(app.get());
    bool loaded = app->load() && gl->makeCurrent();
    if (loaded) {
        ManualClock clock(1.0);
        app->setClock(&clock);
        auto view = std::make_unique<CRunView>(app.get(), gl, renderer);
        view->initApplication();
        bool running = true;
        for (int tick = 1; tick <= kTicks && running; tick++) {
            clock.advance(1.0 / view->frameRate());
            running = view->timerEntry();
            ++*ticks;
        }
        if (running) app->endApplication();
        view.reset();
        glFinish();
    }
    app.reset();
    CRunApp::setRunApp(nullptr);
    return loaded;
}

void BM_FuzzPlayInput(benchmark::State& state) {
    LogSink previous = setLogSink([](const std::string&) {});
    std::string error;
    // The driver reads it when the context is made.
    if (state.range(0) != 0) setenv("LP_NO_RAST", "true", 1);
    std::unique_ptr<GLContext> gl = createHeadlessGLContext(256, 256, &error);
    unsetenv("LP_NO_RAST");
    if (!gl) {
        setLogSink(previous);
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = renderer_construct(gl.get(), 256, 256);
    const std::vector<uint8_t> bytes = dwzw::defaultGame().write();
    const unsigned threads = CImageBank::decodeThreadCount;
    CImageBank::decodeThreadCount = 1;
    int ticks = 0;
    // The first input builds what later ones reuse (the driver's compiled
    // shader variants, glyph caches): it is not what the run costs.
    if (!playOnce(bytes, gl.get(), renderer.get(), &ticks)) state.SkipWithError("the default game did not load");
    ticks = 0;
    for (auto _ : state) playOnce(bytes, gl.get(), renderer.get(), &ticks);
    CImageBank::decodeThreadCount = threads;
    state.counters["ticks_per_input"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
    state.counters["inputs"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    renderer.reset();
    setLogSink(previous);
}
BENCHMARK(BM_FuzzPlayInput)->ArgName("no_pixels")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
