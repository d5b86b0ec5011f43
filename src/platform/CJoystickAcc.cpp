// The accelerometer joystick: the device's tilt as directions.
#include "platform/CJoystick.h"

// started_ records that this object started the sensor, so the destructor does not stop one it
// never started.
CJoystickAcc::CJoystickAcc(CRunApp* a) : app(a), motionManager(&systemAccelerometer()) {
    if (motionManager->available()) {
        motionManager->start();
        started_ = true;
    }
}

CJoystickAcc::~CJoystickAcc() {
    if (started_) motionManager->stop();
}

// Each axis has a dead zone up to 0.1: x = 0.3 with y = 0.05 gives 8.
int CJoystickAcc::bitsFor(const Acceleration& a) {
    int bits = 0;
    if (a.x < -0.1) bits |= 4;
    if (a.x > 0.1) bits |= 8;
    if (a.y < -0.1) bits |= 2;
    if (a.y > 0.1) bits |= 1;
    return bits;
}

int CJoystickAcc::getJoystick() {
    acceleration = motionManager->latest().value_or(Acceleration{});
    joystick = bitsFor(acceleration);
    return joystick;
}
