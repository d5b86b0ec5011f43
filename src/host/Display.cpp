/*
 * Keeps SDL's video subsystem up while a successfully started connection lives, and passes the
 * idle timer's state on to SDL's screen saver.
 */
#include "host/Display.h"

#include <SDL.h>

#include "host/QuietStderr.h"

namespace {
bool startVideo() {
    QuietStderr quiet;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}
}  // namespace

DisplayConnection::DisplayConnection() : up_(startVideo()) {}

DisplayConnection::~DisplayConnection() {
    if (up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DisplayConnection::querySize(int* width, int* height) const {
    if (!up_) return false;
    SDL_DisplayMode mode;
    const char* driver = SDL_GetCurrentVideoDriver();
    // These SDL drivers show no desktop, so they count as no display and the outputs stay
    // untouched.
    bool real = driver && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0 &&
                SDL_strcmp(driver, "evdev") != 0;
    bool ok = real && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
    if (ok) {
        *width = mode.w;
        *height = mode.h;
    }
    return ok;
}

void IdleTimer::setDisabled(bool disabled) {
    disabled_ = disabled;
    // The state is kept first, so headless callers still read it back.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (disabled)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

IdleTimer& idleTimer() {
    static IdleTimer timer;
    return timer;
}
