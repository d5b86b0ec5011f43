// The game controllers' joystick: every connected controller OR-ed in.
#include "platform/CJoystick.h"

// Opposite directions can both be set: one controller held left and another held right give 4 | 8
// = 12.
int CJoystickGamepad::bitsFor(const std::vector<GamepadReading>& controllers) {
    int bits = 0;
    for (const GamepadReading& c : controllers) {
        const uint32_t p = c.pressed;
        if (c.profile == GamepadProfile::Extended) {
            if (p & (kPadUp | kLeftStickUp | kRightStickUp)) bits |= 1;
            if (p & (kPadDown | kLeftStickDown | kRightStickDown)) bits |= 2;
            if (p & (kPadLeft | kLeftStickLeft | kRightStickLeft)) bits |= 4;
            if (p & (kPadRight | kLeftStickRight | kRightStickRight)) bits |= 8;
        } else if (c.profile == GamepadProfile::Standard) {
            if (p & kPadUp) bits |= 1;
            if (p & kPadDown) bits |= 2;
            if (p & kPadLeft) bits |= 4;
            if (p & kPadRight) bits |= 8;
        } else {
            // Skips the button tests below as well, so a controller of another profile adds
            // nothing.
            continue;
        }
        if (p & (kButtonA | kRightShoulder)) bits |= 0x10;
        if (p & (kButtonB | kLeftShoulder)) bits |= 0x20;
    }
    return bits;
}

int CJoystickGamepad::getJoystick() {
    systemGameControllers().readAll(&readings_);
    // bits is the member here, which the view's tick fills from the keyboard: a stored 0x10 and a
    // controller's up give 0x11.
    return bits | bitsFor(readings_);
}
