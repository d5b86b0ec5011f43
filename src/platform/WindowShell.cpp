/*
 * Connects the window's callbacks to the delegate for as long as the shell lives, and turns window
 * events into application lifecycle calls, with the active and background flags guarding against
 * repeats. pollEvents() settles the text input state first and then lets the window deliver its
 * events, which come back through windowEvent(), pointer() and the text router. The constructor
 * installs functions that capture this, and the destructor takes them out again.
 */
#include "platform/WindowShell.h"

#include "platform/CAlertView.h"
#include "platform/CRunView.h"
#include "platform/MainView.h"

WindowShell::WindowShell(RuntimeIPhoneAppDelegate& delegate, GLContext& window)
    : delegate_(delegate), window_(window), text_([&delegate] { return delegate.application(); }) {
    window_.setPointerHandler([this](const PointerEvent& e) { pointer(e); });
    // The keyboard stands in for a game controller, Pause for its button.
    window_.setPauseKeyHandler([this] {
        if (CRunView* view = delegate_.runView()) view->pauseButtonPressed();
    });
    if (CRunView* view = delegate_.runView()) {
        view->keyboard = [this] { return window_.controllerBits(); };
        view->dropKeyboardPresses = [this] { window_.dropKeyPresses(); };
    }
    window_.setTextReceiver(&text_);
    window_.setWindowEventHandler([this](WindowEvent e) { windowEvent(e); });
    // Gives the main view the window's present size at once, without waiting for a first resize.
    windowEvent(WindowEvent::Resized);
}

WindowShell::~WindowShell() {
    // The window and the delegate are only referenced and may outlive the shell, so no function
    // that captures this may stay behind in them or in the run view.
    window_.setPointerHandler(nullptr);
    window_.setPauseKeyHandler(nullptr);
    if (CRunView* view = delegate_.runView()) {
        view->keyboard = nullptr;
        view->dropKeyboardPresses = nullptr;
    }
    window_.setWindowEventHandler(nullptr);
    window_.setTextInputActive(false);
    window_.setTextReceiver(nullptr);
}

bool WindowShell::pollEvents() {
    // Text input follows the focus the last tick left.
    text_.endCompositionUnderAlert();
    // Set before polling, so that this batch of events already meets text input switched on or off
    // as the current focus needs.
    window_.setTextInputActive(text_.takesText());
    if (window_.pollEvents()) return true;
    // A poll that answers false terminates the application here, so the caller has to stop at the
    // first false.
    windowEvent(WindowEvent::Closed);
    return false;
}

void WindowShell::windowEvent(WindowEvent event) {
    auto resign = [this] {
        if (!active) return;
        active = false;
        delegate_.applicationWillResignActive();
    };
    auto become = [this] {
        if (active) return;
        active = true;
        delegate_.applicationDidBecomeActive();
    };
    switch (event) {
        case WindowEvent::FocusLost:
            resign();
            break;
        case WindowEvent::Minimized:
            // If the focus was lost earlier, resign() does nothing here and only the background
            // step follows.
            resign();
            if (!background) {
                background = true;
                delegate_.applicationDidEnterBackground();
            }
            break;
        case WindowEvent::Restored:
            // Foreground comes before active, the mirror image of minimising. A restore without a
            // minimise before it skips this step and goes straight to become().
            if (background) {
                background = false;
                delegate_.applicationWillEnterForeground();
            }
            become();
            break;
        case WindowEvent::FocusGained:
            // Focus may arrive while the window is still minimised; activation then waits for
            // Restored, so that foreground is entered first.
            if (!background) become();
            break;
        case WindowEvent::Resized:
            if (MainView* main = delegate_.mainView())
                main->setFrame(CScreenRect{0, 0, static_cast<double>(window_.windowWidth()),
                                           static_cast<double>(window_.windowHeight())});
            break;
        case WindowEvent::Closed:
            delegate_.applicationWillTerminate();
            break;
    }
}

void WindowShell::pointer(const PointerEvent& e) {
    CRunView* view = delegate_.runView();
    MainView* main = delegate_.mainView();
    if (view == nullptr || main == nullptr) return;
    double x = e.x, y = e.y;
    main->convertPointToRunView(e.x, e.y, &x, &y);
    using P = CRunView::TouchPhase;
    if (CAlertView::frontmost() != nullptr) {
        // A question or alert takes the pointer; a release answers it.
        if (e.phase != PointerEvent::Phase::Ended) return;
        // The point is already in run view coordinates, so the alert is given the size of the
        // view's appRect to go with it, not the window's.
        CAlertView::tapFrontmost(static_cast<int>(x), static_cast<int>(y), static_cast<int>(view->appRect.width),
                                 static_cast<int>(view->appRect.height));
        // A finger held since before the question goes away with it.
        view->fingerTouch(P::Cancelled, e.finger, x, y, e.clicks);
        return;
    }
    P phase = e.phase == PointerEvent::Phase::Began   ? P::Began
              : e.phase == PointerEvent::Phase::Moved ? P::Moved
              : e.phase == PointerEvent::Phase::Ended ? P::Ended
                                                      : P::Cancelled;
    view->fingerTouch(phase, e.finger, x, y, e.clicks);
}
