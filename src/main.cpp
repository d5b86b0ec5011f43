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
#include "host/AudioDevice.h"
#include "host/Clipboard.h"
#include "host/Clock.h"
#include "host/Display.h"
#include "host/GLContext.h"
#include "platform/CAlertView.h"
#include "platform/CJoystick.h"
#include "platform/CRunView.h"
#include "services/ProgramFolder.h"
#include "services/Strings.h"

namespace {

// Ticks of the frame clock until the application ends or the window closes.
void play(CRunView& view, GLContext& window, const Clock& clock) {
    double next = clock.now();
    while (window.pollEvents()) {
        // The keyboard is the game controller.
        if (view.app->joystickGamepad) view.app->joystickGamepad->bits = window.controllerBits();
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
    setAudioOutput(AudioOutput::Device);
    auto app = std::make_unique<CRunApp>();
    app->initWithPath(path);
    CRunApp::setRunApp(app.get());
    if (!app->load()) {
        CRunApp::setRunApp(nullptr);
        std::string problem = app->loadProblem.empty() ? dataFileProblem(path) : app->loadProblem;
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
    SteadyClock clock;
    app->setClock(&clock);
    // With a window, the clipboard is the desktop's.
    SDLClipboard clipboard;
    setSystemClipboard(&clipboard);
    auto viewOwner = std::make_unique<CRunView>(app.get(), window.get());
    CRunView& view = *viewOwner;
    view.initApplication();
    // The mouse is a finger (number 0) on the view, unless a question or
    // alert is shown: that takes the pointer, and a release answers it.
    window->setPointerHandler([&view](const PointerEvent& e) {
        using P = CRunView::TouchPhase;
        if (view.renderer && CAlertView::frontmost() != nullptr) {
            if (e.phase != PointerEvent::Phase::Ended) return;
            CAlertView::tapFrontmost(static_cast<int>(e.drawableX), static_cast<int>(e.drawableY),
                                     view.renderer->backingWidth, view.renderer->backingHeight);
            // A finger held since before the question goes away with it.
            view.fingerTouch(P::Cancelled, 0, e.x, e.y, e.clicks);
            return;
        }
        P phase = e.phase == PointerEvent::Phase::Began   ? P::Began
                  : e.phase == PointerEvent::Phase::Moved ? P::Moved
                  : e.phase == PointerEvent::Phase::Ended ? P::Ended
                                                          : P::Cancelled;
        view.fingerTouch(phase, 0, e.x, e.y, e.clicks);
    });
    // Typed text goes to the alert in front while it has text fields.
    CAlertView::connectTextInput(window.get());
    play(view, *window, clock);
    CAlertView::connectTextInput(nullptr);
    window->setPointerHandler(nullptr);
    if (!view.ended) app->endApplication();
    viewOwner.reset();
    app.reset();
    CRunApp::setRunApp(nullptr);
    setSystemClipboard(nullptr);
    return 0;
}
