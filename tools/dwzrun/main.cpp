// dwzrun: plays a data file headless for a number of ticks on a clock moved
// by hand, applies an input script and writes a JSON Lines trace (test
// support).
//
//   dwzrun FILE --ticks N [--input SCRIPT] [--trace OUT.jsonl] [--png OUT.png] [--documents DIR]
//
// Exit status: 0 when it ran, 1 when the file could not be loaded, 2 for a
// bad command line or input script, 3 when an output could not be written.
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "InputScript.h"
#include "graphics/PngFile.h"
#include "Trace.h"
#include "application/CRunApp.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "platform/CJoystick.h"
#include "platform/CRunView.h"
#include "runtime/CRun.h"

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: dwzrun FILE --ticks N [--input SCRIPT] [--trace OUT.jsonl] [--png OUT.png] "
                 "[--documents DIR]\n");
    return 2;
}

void apply(const InputEvent& e, CRunApp& app) {
    const std::string& k = e.kind;
    if (k == "joystick") {
        if (app.joystickGamepad) app.joystickGamepad->bits = static_cast<int>(e.args[0]) & 0xFF;
    } else if (k.rfind("touch-", 0) == 0) {
        // A touch moves the mouse; the first finger holds its button.
        app.mouseX = static_cast<int>(e.args[1]);
        app.mouseY = static_cast<int>(e.args[2]);
        app.bMouseDown = k == "touch-began" || k == "touch-moved";
        if (app.run) app.run->getMouseCoords();
    } else if (k == "quit") {
        if (app.run) {
            app.run->rhQuit = static_cast<int16_t>(e.args[0]);
            app.run->rhQuitParam = static_cast<int32_t>(e.args[1]);
        }
    }
    // The accelerometer and the application's activity have no effect yet.
}
}  // namespace

int main(int argc, char** argv) {
    std::string file, inputPath, tracePath, pngPath, documents;
    long ticks = -1;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--ticks") {
            if (!next(&v)) return usage();
            char* end = nullptr;
            ticks = std::strtol(v.c_str(), &end, 10);
            if (*end != '\0' || ticks < 0 || ticks > 100000000L) return usage();
        } else if (a == "--input") {
            if (!next(&inputPath)) return usage();
        } else if (a == "--trace") {
            if (!next(&tracePath)) return usage();
        } else if (a == "--png") {
            if (!next(&pngPath)) return usage();
        } else if (a == "--documents") {
            if (!next(&documents)) return usage();
        } else if (file.empty() && a.rfind("--", 0) != 0) {
            file = a;
        } else {
            return usage();
        }
    }
    if (file.empty() || ticks < 0) return usage();

    std::vector<InputEvent> input;
    if (!inputPath.empty()) {
        std::ifstream in(inputPath);
        if (!in) {
            std::fprintf(stderr, "dwzrun: cannot read %s\n", inputPath.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!parseInputScript(text.str(), &input, &error)) {
            std::fprintf(stderr, "dwzrun: %s\n", error.c_str());
            return 2;
        }
    }
    std::ofstream trace;
    if (!tracePath.empty()) {
        trace.open(tracePath, std::ios::trunc);
        if (!trace) {
            std::fprintf(stderr, "dwzrun: cannot write %s\n", tracePath.c_str());
            return 3;
        }
    }

    auto app = std::make_unique<CRunApp>();
    app->initWithPath(file);
    CRunApp::setRunApp(app.get());
    if (!documents.empty()) app->setDocumentsFolder(documents);
    if (!app->load()) {
        CRunApp::setRunApp(nullptr);
        return 1;
    }
    std::string glError;
    std::unique_ptr<GLContext> gl =
        createHeadlessGLContext(std::max(1, app->gaCxWin), std::max(1, app->gaCyWin), &glError);
    if (!gl) std::fprintf(stderr, "dwzrun: no headless GL context (%s); playing without drawing\n", glError.c_str());
    ManualClock clock(1.0);
    app->setClock(&clock);
    auto viewOwner = std::make_unique<CRunView>(app.get(), gl.get());
    CRunView& view = *viewOwner;
    view.initApplication();

    size_t nextInput = 0;
    bool running = true;
    for (int tick = 1; tick <= ticks; tick++) {
        clock.advance(1.0 / view.frameRate());
        for (; nextInput < input.size() && input[nextInput].tick <= tick; nextInput++)
            if (input[nextInput].tick == tick && running) apply(input[nextInput], *app);
        if (running) running = view.timerEntry();
        if (trace.is_open()) trace << traceLine(tick, *app).dump() << '\n';
    }

    int status = 0;
    if (!pngPath.empty()) {
        bool written = false;
        if (view.renderer && gl->makeCurrent()) {
            // The picture drawn last, in the renderer's screen framebuffer.
            renderer_bind_main_framebuffer(view.renderer.get());
            int w = gl->drawableWidth(), h = gl->drawableHeight();
            std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // GL rows run bottom-up.
            std::vector<uint8_t> rows(pixels.size());
            size_t stride = static_cast<size_t>(w) * 4;
            for (int y = 0; y < h; y++)
                std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * stride),
                            stride, rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride));
            written = glGetError() == GL_NO_ERROR && writePngFile(pngPath, w, h, rows);
        }
        if (!written) {
            std::fprintf(stderr, "dwzrun: cannot write %s\n", pngPath.c_str());
            status = 3;
        }
    }
    if (running) app->endApplication();
    if (trace.is_open()) {
        trace.flush();
        if (!trace) status = 3;
    }
    viewOwner.reset();
    app.reset();
    CRunApp::setRunApp(nullptr);
    return status;
}
