// Feeds arbitrary bytes to the player as a data file and plays what loads for
// a few ticks on a hand-driven clock with the headless GL context, as the
// runner does: the frame runtime, the events and the drawing are fuzzed too.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzDefaults.h"
#include "application/CRunApp.h"
#include "graphics/CRenderer.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "platform/CRunView.h"
#include "services/Log.h"

namespace {
constexpr int kTicks = 8;

struct Process {
    std::unique_ptr<GLContext> gl;
    // One renderer for the whole run, reset for each input: building one
    // (its shaders above all) costs more than playing most inputs.
    std::unique_ptr<CRenderer> renderer;
    std::string documents;

    Process() {
        setLogSink([](const std::string&) {});
        std::string error;
        gl = createHeadlessGLContext(256, 256, &error);
        if (!gl) {
            std::fprintf(stderr, "fuzz_play: no headless GL context (%s)\n", error.c_str());
            std::abort();
        }
        renderer = renderer_construct(gl.get(), 256, 256);
        // Games may save files: into a folder of this run only.
        char folder[] = "/tmp/dwz_fuzz_play_XXXXXX";
        if (mkdtemp(folder) != nullptr) documents = folder;
    }
    ~Process() {
        renderer.reset();
        std::error_code ec;
        if (!documents.empty()) std::filesystem::remove_all(documents, ec);
    }
};

Process* process = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::addDefaultFlags(argc, argv, 2048);
    // The software rasteriser draws on this thread: an input's few small
    // draws cost less than handing each to worker threads and waiting for
    // them, and the run does not depend on how they are scheduled.
    setenv("LP_NUM_THREADS", "0", 0);
    // The GL context is made once, before the first input is measured.
    static Process made;
    process = &made;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputMemory memory(128);
    auto reader = CFile::initWithBytes(data, size);
    auto app = std::make_unique<CRunApp>();
    app->initWithFile(reader.get());
    CRunApp::setRunApp(app.get());
    if (!process->documents.empty()) app->setDocumentsFolder(process->documents);
    if (app->load() && process->gl->makeCurrent()) {
        ManualClock clock(1.0);
        app->setClock(&clock);
        auto view = std::make_unique<CRunView>(app.get(), process->gl.get(), process->renderer.get());
        view->initApplication();
        bool running = true;
        for (int tick = 1; tick <= kTicks && running; tick++) {
            clock.advance(1.0 / view->frameRate());
            running = view->timerEntry();
        }
        if (running) app->endApplication();
        view.reset();
    }
    app.reset();
    CRunApp::setRunApp(nullptr);
    memory.check();
    return 0;
}
