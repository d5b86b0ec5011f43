#pragma once
// The application's input devices as the frame loop reads them: each answers
// its state bits (0x01 up, 0x02 down, 0x04 left, 0x08 right, 0x10 fire 1,
// 0x20 fire 2).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/PngFile.h"
#include "host/Accelerometer.h"
#include "host/GameControllers.h"
#include "platform/CTouch.h"

class CImage;
class CRenderer;
class CRunApp;

// The on-screen joystick: an eight-way stick (a base with a knob following
// the finger) and up to two fire buttons in the lower corners of the run
// view, scaled to the application. It takes the touches that land on its
// parts; while a game controller is connected it neither draws nor takes
// touches. A missing bundle image is replaced by a plain disc of the same
// part's usual size.
class CJoystick : public ITouches {
public:
    explicit CJoystick(CRunApp* app);
    ~CJoystick() override;
    CJoystick(const CJoystick&) = delete;
    CJoystick& operator=(const CJoystick&) = delete;

    // Flags: 1 the stick, 2 fire 1, 4 fire 2, 8 mirrored (stick on the
    // right). Lays the parts out again; the state bits are kept.
    void reset(int flags);
    void setPositions();
    // 0 the stick, 1 fire 1, 2 fire 2, -1 none.
    int getKey(int x, int y) const;
    bool touchBegan(CTouch* touch) override;
    void touchMoved(CTouch* touch) override;
    void touchEnded(CTouch* touch) override;
    void touchCancelled(CTouch* touch) override;
    void resetTouches() override;
    void setJoystickStateBasedOnXY();
    int getJoystick() const { return joystick; }
    // Over the game, in the run view's coordinates.
    void draw(CRenderer* renderer);
    void setXPosition(int flags, int pos);
    void setYPosition(int flags, int pos);

    // The image of that name from the first folder that has one, else a
    // disc of the colour (0xRRGGBBAA) and size.
    static PngPixels loadImage(const std::vector<std::string>& folders, const char* name, int fallbackSize,
                               uint32_t fallbackRGBA);
    // The direction bits of an angle in radians (y pointing up).
    static int sectorBits(double angle);
    // The scale of the images for a window of that size (the phone's rule:
    // the desktop is no tablet).
    static double zoomFor(int width, int height);

    // A platform image's size in points.
    struct ImageSize {
        double width = 0;
        double height = 0;
    };

    CRunApp* app;
    ImageSize joyBack, joyFront, fire1U, fire2U, fire1D, fire2D;
    std::array<CTouch*, 3> touches{};
    std::array<int, 3> imagesX;
    std::array<int, 3> imagesY;
    int joystickX = 0;
    int joystickY = 0;
    int joystick = 0;
    int flags = 0;
    double zoom = 1;
    std::unique_ptr<CImage> joyBackTex, joyFrontTex, fire1UTex, fire2UTex, fire1DTex, fire2DTex;

private:
    bool controllerConnected() const;
    void endTouch(CTouch* touch);
};

// The accelerometer's tilt as the four direction bits; reads nothing on a
// machine without an accelerometer.
class CJoystickAcc {
public:
    explicit CJoystickAcc(CRunApp* app);
    ~CJoystickAcc();
    CJoystickAcc(const CJoystickAcc&) = delete;
    CJoystickAcc& operator=(const CJoystickAcc&) = delete;
    // Reads the latest sample ((0, 0, 0) before the first).
    int getJoystick();
    // Beyond a tenth of g on an axis, that way is pressed.
    static int bitsFor(const Acceleration& a);

    CRunApp* app;
    int joystick = 0;
    Accelerometer* motionManager;
    Acceleration acceleration;

private:
    bool started_ = false;
};

// Every connected game controller, OR-ed together, with the keyboard: on the
// desktop the keyboard is a controller too, its bits set by the host.
class CJoystickGamepad {
public:
    explicit CJoystickGamepad(CRunApp* app) : app(app) {}
    int getJoystick();
    // The bits of the controllers read; a controller of neither layout adds
    // nothing.
    static int bitsFor(const std::vector<GamepadReading>& controllers);

    CRunApp* app;
    // The keyboard's bits.
    int bits = 0;

private:
    std::vector<GamepadReading> readings_;
};
