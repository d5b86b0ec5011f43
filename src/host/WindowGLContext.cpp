/*
 * Opens an SDL window with an OpenGL ES 2 context and turns SDL's events into calls of the
 * installed handlers. pollEvents drains the queue and offers each event to window(), pointer() and
 * text() in turn, while controller key presses gather in keysPressed_ until controllerBits() reads
 * them. The post methods push events of their own into that queue, so they take effect at the next
 * pollEvents. While textInput_ is on, editing keys go to the text receiver and the controller
 * reads as 0. createWindowGLContext sets up video, window and context, and the object it returns
 * takes them down in reverse.
 */
#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "host/GLContext.h"
#include "host/QuietStderr.h"
#include "host/TapCounter.h"

namespace {

// SDL's double-click time and radius for the mouse: its hints, else its
// defaults (500 ms, 32 points).
double doubleClickTime() {
    // Read once, when the window's object is built, so a hint changed later has no effect on it. A
    // hint of "250" gives 0.25 seconds; an empty one counts as unset.
    const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
    int ms = hint != nullptr && *hint != '\0' ? SDL_atoi(hint) : 500;
    return ms / 1000.0;
}

double doubleClickRadius() {
    const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS);
    return hint != nullptr && *hint != '\0' ? SDL_atoi(hint) : 32;
}

// The arrow keys are the stick; Z or Space is fire 1, X or Return fire 2.
struct ControllerKey {
    // A scancode names the key's place on the keyboard, so the controls stay put whatever the
    // layout prints on them.
    SDL_Scancode key;
    int bit;
};
// Two keys may share a bit: Z and Space both give 0x10, and holding both is the same as holding
// one.
constexpr ControllerKey kControllerKeys[] = {
    {SDL_SCANCODE_UP, 0x01}, {SDL_SCANCODE_DOWN, 0x02},  {SDL_SCANCODE_LEFT, 0x04}, {SDL_SCANCODE_RIGHT, 0x08},
    {SDL_SCANCODE_Z, 0x10},  {SDL_SCANCODE_SPACE, 0x10}, {SDL_SCANCODE_X, 0x20},    {SDL_SCANCODE_RETURN, 0x20},
};

