#pragma once
// The desktop window as the platform of the delegate: its focus, minimise,
// restore and close become the application's activity changes, its size
// the main view's, and its pointer and fingers touches of the run view,
// mapped back through the main view's scale (a tap goes to a question or
// alert shown in front instead). The keyboard stands in for a game
// controller, read by each tick that plays (the frame's pausing or resuming
// forgets the keys tapped meanwhile); the Pause key is its pause button.
//
//   focus lost      resign active
//   minimised       resign active, then enter background
//   restored        enter foreground, then become active
//   focus gained    become active
//   closed          terminate (pollEvents answers false)
//
// Each change is made once: a second focus loss while inactive does nothing.
#include "host/GLContext.h"
#include "platform/RuntimeIPhoneAppDelegate.h"
#include "platform/TextInputRouter.h"

class WindowShell {
public:
    // The application is launched and active (the window is shown).
    WindowShell(RuntimeIPhoneAppDelegate& delegate, GLContext& window);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Delivers the window's pending events; false once the window was closed
    // (the application is then terminated). Typed text goes to the alert in
    // front, or while none is up to the game's text field that has the
    // keyboard.
    bool pollEvents();
    void windowEvent(WindowEvent event);
    void pointer(const PointerEvent& event);

    bool active = true;
    bool background = false;

private:
    RuntimeIPhoneAppDelegate& delegate_;
    GLContext& window_;
    TextInputRouter text_;
};
