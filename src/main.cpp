// dwzplayer: plays a game data file (the bundle's "Application.dwz" when no
// file is given) in a window sized by the application, at the application's
// frame rate, until the application ends or the window is closed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "application/CRunApp.h"
#include "application/DataFileProblem.h"
#include "host/Accelerometer.h"
#include "host/AudioDevice.h"
#include "host/Clipboard.h"
#include "host/Clock.h"
#include "host/Display.h"
#include "host/GLContext.h"
#include "host/GameControllers.h"
#include "platform/CJoystick.h"
#include "platform/CRunView.h"
#include "platform/RuntimeIPhoneAppDelegate.h"
#include "platform/WindowShell.h"
#include "services/ProgramFolder.h"
#include "services/Strings.h"

namespace {

// Ticks of the frame clock until the application ends or the window closes.
// The clock runs only while the application is active; the ticks keep the
// application's pace whatever the display's refresh, sleeping between them.
void play(RuntimeIPhoneAppDelegate& delegate, WindowShell& shell, GLContext& window, const Clock& clock) {
    double next = clock.now();
    bool vsync = false;
    while (shell.pollEvents()) {
        CRunApp* app = delegate.application();
        CRunView* view = delegate.runView();
        if (app == nullptr || view == nullptr) return;
        if (!view->bTimer) {
            // Inactive: wait for the window without spinning.
            window.waitEvents(0.1);
            next = clock.now();
            continue;
        }
        // Swaps wait for the display only when ticks follow its refresh.
        if (vsync != view->usesDisplayLink) vsync = window.setVSync(view->usesDisplayLink) && view->usesDisplayLink;
        view->displayDuration = window.refreshPeriod();
        if (!view->timerEntry()) return;
        next += view->tickPeriod();
        double now = clock.now();
        if (next > now) {
            std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
        } else {
            next = now;  // a late tick is not made up for
        }
    }
}

constexpr const char* USAGE =
    "usage: dwzplayer [FILE]\n"
    "Plays the game data file FILE in a window (the bundle's Application.dwz\n"
    "when no file is given) until the game ends or the window is closed.\n"
    "Exit status: 0 played, 1 the file cannot be played, 2 bad command line,\n"
    "3 no display to play on.\n";
}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::string path = argc == 2 ? argv[1] : programFolder() + "/Application.dwz";
    // The file is read before the display opens, so that a refusal is all a
    // bad file prints; the window is fitted to the screen once it is known.
    CRunApp::setScreenSizePixels(0, 0);
    auto app = std::make_unique<CRunApp>();
    app->initWithPath(path);
    CRunApp::setRunApp(app.get());
    if (std::string problem = loadDataFile(*app); !problem.empty()) {
        CRunApp::setRunApp(nullptr);
        std::fprintf(stderr, "dwzplayer: cannot play %s: %s\n", path.c_str(), problem.c_str());
        return 1;
    }
    // Held until the window exists: see host/Display.h.
    DisplayConnection display;
    int screenWidth = CRunApp::kFallbackScreenWidth, screenHeight = CRunApp::kFallbackScreenHeight;
    display.querySize(&screenWidth, &screenHeight);
    CRunApp::setScreenSizePixels(screenWidth, screenHeight);
    app->fitToScreen();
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
    // The sound device opens once the game can be shown: a player that has
    // no display says only that.
    setAudioOutput(AudioOutput::Device);
    app->createALPlayer();
    SteadyClock clock;
    app->setClock(&clock);
    // With a window, the clipboard is the desktop's.
    SDLClipboard clipboard;
    setSystemClipboard(&clipboard);
    // Controllers plugged in while the game runs and the accelerometer, when
    // the machine has them; the keyboard stays the default controller.
    SDLGameControllers controllers;
    setSystemGameControllers(&controllers);
    SDLAccelerometer accelerometer;
    setSystemAccelerometer(&accelerometer);
    {
        RuntimeIPhoneAppDelegate delegate;
        delegate.didFinishLaunching(std::move(app), window.get(), window->windowWidth(), window->windowHeight());
        WindowShell shell(delegate, *window);
        // The window is shown: the application becomes active and its clock
        // starts.
        delegate.applicationDidBecomeActive();
        play(delegate, shell, *window, clock);
    }
    setSystemGameControllers(nullptr);
    setSystemAccelerometer(nullptr);
    setSystemClipboard(nullptr);
    return 0;
}
