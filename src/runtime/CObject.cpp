/*
 * Converts between frame coordinates and the layer coordinates held in hoX and hoY, computes the
 * box under scale and rotation, and passes events and requests on to the run header. Position
 * setters hand the result to rom when there is one; otherwise they write hoX and hoY and raise the
 * change and collision flags in roc. Writes to the BoxField members lead to gridMoved(), so the
 * object grid learns of a move without the setters calling it. CActive turns a raised rcChanged
 * into a call of modif() in its handle().
 */
#include "runtime/CObject.h"

#include <cmath>

#include "events/CEventProgram.h"
#include "events/ObjectSelection.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

CObject::CObject() = default;

void CObject::gridMoved() {
    if (hoAdRunHeader != nullptr) hoAdRunHeader->rhObjectGrid.moved(this);
}

// The parts go in the order the runtime expects.
CObject::~CObject() {
    replacedColors.clear();
    hoPrevNoRepeat.reset();
    hoBaseNoRepeat.reset();
    // Left to the language, the members would go in reverse order of declaration, ros first; these
    // resets make roc go first and roa last.
    roc.reset();
    rom.reset();
    rov.reset();
    ros.reset();
    roa.reset();
}

// The creation id fills the high 16 bits and the object number the low 16: id 3 and number 5 give
// 0x00030005. The casts through uint16_t keep a negative number from spreading its sign bits into
// the id.
int32_t CObject::fixedValue() const {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(hoCreationId)) << 16) |
                                static_cast<uint16_t>(hoNumber));
}

namespace {
// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double roundAway(double v) { return std::round(v); }
}  // namespace

// Layer to frame coordinates. With hoX 100, a window at 200, a coefficient of 0.5 and a layer
// offset of 10, the result is 100 + 200 - 100 - 10 = 190.
int CObject::getX() const {
    LayerPlacement L = hoAdRunHeader ? hoAdRunHeader->layerPlacement(hoLayer) : LayerPlacement{};
    int wx = hoAdRunHeader ? hoAdRunHeader->rhWindowX : 0;
    return static_cast<int>(hoX + wx - roundAway(L.xCoef * wx) - L.x);
}

int CObject::getY() const {
    LayerPlacement L = hoAdRunHeader ? hoAdRunHeader->layerPlacement(hoLayer) : LayerPlacement{};
    int wy = hoAdRunHeader ? hoAdRunHeader->rhWindowY : 0;
    return static_cast<int>(hoY + wy - roundAway(L.yCoef * wy) - L.y);
}

Vec2i CObject::getPosition() const { return Vec2i{getX(), getY()}; }

namespace {
// The inverse of getX(): 190 in the example there becomes 100 + (190 - 200 + 10) = 100. Both round
// the same product, so that term cancels; a change to one must be made in the other.
int layerX(const CObject* o, int x) {
    LayerPlacement L = o->hoAdRunHeader ? o->hoAdRunHeader->layerPlacement(o->hoLayer) : LayerPlacement{};
    double wx = o->hoAdRunHeader ? o->hoAdRunHeader->rhWindowX : 0;
    return static_cast<int>(roundAway(L.xCoef * wx) + (x - wx + L.x));
}

int layerY(const CObject* o, int y) {
    LayerPlacement L = o->hoAdRunHeader ? o->hoAdRunHeader->layerPlacement(o->hoLayer) : LayerPlacement{};
    double wy = o->hoAdRunHeader ? o->hoAdRunHeader->rhWindowY : 0;
    return static_cast<int>(roundAway(L.yCoef * wy) + (y - wy + L.y));
}
}  // namespace

void CObject::setX(int x) {
    int lx = layerX(this, x);
    // With a movement, hoX is not written here and the flags are left to rom. Without one, an
    // unchanged position raises no flags.
    if (rom) {
        rom->setXPosition(lx);
    } else if (hoX != lx) {
        hoX = lx;
        if (roc) {
            roc->rcChanged = true;
            roc->rcCheckCollides = true;
        }
    }
}

void CObject::setY(int y) {
    int ly = layerY(this, y);
    if (rom) {
        rom->setYPosition(ly);
    } else if (hoY != ly) {
        hoY = ly;
        if (roc) {
            roc->rcChanged = true;
            roc->rcCheckCollides = true;
        }
    }
}

