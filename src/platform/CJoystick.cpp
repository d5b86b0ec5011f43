// The on-screen joystick: layout, hit test, touches and drawing.
#include "platform/CJoystick.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "application/CRunApp.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/PngFile.h"
#include "platform/CRunView.h"

namespace {
// Rounds toward zero, so -2.7 gives -2 and the knob's limits stay the same on both sides.
int truncated(double v) { return static_cast<int>(std::trunc(v)); }

// A disc standing in for a missing image: straight RGBA, its edge smoothed
// over one pixel.
PngPixels disc(int size, uint32_t rgba) {
    PngPixels p;
    p.width = p.height = size;
    p.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    double r = size / 2.0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // Measured from the pixel's middle. With size 50 the radius is 25: a distance of 24.4
            // gives a cover of 0.6, 24 or less is solid and 25 or more is clear.
            double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            double cover = std::clamp(r - d, 0.0, 1.0);
            uint8_t* o = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            o[0] = static_cast<uint8_t>(rgba >> 24);
            o[1] = static_cast<uint8_t>(rgba >> 16);
            o[2] = static_cast<uint8_t>(rgba >> 8);
            // Only the alpha takes the cover; the colour is stored unmultiplied.
            o[3] = static_cast<uint8_t>(std::lround((rgba & 0xFF) * cover));
        }
    return p;
}

}  // namespace

PngPixels CJoystick::loadImage(const std::vector<std::string>& folders, const char* name, int fallbackSize,
                               uint32_t fallbackRGBA) {
    // Folders are tried in order, and a picture without width or height counts as missing.
    for (const std::string& folder : folders)
        if (std::optional<PngPixels> p = readPngFile(folder + "/" + name + ".png"); p && p->width > 0 && p->height > 0)
            return *p;
    return disc(fallbackSize, fallbackRGBA);
}

namespace {
void drawCentred(CRenderer* renderer, CImage* tex, int cx, int cy, double z) {
    if (tex == nullptr) return;
    int tw = tex->width, th = tex->height;
    // The halves are whole-number divisions: a texture 51 wide at zoom 1 starts 25 to the left of
    // its centre.
    renderer_render_image(renderer, tex, truncated(cx - z * (tw / 2)), truncated(cy - z * (th / 2)), truncated(z * tw),
                          truncated(z * th), 0, 0);
}
}  // namespace

CJoystick::CJoystick(CRunApp* a) : app(a) {
    struct Part {
        const char* name;
        int size;
        uint32_t rgba;
        ImageSize* image;
        std::unique_ptr<CImage>* texture;
    };
    const Part parts[] = {
        {"joyback", 100, 0x333340A0, &joyBack, &joyBackTex}, {"joyfront", 50, 0xD8D8E0E0, &joyFront, &joyFrontTex},
        {"fire1U", 60, 0xE03333B0, &fire1U, &fire1UTex},     {"fire2U", 60, 0x3373F0B0, &fire2U, &fire2UTex},
        {"fire1D", 60, 0x881F1FD8, &fire1D, &fire1DTex},     {"fire2D", 60, 0x1F4590D8, &fire2D, &fire2DTex},
    };
    const std::vector<std::string> folders = app->getBundleFolders();
    for (const Part& p : parts) {
        PngPixels picture = loadImage(folders, p.name, p.size, p.rgba);
        // The size of the picture really used, disc included, because the layout, the hit test and
        // the stick's limits are all computed from it.
        p.image->width = picture.width;
        p.image->height = picture.height;
        *p.texture = CImage::loadUIImage(picture);
    }
    // Not placed yet. flags is 0 until reset, so getKey and draw skip every part in the meantime.
    imagesX.fill(INT_MIN);
    imagesY.fill(INT_MIN);
    zoom = zoomFor(app->gaCxWin, app->gaCyWin);
}

CJoystick::~CJoystick() = default;

double CJoystick::zoomFor(int width, int height) {
    float m = static_cast<float>(std::min(width, height));
    // A shorter side of 320 gives about 94.1 here and a zoom of about 1.18.
    float scaled = m / 5.1f * 1.5f;
    return static_cast<double>(scaled) * 0.0125;
}

void CJoystick::reset(int f) {
    // The stick and a fire button have to be held by two fingers at once.
    if (app->runView != nullptr) app->runView->setMultiTouch(true);
    flags = f;
    setPositions();
}