// Owns the window, the context and one count of SDL's video subsystem, all handed over by
// createWindowGLContext.
class WindowGLContext : public GLContext {
public:
    WindowGLContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~WindowGLContext() override {
        // The context goes before its window, and the video subsystem last. SDL counts the users
        // of a subsystem, so the last call gives back only the count taken for this window.
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool makeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    bool hasDefaultFramebuffer() const override { return true; }
    int drawableWidth() const override {
        // Asked from SDL each time, since the user can resize the window at any moment. The zeros
        // are the answer should SDL leave them unwritten.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return w;
    }
    int drawableHeight() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return h;
    }
    // Ignored: the drawable follows the window, whose size is changed with requestWindowSize.
    void setDrawableSize(int, int) override {}
    void present() override { SDL_GL_SwapWindow(window_); }
    bool pollEvents() override {
        SDL_Event event;
        bool open = true;
        // The queue is emptied even after a quit event, so the handlers still get what came behind
        // it.
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) open = false;
            // A window event goes to pointer() as well, which needs the loss of focus to cancel a
            // held press.
            if (event.type == SDL_WINDOWEVENT) window(event, &open);
            pointer(event);
            text(event);
            // Pressed since the last reading: down for it, however short. A
            // repeat is the key held, which the reading sees by itself.
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && !textInput_)
                keysPressed_ |= controllerBit(event.key.keysym.scancode);
            // Only the first press counts, not the repeats of a held key, and unlike the
            // controller keys it works during text input too.
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_PAUSE && event.key.repeat == 0 &&
                pauseKeyHandler_)
                pauseKeyHandler_();
        }
        return open;
    }
    void setPointerHandler(std::function<void(const PointerEvent&)> handler) override {
        pointerHandler_ = std::move(handler);
    }
    void setPauseKeyHandler(std::function<void()> handler) override { pauseKeyHandler_ = std::move(handler); }
    void setTextReceiver(TextReceiver* receiver) override { textReceiver_ = receiver; }
    void setTextInputActive(bool active) override {
        // SDL's text input is switched only on a change, so repeated calls with the same value
        // cost nothing.
        if (active == textInput_) return;
        textInput_ = active;
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    void setWindowEventHandler(std::function<void(WindowEvent)> handler) override {
        windowHandler_ = std::move(handler);
    }
    int windowWidth() const override {
        // In window units, as SDL's mouse positions are; drawableWidth() counts pixels, and on a
        // high-density display the two can differ.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return w;
    }
    int windowHeight() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return h;
    }
    double refreshPeriod() const override {
        // SDL gives a rate of 0 when it is unknown; that, like a failed query, falls back to 60
        // Hz. A 144 Hz display gives about 0.0069 seconds.
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            return 1.0 / mode.refresh_rate;
        return 1.0 / 60.0;
    }
    // The swap interval belongs to the current context, so makeCurrent() has to come first. False
    // means the driver refused the setting.
    bool setVSync(bool on) override { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }
    void waitEvents(double seconds) override {
        // Held between 0 and 1 second: 2.5 waits at most 1000 ms, and a negative time returns at
        // once. Parts of a millisecond are dropped, so 0.0169 waits 16 ms.
        int ms = static_cast<int>(std::clamp(seconds * 1000.0, 0.0, 1000.0));
        // With null for the event SDL leaves it in the queue, where the next pollEvents finds it.
        SDL_WaitEventTimeout(nullptr, ms);
    }
    void postWindowEvent(WindowEvent e) override {
        SDL_Event event{};
        // Closing is posted as a quit, which makes pollEvents answer false just as the window's
        // close button does.
        if (e == WindowEvent::Closed) {
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
            return;
        }
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(window_);
        // The mirror of the switch in window(), which turns these back into the same WindowEvent.
        // A new kind has to be added in both, or it is posted as a size change.
        event.window.event = e == WindowEvent::FocusLost     ? SDL_WINDOWEVENT_FOCUS_LOST
                             : e == WindowEvent::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                             : e == WindowEvent::Minimized   ? SDL_WINDOWEVENT_MINIMIZED
                             : e == WindowEvent::Restored    ? SDL_WINDOWEVENT_RESTORED
                                                             : SDL_WINDOWEVENT_SIZE_CHANGED;
        if (e == WindowEvent::Resized) {
            // The event carries the size the window has now; posting it does not resize anything.
            event.window.data1 = windowWidth();
            event.window.data2 = windowHeight();
        }
        SDL_PushEvent(&event);
    }
    void postMouse(PointerEvent::Phase phase, int x, int y) override {
        SDL_Event event{};
        // The events stay clear of SDL_TOUCH_MOUSEID, as their source is left at 0, so pointer()
        // takes them for the real mouse. A move therefore counts only between a posted press and
        // its release.
        if (phase == PointerEvent::Phase::Moved) {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = SDL_GetWindowID(window_);
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            // Any phase other than Began and Moved is posted as a release.
            event.type = phase == PointerEvent::Phase::Began ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = SDL_GetWindowID(window_);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = phase == PointerEvent::Phase::Began ? SDL_PRESSED : SDL_RELEASED;
            // Always a single click, however quickly presses are posted.
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    void postTyping(const std::string& committed, const std::string& composing) override {
        SDL_Event event{};
        // Committed text wins, and composing is then not sent. With both empty an empty
        // composition goes out, which tells the receiver that composing has ended.
        if (!committed.empty()) {
            event.type = SDL_TEXTINPUT;
            event.text.windowID = SDL_GetWindowID(window_);
            // The event holds its text in a fixed array: longer text is cut to fit, with its
            // closing zero.
            SDL_strlcpy(event.text.text, committed.c_str(), sizeof event.text.text);
        } else {
            event.type = SDL_TEXTEDITING;
            event.edit.windowID = SDL_GetWindowID(window_);
            SDL_strlcpy(event.edit.text, composing.c_str(), sizeof event.edit.text);
        }
        SDL_PushEvent(&event);
    }
    void postKey(const std::string& name, bool shift, bool command) override {
        // The left-hand modifiers are enough, as editingKey() and text() test masks that cover
        // both sides.
        postKeyEvent(SDL_KEYDOWN, name, static_cast<Uint16>((shift ? KMOD_LSHIFT : 0) | (command ? KMOD_LCTRL : 0)));
    }
    // Marked as a repeat, it reaches the text receiver but adds nothing to keysPressed_ and does
    // not trigger the pause handler.
    void postKeyRepeat(const std::string& name) override { postKeyEvent(SDL_KEYDOWN, name, 0, true); }
    void postKeyUp(const std::string& name) override { postKeyEvent(SDL_KEYUP, name, 0); }
    void requestWindowSize(int width, int height) override { SDL_SetWindowSize(window_, width, height); }
    // Forgets the presses gathered so far; a key still held down is seen again at the next
    // reading.
    void dropKeyPresses() override { keysPressed_ = 0; }
    int controllerBits() override {
        // Taken and cleared in one go, so a press is reported once even if the key was released
        // before this reading. Z tapped between two readings gives 0x10 at the first and 0 at the
        // next.
        int bits = keysPressed_;
        keysPressed_ = 0;
        // Returned after the clearing, so presses from before the typing do not show up when it
        // ends.
        if (textInput_) return 0;  // the keys are typing
        // SDL refreshes this array as it handles events, so pollEvents should run before each
        // reading.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        if (keys == nullptr) return bits;
        for (const ControllerKey& k : kControllerKeys)
            if (keys[k.key]) bits |= k.bit;
        return bits;
    }

private:
    static int controllerBit(SDL_Scancode key) {
        for (const ControllerKey& k : kControllerKeys)
            if (k.key == key) return k.bit;
        // No bit, so or-ing the answer into keysPressed_ changes nothing for other keys.
        return 0;
    }
    void postKeyEvent(Uint32 type, const std::string& name, Uint16 mod, bool repeat = false) {
        // A pushed event does not change SDL's keyboard state, so a posted key counts as a
        // controller press for one reading and is not seen as held.
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(window_);
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        // The name is one SDL knows, such as "Left" or "Return"; an unknown one gives
        // SDLK_UNKNOWN, which matches no editing key.
        event.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
        event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    // Translates the event for the window handler. Kinds without a WindowEvent are dropped, and a
    // close request goes to pollEvents through open instead of to the handler.
    void window(const SDL_Event& event, bool* open) {
        WindowEvent e;
        switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                e = WindowEvent::FocusLost;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                e = WindowEvent::FocusGained;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                e = WindowEvent::Minimized;
                break;
            case SDL_WINDOWEVENT_RESTORED:
                e = WindowEvent::Restored;
                break;
            // SDL sends this for each change of size, also one made by the program, while
            // SDL_WINDOWEVENT_RESIZED leaves those out.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                e = WindowEvent::Resized;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                *open = false;
                return;
            default:
                return;
        }
        if (windowHandler_) windowHandler_(e);
    }

    // The stable number of an SDL finger while it is down: the lowest free
    // from 1 (0 is the mouse).
    int fingerNumber(SDL_FingerID id, bool begin) {
        // A finger already down keeps its number, whatever the event.
        for (const auto& f : fingers_)
            if (f.first == id) return f.second;
        // A move or lift of a finger whose landing was not seen has no number; pointer() drops the
        // event.
        if (!begin) return -1;
        // With 1 and 2 down and 1 lifted, the next finger gets 1 again while the other stays 2.
        int n = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; })) n++;
        fingers_.emplace_back(id, n);
        return n;
    }
    void dropFinger(SDL_FingerID id) {
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.first == id; }),
                       fingers_.end());
    }

    // The mouse is finger 0; a touch screen's fingers come on their own (SDL
    // also sends them as the mouse: those copies are dropped).
    void pointer(const SDL_Event& event) {
        if (!pointerHandler_) return;
        PointerEvent p;
        double x = 0, y = 0;
        const int w = windowWidth(), h = windowHeight();
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
                // Only the left button points; SDL_TOUCH_MOUSEID marks the copy SDL makes of a
                // finger.
                if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) return;
                p.phase = PointerEvent::Phase::Began;
                p.clicks = event.button.clicks;
                x = event.button.x;
                y = event.button.y;
                held_ = true;
                break;
            case SDL_MOUSEMOTION:
                // Movement without a press is no pointer event, so hovering reaches no handler.
                if (!held_ || event.motion.which == SDL_TOUCH_MOUSEID) return;
                p.phase = PointerEvent::Phase::Moved;
                x = event.motion.x;
                y = event.motion.y;
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT || !held_ || event.button.which == SDL_TOUCH_MOUSEID) return;
                p.phase = PointerEvent::Phase::Ended;
                x = event.button.x;
                y = event.button.y;
                held_ = false;
                break;
            case SDL_WINDOWEVENT: {
                // The release may go to another window once the focus is lost, so the press is
                // cancelled here. Clearing held_ makes a release that still arrives be ignored,
                // and the press ends just once.
                if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST || !held_) return;
                p.phase = PointerEvent::Phase::Cancelled;
                int mx = 0, my = 0;
                // A window event carries no position, so the mouse is asked for its last one.
                SDL_GetMouseState(&mx, &my);
                x = mx;
                y = my;
                held_ = false;
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                p.finger = fingerNumber(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
                if (p.finger < 0) return;
                p.phase = event.type == SDL_FINGERDOWN     ? PointerEvent::Phase::Began
                          : event.type == SDL_FINGERMOTION ? PointerEvent::Phase::Moved
                                                           : PointerEvent::Phase::Ended;
                // Dropped only after its number was read above, so the Ended event still carries
                // it and the number is then free.
                if (event.type == SDL_FINGERUP) dropFinger(event.tfinger.fingerId);
                // SDL gives a finger's place as a fraction of the window.
                x = static_cast<double>(event.tfinger.x) * w;
                // A finger at 0.25 of a window 600 high is at 150.
                y = static_cast<double>(event.tfinger.y) * h;
                // SDL counts no taps for a finger.
                if (event.type == SDL_FINGERDOWN) p.clicks = taps_.press(x, y, event.tfinger.timestamp / 1000.0);
                break;
            }
            default:
                return;
        }
        p.x = x;
        p.y = y;
        // Scaled from window units to pixels: 200 in a window 800 wide with a drawable of 1600
        // gives 400. A side of 0 would divide by zero, so the position is then passed on unscaled.
        p.drawableX = w > 0 ? x * drawableWidth() / w : x;
        p.drawableY = h > 0 ? y * drawableHeight() / h : y;
        pointerHandler_(p);
    }

    void text(const SDL_Event& event) {
        // Both are needed: active text input and a receiver to take it.
        if (!textInput_ || textReceiver_ == nullptr) return;
        if (event.type == SDL_TEXTINPUT) {
            textReceiver_->insertText(event.text.text);
        } else if (event.type == SDL_TEXTEDITING) {
            textReceiver_->setComposition(event.edit.text);
        } else if (event.type == SDL_KEYDOWN) {
            // Left unset by editingKey() for most keys, so it is used only after a true answer.
            TextKey key;
            if (editingKey(event.key.keysym, &key))
                textReceiver_->textKey(key, (event.key.keysym.mod & KMOD_SHIFT) != 0);
        }
    }

    // The key as an editing key; false for any other.
    static bool editingKey(const SDL_Keysym& k, TextKey* key) {
        // The letters are shortcuts only with Ctrl or the GUI key; without it they answer false
        // and reach the receiver as committed text.
        bool command = (k.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        switch (k.sym) {
            case SDLK_BACKSPACE:
                *key = TextKey::Backspace;
                return true;
            case SDLK_DELETE:
                *key = TextKey::Delete;
                return true;
            case SDLK_LEFT:
                *key = TextKey::Left;
                return true;
            case SDLK_RIGHT:
                *key = TextKey::Right;
                return true;
            case SDLK_UP:
                *key = TextKey::Up;
                return true;
            case SDLK_DOWN:
                *key = TextKey::Down;
                return true;
            case SDLK_HOME:
                *key = TextKey::Home;
                return true;
            case SDLK_END:
                *key = TextKey::End;
                return true;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                *key = TextKey::Return;
                return true;
            case SDLK_TAB:
                *key = TextKey::Tab;
                return true;
            case SDLK_ESCAPE:
                *key = TextKey::Escape;
                return true;
            case SDLK_a:
                *key = TextKey::SelectAll;
                return command;
            case SDLK_c:
                *key = TextKey::Copy;
                return command;
            case SDLK_x:
                *key = TextKey::Cut;
                return command;
            case SDLK_v:
                *key = TextKey::Paste;
                return command;
            default:
                return false;
        }
    }

    SDL_Window* window_;
    SDL_GLContext context_;
    // The left button went down and has been neither released nor cancelled.
    bool held_ = false;
    // The fingers now down, each with its number; an entry lives from SDL_FINGERDOWN to
    // SDL_FINGERUP.
    std::vector<std::pair<SDL_FingerID, int>> fingers_;
    std::function<void(const PointerEvent&)> pointerHandler_;
    std::function<void()> pauseKeyHandler_;
    // A finger's taps in a row, counted as SDL counts the mouse's clicks.
    TapCounter taps_{doubleClickTime(), doubleClickRadius()};
    // Not owned: whoever sets it has to replace it or set null before the receiver goes away.
    TextReceiver* textReceiver_ = nullptr;
    bool textInput_ = false;
    // Controller bits of the keys pressed since the last reading.
    int keysPressed_ = 0;
    std::function<void(WindowEvent)> windowHandler_;
};

}  // namespace