void CObject::setPosition(int x, int y) {
    int lx = layerX(this, x), ly = layerY(this, y);
    if (rom) {
        rom->setXPosition(lx);
        rom->setYPosition(ly);
        return;
    }
    // Unlike setX() and setY(), this raises the flags even when the position is the same.
    hoX = lx;
    hoY = ly;
    if (roc) {
        roc->rcChanged = true;
        roc->rcCheckCollides = true;
    }
}

// Changes layer while keeping the object at the same place in the frame, up to rounding. With hoX
// 100, a window at 200, no offsets and a coefficient going from 1 to 0.5, hoX becomes 0, and
// getX() answers 100 before and after.
void CObject::setLayer(int layer) {
    LayerPlacement O{}, N{};
    double wx = 0, wy = 0;
    if (hoAdRunHeader) {
        // The old placement has to be read before hoLayer is overwritten below.
        O = hoAdRunHeader->layerPlacement(hoLayer);
        N = hoAdRunHeader->layerPlacement(layer);
        wx = hoAdRunHeader->rhWindowX;
        wy = hoAdRunHeader->rhWindowY;
    }
    int nx = static_cast<int>(hoX - roundAway((O.xCoef - N.xCoef) * wx) - O.x + N.x);
    int ny = static_cast<int>(hoY - roundAway((O.yCoef - N.yCoef) * wy) - O.y + N.y);
    hoLayer = layer;
    if (rom) {
        rom->setXPosition(nx);
        rom->setYPosition(ny);
        return;
    }
    hoX = nx;
    hoY = ny;
    if (roc) {
        roc->rcChanged = true;
        roc->rcCheckCollides = true;
    }
}

void CObject::setWidth(int width) {
    hoImgWidth = width;
    hoRect.right = hoRect.left + width;
}

void CObject::setHeight(int height) {
    hoImgHeight = height;
    hoRect.bottom = hoRect.top + height;
}

void CObject::setScale(float scaleX, float scaleY, bool flag) {
    if (!roc || !ros) return;
    // Bit 0x8 of rsFlags holds the flag argument, so a call that changes neither scale nor flag
    // ends here without raising rcChanged.
    bool resample = (ros->rsFlags & 0x8) != 0;
    if (scaleX == roc->rcScaleX && scaleY == roc->rcScaleY && flag == resample) return;
    roc->rcScaleX = scaleX;
    roc->rcScaleY = scaleY;
    ros->rsFlags = flag ? (ros->rsFlags | 0x8) : (ros->rsFlags & ~0x8);
    roc->rcChanged = true;
    // Runs last, so that whatever it reads from roc and ros is already the new scale and flag.
    if (hoAdRunHeader) hoAdRunHeader->takeImageInfo(this);
}

// Scales the size and hot spot first, then rotates them and takes the upright box around the
// result. An image of 40 x 20 with its spot at 10,5 and an angle of 90 gives a box of 20 x 40 with
// the spot at 5,30.
void CObject::setBoundingBoxFromWidth(int w, int h, int xs, int ys) {
    float sx = roc ? roc->rcScaleX : 1.0f, sy = roc ? roc->rcScaleY : 1.0f;
    float angle = roc ? roc->rcAngle : 0.0f;
    if (sx != 1.0f) {
        w = static_cast<int>(w * sx);
        xs = static_cast<int>(xs * sx);
    }
    if (sy != 1.0f) {
        h = static_cast<int>(h * sy);
        ys = static_cast<int>(ys * sy);
    }
    if (angle == 0.0f) {
        hoImgWidth = w;
        hoImgHeight = h;
        hoImgXSpot = xs;
        hoImgYSpot = ys;
        return;
    }
    // rcAngle is in degrees.
    double rad = angle * 0.017453292519943295;
    double s = std::sin(rad), c = std::cos(rad);
    // Exact quarter turns: no rounding noise from sin and cos.
    if (angle == 90.0f)
        s = 1, c = 0;
    else if (angle == 180.0f)
        s = 0, c = -1;
    else if (angle == 270.0f)
        s = -1, c = 0;
    // The top-left corner stays at 0,0, the top-right goes to B,D, the bottom-left to A,C and the
    // last to their sum. The box spans the extremes of these four.
    int B = c == 0 ? 0 : static_cast<int>(roundAway(c * w));
    int D = static_cast<int>(-roundAway(s * w));
    int A = static_cast<int>(roundAway(s * h));
    int C = c == 0 ? 0 : static_cast<int>(roundAway(c * h));
    int minX = std::min(std::min(0, A), std::min(B, A + B)), maxX = std::max(std::max(0, A), std::max(B, A + B));
    int minY = std::min(std::min(0, C), std::min(D, C + D)), maxY = std::max(std::max(0, C), std::max(D, C + D));
    hoImgWidth = maxX - minX;
    hoImgHeight = maxY - minY;
    // Rotated corners can be negative, so subtracting the minimum makes the spot relative to the
    // new box's own corner.
    hoImgXSpot = static_cast<int>(std::trunc(s * ys + c * xs)) - minX;
    hoImgYSpot = static_cast<int>(std::trunc(c * ys - s * xs)) - minY;
}

