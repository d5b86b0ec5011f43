#include <SDL.h>

#include <algorithm>
#include <utility>

#include "host/GLContext.h"

namespace {

class WindowGLContext : public GLContext {
public:
    WindowGLContext(SDL_Window* window, SDL_GLContext context, int width, int height)
        : window_(window), context_(context), width_(width), height_(height) {}
    ~WindowGLContext() override {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool makeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    bool hasDefaultFramebuffer() const override { return true; }
    int drawableWidth() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return w;
    }
    int drawableHeight() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return h;
    }
    void setDrawableSize(int, int) override {}
    void present() override { SDL_GL_SwapWindow(window_); }
    bool pollEvents() override {
        SDL_Event event;
        bool open = true;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) open = false;
            pointer(event);
            text(event);
        }
        return open;
    }
    void setPointerHandler(std::function<void(const PointerEvent&)> handler) override {
        pointerHandler_ = std::move(handler);
    }
    void setTextInputHandler(std::function<void(const std::string&)> handler) override {
        textHandler_ = std::move(handler);
    }
    void setTextInputActive(bool active) override {
        if (active == textInput_) return;
        textInput_ = active;
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    // The arrow keys are the stick; Z or Space is fire 1, X or Return fire 2.
    int controllerBits() const override {
        if (textInput_) return 0;  // the keys are typing
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        if (keys == nullptr) return 0;
        int bits = 0;
        if (keys[SDL_SCANCODE_UP]) bits |= 0x01;
        if (keys[SDL_SCANCODE_DOWN]) bits |= 0x02;
        if (keys[SDL_SCANCODE_LEFT]) bits |= 0x04;
        if (keys[SDL_SCANCODE_RIGHT]) bits |= 0x08;
        if (keys[SDL_SCANCODE_Z] || keys[SDL_SCANCODE_SPACE]) bits |= 0x10;
        if (keys[SDL_SCANCODE_X] || keys[SDL_SCANCODE_RETURN]) bits |= 0x20;
        return bits;
    }

private:
    // Touches reach SDL as the mouse too: one finger either way.
    void pointer(const SDL_Event& event) {
        if (!pointerHandler_) return;
        PointerEvent p;
        int x = 0, y = 0;
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button != SDL_BUTTON_LEFT) return;
                p.phase = PointerEvent::Phase::Began;
                p.clicks = event.button.clicks;
                x = event.button.x;
                y = event.button.y;
                held_ = true;
                break;
            case SDL_MOUSEMOTION:
                if (!held_) return;
                p.phase = PointerEvent::Phase::Moved;
                x = event.motion.x;
                y = event.motion.y;
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT || !held_) return;
                p.phase = PointerEvent::Phase::Ended;
                x = event.button.x;
                y = event.button.y;
                held_ = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST || !held_) return;
                p.phase = PointerEvent::Phase::Cancelled;
                SDL_GetMouseState(&x, &y);
                held_ = false;
                break;
            default:
                return;
        }
        // The window may have been resized or scaled by the desktop.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        p.x = w > 0 ? static_cast<double>(x) * width_ / w : x;
        p.y = h > 0 ? static_cast<double>(y) * height_ / h : y;
        p.drawableX = w > 0 ? static_cast<double>(x) * drawableWidth() / w : x;
        p.drawableY = h > 0 ? static_cast<double>(y) * drawableHeight() / h : y;
        pointerHandler_(p);
    }

    void text(const SDL_Event& event) {
        if (!textInput_ || !textHandler_) return;
        if (event.type == SDL_TEXTINPUT) {
            textHandler_(event.text.text);
        } else if (event.type == SDL_KEYDOWN) {
            switch (event.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    textHandler_("\b");
                    break;
                case SDLK_TAB:
                    textHandler_("\t");
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    textHandler_("\n");
                    break;
                case SDLK_ESCAPE:
                    textHandler_("\x1b");
                    break;
                default:
                    break;
            }
        }
    }

    SDL_Window* window_;
    SDL_GLContext context_;
    int width_;
    int height_;
    bool held_ = false;
    std::function<void(const PointerEvent&)> pointerHandler_;
    std::function<void(const std::string&)> textHandler_;
    bool textInput_ = false;
};

}  // namespace

std::unique_ptr<GLContext> createWindowGLContext(const std::string& title, int width, int height, std::string* error) {
    auto fail = [&](const std::string& text) -> std::unique_ptr<GLContext> {
        if (error) *error = text + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("No display available");
    // SDL falls back to drivers that show nothing when no display exists;
    // those count as no display unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
         SDL_strcmp(driver, "evdev") == 0) &&
        !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = std::string("No display available (no video device; SDL chose '") + driver + "')";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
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
    auto result = std::make_unique<WindowGLContext>(window, context, width, height);
    if (!result->makeCurrent()) return fail("Cannot make the GLES 2 context current");
    int most = maxDrawableSide();
    if (result->drawableWidth() > most || result->drawableHeight() > most) {
        if (error)
            *error = "A window of " + std::to_string(result->drawableWidth()) + "x" +
                     std::to_string(result->drawableHeight()) + " is beyond the GL limits (at most " +
                     std::to_string(most) + " a side)";
        return nullptr;
    }
    return result;
}
