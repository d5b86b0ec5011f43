/*
 * Makes an OpenGL ES 2 context that has neither window nor surface, for drawing offscreen.
 * createHeadlessGLContext gets Mesa's surfaceless display, initialises it, chooses a config,
 * creates the context and makes it current; each step needs the one before, and a failure gives
 * null with the reason in the caller's string. As there is no default framebuffer, the drawable
 * size is just a pair of numbers kept by the context. releaseHeadlessDisplay shuts down the
 * display the contexts share, which their destructor leaves alone.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <string>

#include "host/GLContext.h"

namespace {

class HeadlessGLContext : public GLContext {
public:
    HeadlessGLContext(EGLDisplay display, EGLContext context, int width, int height)
        : display_(display), context_(context), width_(width), height_(height) {}
    ~HeadlessGLContext() override {
        // Unbound first: EGL only marks a context that is still current for deletion, and frees it
        // once it is released.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        // The display stays initialised: EGL counts no references, and other
        // contexts of this process may still use it.
    }
    bool makeCurrent() override {
        // Bound with no surface to draw on or read from, so drawing has to go to a framebuffer
        // object.
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    bool hasDefaultFramebuffer() const override { return false; }
    int drawableWidth() const override { return width_; }
    int drawableHeight() const override { return height_; }
    void setDrawableSize(int width, int height) override {
        // A side below 1 is raised to 1: 0 by -5 becomes 1 by 1.
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    // Nothing shows the frame, but it is finished as a window's swap finishes
    // it: else the software driver queues every tick's drawing, and its
    // memory, without end.
    void present() override { glFinish(); }
    bool pollEvents() override { return true; }

private:
    EGLDisplay display_;
    EGLContext context_;
    int width_;
    int height_;
};

std::string eglErrorText(const char* what) {
    char buf[96];
    // eglGetError also resets the error, so this has to follow the failed call directly, and a
    // second call would report success (0x3000).
    snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}

EGLDisplay surfacelessDisplay() {
    // eglGetPlatformDisplay is core in EGL 1.5; the EXT entry point covers 1.4.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(eglGetProcAddress("eglGetPlatformDisplay"));
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    // Also reached when the core entry point exists but gave no display.
    auto getPlatformDisplayEXT =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplayEXT)
        return getPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return EGL_NO_DISPLAY;
}

}  // namespace

void releaseHeadlessDisplay() {
    // The same platform and arguments give the same display handle, so it need not be stored
    // anywhere.
    EGLDisplay display = surfacelessDisplay();
    // Ends the display for the whole process, so the contexts made on it should be destroyed
    // before.
    if (display != EGL_NO_DISPLAY) eglTerminate(display);
    eglReleaseThread();
}

std::unique_ptr<GLContext> createHeadlessGLContext(int width, int height, std::string* error) {
    auto fail = [&](std::string text) -> std::unique_ptr<GLContext> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return fail("No EGL surfaceless display (EGL_MESA_platform_surfaceless missing)");
    EGLint major = 0, minor = 0;
    // Initialising a display again does no harm, so several contexts can be made one after
    // another.
    if (!eglInitialize(display, &major, &minor)) return fail(eglErrorText("eglInitialize"));
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(eglErrorText("eglBindAPI"));

    // The default surface type (window) matches no config on this platform.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_STENCIL_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count)) return fail(eglErrorText("eglChooseConfig"));
    // A search that matches nothing still succeeds, with a count of 0, so it needs its own test.
    if (count < 1) return fail("No EGL config with GLES 2 and pbuffer support");

    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return fail(eglErrorText("eglCreateContext"));
    auto result = std::make_unique<HeadlessGLContext>(display, context, width, height);
    // The constructor keeps the sizes as given; this brings each to at least 1 before the limit is
    // checked.
    result->setDrawableSize(width, height);
    // From here on a failure needs no cleanup: result destroys the context as it goes out of
    // scope, after the error text is built.
    if (!result->makeCurrent()) return fail(eglErrorText("eglMakeCurrent"));
    // Past the limits the drawable's framebuffer cannot be made, and a
    // picture read from it would be garbage of that size.
    int most = maxDrawableSide();
    if (result->drawableWidth() > most || result->drawableHeight() > most)
        return fail("A drawable of " + std::to_string(result->drawableWidth()) + "x" +
                    std::to_string(result->drawableHeight()) + " is beyond the GL limits (at most " +
                    std::to_string(most) + " a side)");
    return result;
}