std::unique_ptr<GLContext> createWindowGLContext(const std::string& title, int width, int height, std::string* error) {
    auto fail = [&](const std::string& text) -> std::unique_ptr<GLContext> {
        if (error) *error = text + ": " + SDL_GetError();
        return nullptr;
    };
    bool started = false;
    {
        // Silences the drivers SDL tries while it looks for a display; the block ends at once so
        // that later messages are seen.
        QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!started) return fail("No display available");
    // SDL falls back to drivers that show nothing when no display exists;
    // those count as no display unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER unset, "dummy" is turned down; with it set to "dummy", in any case of
    // letters, it is accepted.
    if (driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
         SDL_strcmp(driver, "evdev") == 0) &&
        !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = std::string("No display available (no video device; SDL chose '") + driver + "')";
        return nullptr;
    }
    // SDL reads these when it makes the window and the context, so they have to be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Once a window is made, the video subsystem and the GL library stay up
    // for the process: unloading Mesa's driver leaves its compiler's memory
    // behind.
    static const bool pinned = [] {
        // An extra count that is never given back, taken once per process: the destructor's
        // SDL_QuitSubSystem then cannot bring the count to zero.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        return SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)pinned;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        // The message is built before the cleanup, whose own SDL calls could replace the text of
        // SDL_GetError.
        auto r = fail("Cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return r;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        auto r = fail("Cannot create a GLES 2 context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return r;
    }
    // From here result owns the window, the context and the video count, so the returns below
    // clean up through its destructor.
    auto result = std::make_unique<WindowGLContext>(window, context);
    if (!result->makeCurrent()) return fail("Cannot make the GLES 2 context current");
    int most = maxDrawableSide();
    // Compares the real drawable, not the size asked for, since the window system may have chosen
    // another. A side equal to the limit passes.
    if (result->drawableWidth() > most || result->drawableHeight() > most) {
        if (error)
            *error = "A window of " + std::to_string(result->drawableWidth()) + "x" +
                     std::to_string(result->drawableHeight()) + " is beyond the GL limits (at most " +
                     std::to_string(most) + " a side)";
        return nullptr;
    }
    return result;
}