// Computes the centres of the parts, which getKey and drawCentred expect. Only parts named in
// flags are placed; the others keep their old values.
void CJoystick::setPositions() {
    const double W = app->gaCxWin, H = app->gaCyWin, z = zoom;
    const double bw = joyBack.width, bh = joyBack.height;
    const double f1w = fire1U.width, f1h = fire1U.height, f2w = fire2U.width, f2h = fire2U.height;
    const bool both = (flags & 6) == 6;
    if ((flags & 8) == 0) {
        if (flags & 1) {
            // The stick's margins are not scaled.
            imagesX[0] = truncated(16 + 0.5 * z * bw);
            imagesY[0] = truncated((H - 16) - 0.5 * z * bh);
        }
        if (both) {
            // With both buttons, fire 1 moves further in and fire 2 sits above it, nearer the
            // edge. In a 480 by 320 window at zoom 1 with images of 60, fire 1 is centred at (418,
            // 274) and fire 2 at (434, 206).
            imagesX[1] = truncated(W - (0.5 * f1w + 32) * z);
            imagesY[1] = truncated(H - (0.5 * f1h + 16) * z);
            imagesX[2] = truncated(W - (0.5 * f2w + 16) * z);
            imagesY[2] = truncated(H - (0.5 * f2h + f1h + 24) * z);
        } else if (flags & 2) {
            imagesX[1] = truncated(W - (0.5 * f1w + 16) * z);
            imagesY[1] = truncated(H - (0.5 * f1h + 16) * z);
        } else if (flags & 4) {
            imagesX[2] = truncated(W - (0.5 * f2w + 16) * z);
            imagesY[2] = truncated(H - (0.5 * f2h + 16) * z);
        }
        return;
    }
    if (flags & 1) {
        imagesX[0] = truncated(W - (0.5 * bw + 16) * z);
        imagesY[0] = truncated(H - (0.5 * bh + 16) * z);
    }
    if (both) {
        // Mirrored, the heights stay the same, but fire 1 is moved in by two thirds of fire 2's
        // width: images of 60 at zoom 1 put fire 1 at x 86 and fire 2 at x 46.
        imagesX[1] = truncated((0.5 * f1w + 16 + 0.6666666666666666 * f2w) * z);
        imagesY[1] = truncated(H - (0.5 * f1h + 16) * z);
        imagesX[2] = truncated((0.5 * f2w + 16) * z);
        imagesY[2] = truncated(H - (0.5 * f2h + f1h + 24) * z);
    } else if (flags & 2) {
        imagesX[1] = truncated((0.5 * f1w + 16) * z);
        imagesY[1] = truncated(H - (0.5 * f1h + 16) * z);
    } else if (flags & 4) {
        imagesX[2] = truncated((0.5 * f2w + 16) * z);
        imagesY[2] = truncated(H - (0.5 * f2h + 16) * z);
    }
}

int CJoystick::getKey(int x, int y) const {
    const ImageSize* sizes[3] = {&joyBack, &fire1U, &fire2U};
    for (int key = 0; key < 3; key++) {
        // Key 0, 1 or 2 matches flag 1, 2 or 4, so a part that is not shown cannot be hit.
        if ((flags & (1 << key)) == 0) continue;
        double halfW = 0.5 * zoom * sizes[key]->width, halfH = 0.5 * zoom * sizes[key]->height;
        double cx = imagesX[static_cast<size_t>(key)], cy = imagesY[static_cast<size_t>(key)];
        // The whole scaled rectangle counts, corners included. Where parts overlap the lower key
        // wins, so the stick comes before the buttons.
        if (cx - halfW <= x && x < cx + halfW && cy - halfH < y && y < cy + halfH) return key;
    }
    return -1;
}

bool CJoystick::controllerConnected() const {
    return app->runView != nullptr ? app->runView->hasAnyGameControllerConnected()
                                   : systemGameControllers().anyConnected();
}

bool CJoystick::touchBegan(CTouch* touch) {
    if (controllerConnected()) return false;
    int key = getKey(truncated(touch->x), truncated(touch->y));
    if (key < 0) return false;
    // One finger is kept per part: a second one on the same part replaces the first, whose lifting
    // then no longer releases it.
    touches[static_cast<size_t>(key)] = touch;
    if (key == 0)
        joystick &= 0xF0;  // the knob stays until the finger moves
    else
        joystick |= key == 1 ? 0x10 : 0x20;
    return true;
}

void CJoystick::touchMoved(CTouch* touch) {
    if (controllerConnected()) return;
    int key = getKey(truncated(touch->x), truncated(touch->y));
    // Any finger that slides onto the base takes over the stick, and the one that holds it goes on
    // steering outside the base.
    if (key == 0)
        touches[0] = touch;
    else if (touch != touches[0])
        return;  // a finger sliding off a fire button keeps it pressed
    // The knob travels a quarter of the drawn base each way, clamped per axis: with a base of 100
    // at zoom 1, a finger 60 to the right gives 25, and a diagonal can reach (25, 25).
    const double limitX = 0.25 * zoom * joyBack.width, limitY = 0.25 * zoom * joyBack.height;
    joystickX = truncated(touch->x - imagesX[0]);
    joystickY = truncated(touch->y - imagesY[0]);
    if (joystickX > limitX) joystickX = truncated(limitX);
    if (joystickX < -limitX) joystickX = truncated(-limitX);
    if (joystickY > limitY) joystickY = truncated(limitY);
    if (joystickY < -limitY) joystickY = truncated(-limitY);
    setJoystickStateBasedOnXY();
}

