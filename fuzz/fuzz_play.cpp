// Feeds arbitrary bytes to the player as a data file and plays what loads for
// a few ticks on a hand-driven clock with the headless GL context, as the
// runner does: the frame runtime, the events and the drawing are fuzzed too.
// The drawing goes through the whole renderer and every GL call it makes is
// checked by the driver; the driver only skips filling in the pixels (see
// LLVMFuzzerInitialize).
#include <GLES2/gl2.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzDefaults.h"
#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "extensions/QxArrayData.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "platform/CRunView.h"
#include "services/Log.h"

namespace {
constexpr int kTicks = 8;

bool linked(const CShader* shader) {
    GLint status = GL_FALSE;
    if (shader != nullptr && shader->program != 0) glGetProgramiv(shader->program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// A crash or a timeout ends the run at once, with no destructor: a child
// process removes the folder when the end of a pipe that only this process
// holds closes, however this process ends. The child leaves the process
// group, which a harness may kill together.
void removeWhenThisProcessEnds(const char* folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        close(ends[1]);
        char byte;
        while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
        }
        char rm[] = "rm", rf[] = "-rf", end[] = "--";
        char* argv[] = {rm, rf, end, const_cast<char*>(folder), nullptr};
        execv("/bin/rm", argv);
        _exit(1);
    }
    close(ends[0]);
    if (child < 0) close(ends[1]);
    // Otherwise ends[1] stays open as long as this process lives.
}

struct Process {
    std::unique_ptr<GLContext> gl;
    // One renderer for the whole run, reset for each input: building one
    // (its shaders above all) costs more than playing most inputs.
    std::unique_ptr<CRenderer> renderer;
    std::string documents;

    Process() {
        // Games may save files: into a folder of this run only. Made before
        // the GL driver starts its threads, so that the child forked here is
        // a copy of this thread alone.
        char folder[] = "/tmp/dwz_fuzz_play_XXXXXX";
        if (mkdtemp(folder) != nullptr) {
            documents = folder;
            removeWhenThisProcessEnds(folder);
        }
        setLogSink([](const std::string&) {});
        std::string error;
        gl = createHeadlessGLContext(256, 256, &error);
        if (!gl) {
            std::fprintf(stderr, "fuzz_play: no headless GL context (%s)\n", error.c_str());
            std::abort();
        }
        renderer = renderer_construct(gl.get(), 256, 256);
        // Without its shaders every draw fails in GL: nothing is drawn, and
        // the error left behind makes each reset fail into a new renderer.
        for (CShader* s : {renderer->defaultShader.get(), renderer->gradientShader.get(), renderer->effectsShader.get(),
                           renderer->textureShader.get(), renderer->bitwiseShader.get()})
            if (!linked(s)) {
                std::fprintf(stderr, "fuzz_play: the renderer's shaders did not build (missing %s?)\n",
                             CShader::bundlePath().c_str());
                std::abort();
            }
    }
    ~Process() {
        renderer.reset();
        std::error_code ec;
        if (!documents.empty()) std::filesystem::remove_all(documents, ec);
    }
};

Process* process = nullptr;
}  // namespace

// Freed memory waits 16 MB of later frees before it is used again (an input
// frees about 4 MB), not the default 256 MB: each allocation then reuses
// memory already mapped instead of faulting in fresh zeroed pages, a large
// share of an input's time. A use after free within the last few inputs is
// still caught. ASAN_OPTIONS in the environment overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::addDefaultFlags(argc, argv, 2048);
    // An array's elements are bound by the machine's memory, far above the
    // allocation limit just set: a definition's sizes must stay below it.
    QxArrayData::setMemoryLimit(uint64_t(32) << 20);
    // The software rasteriser draws on this thread: an input's few small
    // draws cost less than handing each to worker threads and waiting for
    // them, and the run does not depend on how they are scheduled.
    setenv("LP_NUM_THREADS", "0", 0);
    // The player never reads its pixels back: the rasteriser skips shading
    // them. Every GL call is still checked, its errors raised, its vertices
    // set up and binned; only the pixels are not filled in (LP_NO_RAST=false
    // in the environment fills them). Filling them cost more than the rest of
    // an input.
    setenv("LP_NO_RAST", "true", 0);
    // Images are decoded on this thread: starting decoding threads for each
    // input costs more than its few images, as above.
    CImageBank::decodeThreadCount = 1;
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
        // The rasteriser keeps a frame's binned draws until it is finished:
        // finishing here frees them within this input, so that the leak
        // check sees as many frees as allocations.
        glFinish();
    }
    app.reset();
    CRunApp::setRunApp(nullptr);
    memory.check();
    return 0;
}
