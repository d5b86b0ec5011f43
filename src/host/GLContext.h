#pragma once
// The OpenGL ES 2.0 context and the drawable it shows: a window (SDL2) for
// play, or an off-screen EGL surfaceless context for tests and CI.
// Nothing outside src/host includes SDL or EGL; the renderer sees only this.
#include <functional>
#include <memory>
#include <string>

#include "host/TextReceiver.h"

// A finger on the window: the mouse's left button is finger 0 (pressed,
// moved while held, released, or lost when the window loses the mouse while
// it is held); the fingers of a touch screen are numbered from 1 while they
// are down. x and y are the window's points.
struct PointerEvent {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    int finger = 0;
    double x = 0;
    double y = 0;
    int clicks = 1;  // presses in a row: 2 a double click
    // The same place in the drawable's pixels.
    double drawableX = 0;
    double drawableY = 0;
};

// What happens to the window: it loses or gains the keyboard focus, is
// minimised or restored, takes a new size (its points), or is closed.
enum class WindowEvent { FocusLost, FocusGained, Minimized, Restored, Resized, Closed };

class GLContext {
public:
    virtual ~GLContext() = default;
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes the context current on this thread; false when that fails.
    virtual bool makeCurrent() = 0;
    // True when the drawable is the default framebuffer (a window). A headless
    // context has none: its user draws into a framebuffer object of its own.
    virtual bool hasDefaultFramebuffer() const = 0;
    // The drawable's size in pixels.
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    // Asks for a drawable of that size; a window keeps the size it has.
    virtual void setDrawableSize(int width, int height) = 0;
    // Shows what was drawn: a swap for a window; headless, the drawing is
    // finished and nothing shown.
    virtual void present() = 0;
    // Delivers the window's pending events; answers false once the user closed
    // the window. Headless: always true.
    virtual bool pollEvents() = 0;
    // The keys as the game controller's bits (0x01 up, 0x02 down, 0x04 left,
    // 0x08 right, 0x10 fire 1, 0x20 fire 2): those held now and those pressed
    // since the last call, so that a key tapped between two readings is down
    // for one of them. A key's auto-repeat is no press. Headless: none.
    virtual int controllerBits() { return 0; }
    // Forgets the keys pressed since the last reading (a key held now still
    // reads down): the game paused or resumed in between.
    virtual void dropKeyPresses() {}
    // Where pollEvents delivers the pointer. Headless: nothing is delivered.
    virtual void setPointerHandler(std::function<void(const PointerEvent&)> handler) { (void)handler; }
    // What pollEvents calls when the Pause key goes down: the keyboard's
    // stand-in for the game controller's pause button. Headless: nothing.
    virtual void setPauseKeyHandler(std::function<void()> handler) { (void)handler; }
    // While text input is on, pollEvents delivers typed text, the input
    // method's composition and the editing keys to the receiver, and the keys
    // drive no controller. Headless: nothing.
    virtual void setTextReceiver(TextReceiver* receiver) { (void)receiver; }
    virtual void setTextInputActive(bool active) { (void)active; }
    // Where pollEvents delivers the window's events. Headless: none.
    virtual void setWindowEventHandler(std::function<void(WindowEvent)> handler) { (void)handler; }
    // The window's size in points (the drawable's pixels may be more).
    virtual int windowWidth() const { return drawableWidth(); }
    virtual int windowHeight() const { return drawableHeight(); }
    // Seconds of one refresh of the display the window is on (1/60 when
    // the display does not say).
    virtual double refreshPeriod() const { return 1.0 / 60.0; }
    // Swaps wait for the display's refresh (true) or not; false when the
    // driver cannot.
    virtual bool setVSync(bool on) {
        (void)on;
        return false;
    }
    // Waits at most that many seconds for a window event (nothing headless).
    virtual void waitEvents(double seconds) { (void)seconds; }
    // Test support: queues a window event, a pointer event, typed text (an
    // empty committed text with a composition is the input method composing)
    // or a key by its name ("Backspace", "Left", "A") as the desktop would
    // send it, and asks for a new window size; delivered by the next
    // pollEvents (postKeyRepeat is the key's auto-repeat while held,
    // postKeyUp releases it). Nothing headless.
    virtual void postWindowEvent(WindowEvent event) { (void)event; }
    virtual void postMouse(PointerEvent::Phase phase, int x, int y) {
        (void)phase;
        (void)x;
        (void)y;
    }
    virtual void postTyping(const std::string& committed, const std::string& composing) {
        (void)committed;
        (void)composing;
    }
    virtual void postKey(const std::string& name, bool shift, bool command) {
        (void)name;
        (void)shift;
        (void)command;
    }
    virtual void postKeyRepeat(const std::string& name) { (void)name; }
    virtual void postKeyUp(const std::string& name) { (void)name; }
    virtual void requestWindowSize(int width, int height) {
        (void)width;
        (void)height;
    }

protected:
    GLContext() = default;
};

// The largest side of a drawable the current context can draw into and read
// back: the least of its renderbuffer, texture and viewport limits.
int maxDrawableSide();

// A current GLES 2 context on EGL's surfaceless platform (Mesa), with a
// drawable of the given size. Null, with *error set, when EGL offers none or
// the size is beyond the context's limits.
std::unique_ptr<GLContext> createHeadlessGLContext(int width, int height, std::string* error);
// Ends the headless display once every headless context is gone, so that the
// driver's worker threads end before the process does.
void releaseHeadlessDisplay();

// A window with a current GLES 2 context (depth 24, stencil 8). Null, with
// *error set, when there is no display, the context cannot be made or the
// window is beyond the context's limits.
std::unique_ptr<GLContext> createWindowGLContext(const std::string& title, int width, int height, std::string* error);
