// dwzplayer: plays a game data file (the bundle's "Application.dwz" when no
// file is given) in a window sized by the application, at the application's
// frame rate, until the application ends or the window is closed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "application/CRunApp.h"
#include "host/Clock.h"
#include "host/Display.h"
#include "services/ProgramFolder.h"
#include "host/GLContext.h"
#include "platform/CRunView.h"
#include "services/Strings.h"

namespace {

// Ticks of the frame clock until the application ends or the window closes.
void play(CRunView& view, GLContext& window, const Clock& clock) {
    double next = clock.now();
    while (window.pollEvents()) {
        if (!view.timerEntry()) return;
        // The clock follows the frame rate, which the game may change.
        next += 1.0 / view.frameRate();
        double now = clock.now();
        if (next > now) {
            std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        } else {
            next = now;  // a late tick is not made up for
        }
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [FILE]\n", argv[0]);
        return 2;
    }
    std::string path = argc == 2 ? argv[1] : programFolder() + "/Application.dwz";
    // The window is fitted to the screen by the application's view mode.
    int screenWidth = 0, screenHeight = 0;
    if (queryDisplaySize(&screenWidth, &screenHeight)) CRunApp::setScreenSizePixels(screenWidth, screenHeight);
    auto app = std::make_unique<CRunApp>();
    app->initWithPath(path);
    CRunApp::setRunApp(app.get());
    if (!app->load()) {
        CRunApp::setRunApp(nullptr);
        return 1;
    }
    std::string error;
    std::string title = app->appName ? toUtf8(*app->appName) : std::string("dwzplayer");
    std::unique_ptr<GLContext> window =
        createWindowGLContext(title, std::max(1, app->gaCxWin), std::max(1, app->gaCyWin), &error);
    if (!window) {
        std::fprintf(stderr, "dwzplayer: no display to play on (%s)\n", error.c_str());
        app.reset();
        CRunApp::setRunApp(nullptr);
        return 3;
    }
    SteadyClock clock;
    app->setClock(&clock);
    auto viewOwner = std::make_unique<CRunView>(app.get(), window.get());
    CRunView& view = *viewOwner;
    view.initApplication();
    play(view, *window, clock);
    if (!view.ended) app->endApplication();
    viewOwner.reset();
    app.reset();
    CRunApp::setRunApp(nullptr);
    return 0;
}
