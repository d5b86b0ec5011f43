#pragma once
// Installs an accelerometer or game controllers for one test and puts the
// process's defaults back when the test leaves, even through a failed
// assertion.
#include "host/Accelerometer.h"
#include "host/Display.h"
#include "host/GameControllers.h"

struct ScopedAccelerometer {
    ScriptedAccelerometer device;
    ScopedAccelerometer() { setSystemAccelerometer(&device); }
    ~ScopedAccelerometer() { setSystemAccelerometer(nullptr); }
    ScopedAccelerometer(const ScopedAccelerometer&) = delete;
    ScopedAccelerometer& operator=(const ScopedAccelerometer&) = delete;
};

// Only the controllers the test makes (VirtualGamepad) are seen. A
// controller keeps the screen awake: the idle timer is put back too.
struct ScopedGameControllers {
    SDLGameControllers controllers{true};
    bool idleTimerDisabled = idleTimer().disabled();
    ScopedGameControllers() { setSystemGameControllers(&controllers); }
    ~ScopedGameControllers() {
        setSystemGameControllers(nullptr);
        idleTimer().setDisabled(idleTimerDisabled);
    }
    ScopedGameControllers(const ScopedGameControllers&) = delete;
    ScopedGameControllers& operator=(const ScopedGameControllers&) = delete;
};