void CJoystick::endTouch(CTouch* touch) {
    if (controllerConnected()) return;
    // A touch that took the stick from a fire button lets go of both.
    if (touch == touches[0]) {
        touches[0] = nullptr;
        joystickX = joystickY = 0;
        joystick &= 0xF0;
    }
    if (touch == touches[1]) {
        touches[1] = nullptr;
        joystick &= ~0x10;
    }
    if (touch == touches[2]) {
        touches[2] = nullptr;
        joystick &= ~0x20;
    }
}

void CJoystick::touchEnded(CTouch* touch) { endTouch(touch); }

void CJoystick::touchCancelled(CTouch* touch) { endTouch(touch); }

void CJoystick::resetTouches() {
    if (controllerConnected()) return;
    touches.fill(nullptr);
    joystickX = joystickY = 0;
    joystick = 0;
}

// Eight sectors of 45 degrees centred on the axes and diagonals, so the edges lie at 22.5, 67.5,
// 112.5 and 157.5 degrees. An angle of 0.785 gives 9, right and up; -0.785 gives 10, right and
// down.
int CJoystick::sectorBits(double a) {
    if (a >= 0) {
        if (a < 0.39269908169872414) return 8;
        if (a < 1.1780972450961724) return 9;
        if (a < 1.9634954084936207) return 1;
        if (a < 2.748893571891069) return 5;
        return 4;
    }
    // Mirrors the upper half, edges included: an angle exactly on an edge falls in the sector
    // further from the right in both halves.
    if (a > -0.39269908169872414) return 8;
    if (a > -1.1780972450961724) return 10;
    if (a > -1.9634954084936207) return 2;
    if (a > -2.748893571891069) return 6;
    return 4;
}

void CJoystick::setJoystickStateBasedOnXY() {
    // Clears the directions only; the fire bits belong to other fingers.
    joystick &= 0xF0;
    double distance =
        std::sqrt(static_cast<double>(joystickX) * joystickX + static_cast<double>(joystickY) * joystickY);
    // The dead zone is a sixth of the drawn base's width. With a base of 100 at zoom 1 that is
    // about 16.7, so a knob at (10, -10), 14.1 away, presses nothing.
    if (distance < joyBack.width * zoom / 6) return;
    // Screen y grows downwards while sectorBits wants it upwards, hence the minus: a knob at (20,
    // -20) gives 0.785 and so up and right.
    joystick |= sectorBits(std::atan2(-static_cast<double>(joystickY), static_cast<double>(joystickX)));
}

void CJoystick::draw(CRenderer* renderer) {
    if (renderer == nullptr || controllerConnected()) return;
    // Over everything, in the view's own coordinates.
    renderer_set_current_layer(renderer, nullptr);
    if (flags & 1) {
        drawCentred(renderer, joyBackTex.get(), imagesX[0], imagesY[0], zoom);
        // Drawn after the base so that the knob lies on top, moved by the clamped offset.
        drawCentred(renderer, joyFrontTex.get(), imagesX[0] + joystickX, imagesY[0] + joystickY, zoom);
    }
    // The picture follows the state bit, so a button looks pressed exactly while getJoystick
    // reports it.
    if (flags & 2)
        drawCentred(renderer, (joystick & 0x10) ? fire1DTex.get() : fire1UTex.get(), imagesX[1], imagesY[1], zoom);
    if (flags & 4)
        drawCentred(renderer, (joystick & 0x20) ? fire2DTex.get() : fire2UTex.get(), imagesX[2], imagesY[2], zoom);
    renderer_flush_batch(renderer);
}

// Moves the centre of one part, the lowest flag set: 6 moves fire 1 and leaves fire 2. The value
// lasts until setPositions lays that part out again.
void CJoystick::setXPosition(int f, int pos) {
    for (int key = 0; key < 3; key++)
        if (f & (1 << key)) {
            imagesX[static_cast<size_t>(key)] = pos;
            return;
        }
}

// Picks the part as setXPosition does; flags without 1, 2 or 4 change nothing.
void CJoystick::setYPosition(int f, int pos) {
    for (int key = 0; key < 3; key++)
        if (f & (1 << key)) {
            imagesY[static_cast<size_t>(key)] = pos;
            return;
        }
}
