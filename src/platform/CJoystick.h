#pragma once
// The application's input devices as the frame loop reads them: each answers
// its input byte (0x01 up, 0x02 down, 0x04 left, 0x08 right, 0x10 fire 1,
// 0x20 fire 2). The host sets what the device delivers.
#include "platform/CTouch.h"

class CRunApp;

class CJoystick : public ITouches {
public:
    explicit CJoystick(CRunApp* app) : app(app) {}
    // Flags: bit 0 the stick, bits 1 to 3 the fire buttons and the layout.
    void reset(int flags) {
        this->flags = flags;
        bits = 0;
    }
    int getJoystick() const { return bits; }
    // The stick is not drawn on the screen yet: it takes no touch.
    bool touchBegan(CTouch*) override { return false; }
    void touchMoved(CTouch*) override {}
    void touchEnded(CTouch*) override {}
    void touchCancelled(CTouch*) override {}
    void resetTouches() override {}

    CRunApp* app;
    int flags = 0;
    int bits = 0;
};

// Sets only the four direction bits.
class CJoystickAcc {
public:
    explicit CJoystickAcc(CRunApp* app) : app(app) {}
    int getJoystick() const { return bits & 0x0F; }

    CRunApp* app;
    int bits = 0;
};

// The game controller.
class CJoystickGamepad {
public:
    explicit CJoystickGamepad(CRunApp* app) : app(app) {}
    int getJoystick() const { return bits; }

    CRunApp* app;
    int bits = 0;
};