// Runs the event at once through handle_Event. The code holds -(81 + n) in its high half and the
// object type in its low half: n 0 and type 2 give 0xFFAF0002.
void CObject::generateEvent(int n, int param) {
    CRun* rh = hoAdRunHeader;
    if (rh == nullptr || rh->objectEventsHeld() || rh->rhEvtProg == nullptr) return;
    CEventProgram* ev = rh->rhEvtProg;
    int32_t saved = ev->rhCurParam;
    ev->rhCurParam = param;
    uint32_t code = (static_cast<uint32_t>(-(81 + n)) << 16) | static_cast<uint16_t>(hoType);
    ev->handle_Event(this, static_cast<int32_t>(code));
    // Restored so that an event raised while another is being handled leaves the outer one its own
    // parameter.
    ev->rhCurParam = saved;
}

// Builds the same code as generateEvent() but passes the parameter to push_Event, leaving
// rhCurParam alone. Dropped while the pause counter is not zero.
void CObject::pushEvent(int n, int param) {
    CRun* rh = hoAdRunHeader;
    if (rh == nullptr || rh->rh2PauseCompteur != 0 || rh->rhEvtProg == nullptr) return;
    uint32_t code = (static_cast<uint32_t>(-(81 + n)) << 16) | static_cast<uint16_t>(hoType);
    rh->rhEvtProg->push_Event(1, static_cast<int32_t>(code), param, this, hoOi);
}

void CObject::pause() {
    if (hoAdRunHeader) hoAdRunHeader->pause();
}

void CObject::resume() {
    if (hoAdRunHeader) hoAdRunHeader->resume();
}

void CObject::redisplay() {
    if (hoAdRunHeader) hoAdRunHeader->ohRedrawLevel(true);
}

void CObject::redraw() {
    modif();
    if ((hoOEFlags & OEF_HASCOMMON) && roc) roc->rcChanged = true;
}

void CObject::destroy() {
    // Only the object's number is handed over; nothing is deleted here.
    if (hoAdRunHeader) hoAdRunHeader->destroy_Add(hoNumber);
}

CObject* CObject::getObjectFromFixed(int32_t fixed) const {
    if (hoAdRunHeader == nullptr) return nullptr;
    return hoAdRunHeader->getObjectFromFixed(fixed);
}

bool CObject::isOfType(int16_t n) const {
    if (hoAdRunHeader == nullptr || !hoAdRunHeader->objectSelection) return false;
    return hoAdRunHeader->objectSelection->objectIsOfType(this, n);
}

// The position shown is in layer coordinates, not those of getX() and getY().
std::string CObject::description() const {
    std::string name = hoOiList && hoOiList->oilName ? toUtf8(*hoOiList->oilName) : std::string();
    return name + " [" + std::to_string(hoX) + "," + std::to_string(hoY) + "]";
}

void CActive::handle() {
    // Goes first, so a change it flags is dealt with in this same call.
    if (ros) ros->handle();
    if (roc && roc->rcChanged) {
        // Cleared before modif(), so that a change raised during it is kept for the next call.
        roc->rcChanged = false;
        modif();
    }
}

void CActive::modif() {
    if (ros) ros->modifRoutine();
}
