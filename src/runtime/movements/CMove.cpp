/*
 * Moves an object in fixed-point steps, runs its collision events after each step, and finds it a
 * free place when those events ask for one. newMake_Move drives the steps; handlers called from
 * inside it report back through rmMoveFlag, which ends the move early. The approach methods choose
 * their strategy from the event code being handled and build on tst_SpritePosition, which answers
 * whether a position is free. Positions are whole pixels in hoX and hoY with a 16-bit fraction in
 * hoCalculX and hoCalculY.
 */
#include "runtime/movements/CMove.h"

#include <vector>

#include "application/CMoveDef.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

// Cosines times 256 for 32 directions. Direction 0 raises x; in Sinus32 direction 8 is -256, so it
// lowers y, which is up on the screen.
const std::array<int, 32> CMove::Cosinus32 = {256,  251,  236,  212,  181,  142,  97,   49,   0,    -49,  -97,
                                              -142, -181, -212, -236, -251, -256, -251, -236, -212, -181, -142,
                                              -97,  -49,  0,    49,   97,   142,  181,  212,  236,  251};
const std::array<int, 32> CMove::Sinus32 = {0,    -49,  -97,  -142, -181, -212, -236, -251, -256, -251, -236,
                                            -212, -181, -142, -97,  -49,  0,    49,   97,   142,  181,  212,
                                            236,  251,  256,  251,  236,  212,  181,  142,  97,   49};
// In 1/256 of a speed unit: setting 50 gives 768, a change of 3 units. The last entry, 25600,
// equals 100 << 8, so getAccelerator carries on smoothly above the table with 25856 for 101.
const std::array<int16_t, 101> CMove::Accelerators = {
    2,    3,    4,    6,    8,    10,   12,   16,    20,    24,    48,    56,    64,    72,    80,    88,   96,
    104,  112,  120,  144,  160,  176,  192,  208,   224,   240,   256,   272,   288,   320,   336,   352,  368,
    384,  400,  416,  432,  448,  480,  512,  544,   560,   592,   624,   640,   672,   688,   720,   736,  768,
    784,  816,  848,  864,  896,  928,  944,  976,   992,   1024,  1120,  1216,  1312,  1440,  1536,  1632, 1728,
    1824, 1952, 2048, 2240, 2432, 2688, 2880, 3072,  3264,  3456,  3712,  3904,  4096,  6544,  4914,  5216, 5732,
    6144, 6553, 6962, 7366, 7780, 8192, 9836, 11672, 13316, 14960, 16604, 18248, 19892, 21504, 25600, 25600};
// Each row tries both sides of the heading at growing distances, then two places behind it. For
// direction 0 that is 2, 4 and 8 pixels up or down, then 4 and 8 pixels to the left.
const std::array<std::array<std::array<int8_t, 2>, 9>, 8> CMove::ApproachOffsets = {{
    {{{0, -2}, {0, 2}, {0, -4}, {0, 4}, {0, -8}, {0, 8}, {-4, 0}, {-8, 0}, {0, 0}}},
    {{{-2, -2}, {2, 2}, {-4, -4}, {4, 4}, {-8, -8}, {8, 8}, {-4, 4}, {-8, 8}, {0, 0}}},
    {{{-2, 0}, {2, 0}, {-4, 0}, {4, 0}, {-8, 0}, {8, 0}, {0, 4}, {0, 8}, {0, 0}}},
    {{{-2, 2}, {2, -2}, {-4, 4}, {4, -4}, {-8, 8}, {8, -8}, {4, 4}, {8, 8}, {0, 0}}},
    {{{0, 2}, {0, -2}, {0, 4}, {0, -4}, {0, 8}, {0, -8}, {4, 0}, {8, 0}, {0, 0}}},
    {{{2, 2}, {-2, -2}, {4, 4}, {-4, -4}, {8, 8}, {-8, -8}, {4, -4}, {8, -8}, {0, 0}}},
    {{{2, 0}, {-2, 0}, {4, 0}, {-4, 0}, {8, 0}, {-8, 0}, {0, -4}, {0, -8}, {0, 0}}},
    {{{2, -2}, {-2, 2}, {4, -4}, {-4, 4}, {8, -8}, {-8, 8}, {-4, -4}, {-8, -8}, {0, 0}}},
}};

namespace {
constexpr int CODE_OBJECT = -14;
constexpr int CODE_BACKGROUND = -13;
constexpr int CODE_OUT = -12;

// Adds delta (16.16 units) to a position held as integer pixels plus a
// 16-bit fraction.
void addFixed(BoxField& pixels, int32_t& fraction, int64_t delta) {
    // The arithmetic shift keeps the fraction positive below zero: half a pixel left of 0 is
    // stored as pixel -1 with fraction 0x8000.
    int64_t v = (static_cast<int64_t>(int32_t{pixels}) << 16) | (fraction & 0xFFFF);
    v += delta;
    fraction = static_cast<int32_t>(v & 0xFFFF);
    pixels = static_cast<int32_t>(v >> 16);
}
}  // namespace

bool CMove::runCollisions() {
    return hoPtr->hoAdRunHeader != nullptr && hoPtr->hoAdRunHeader->newHandle_Collisions(hoPtr);
}

// Speed 8 in direction 0 moves one pixel: 8 * 32 * 256 is 65536, or 1.0 in 16.16 units. Longer
// moves are cut into steps of 2048, which is 8 pixels, so that collisions are tested on the way.
// Speed 100 has length 3200 and goes 8 pixels, then 4.5.
bool CMove::newMake_Move(int speed, int dir) {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRMvt* mvt = hoPtr->rom.get();
    if (rh != nullptr) {
        // Both counts stay equal until another object starts a move, so a handler can tell whether
        // the collision arose in this object's own move; CMoveBall::bounce does so.
        rh->rh3CollisionCount++;
        rmCollisionCount = rh->rh3CollisionCount;
    }
    if (mvt != nullptr) mvt->rmMoveFlag = false;
    if (speed == 0) {
        runCollisions();
        return false;
    }
    dir &= 31;
    int64_t length = static_cast<int64_t>(speed) << 5;
    if (rh != nullptr && rh->rhFrame != nullptr && (rh->rhFrame->leFlags & 0x8000))
        length = static_cast<int64_t>(speed * 32.0 * rh->rh4MvtTimerCoef);
    bool interrupted = false;
    while (length > 2048) {
        addFixed(hoPtr->hoX, hoPtr->hoCalculX, static_cast<int64_t>(Cosinus32[dir]) * 2048);
        addFixed(hoPtr->hoY, hoPtr->hoCalculY, static_cast<int64_t>(Sinus32[dir]) * 2048);
        // The events may have replaced the movement, so nothing of it is touched after this.
        if (runCollisions()) return true;
        if (mvt != nullptr && mvt->rmMoveFlag) {
            interrupted = true;
            break;
        }
        length -= 2048;
    }
    if (!interrupted) {
        addFixed(hoPtr->hoX, hoPtr->hoCalculX, Cosinus32[dir] * length);
        addFixed(hoPtr->hoY, hoPtr->hoCalculY, Sinus32[dir] * length);
        if (runCollisions()) return true;
    }
    if (hoPtr->roc) hoPtr->roc->rcChanged = true;
    if (mvt != nullptr && mvt->rmMoveFlag) return true;
    if (rh != nullptr) rh->rhVBLObjet = 0;
    return false;
}

void CMove::moveAtStart(const CMoveDef* def) {
    // The speed must be set before this call, since an override of stop may save it for a later
    // start.
    if (def != nullptr && def->mvMoveAtStart == 0) stop();
}

// Negative settings clamp to the first entry.
int CMove::getAccelerator(int setting) {
    if (setting < 0) return Accelerators[0];
    if (setting <= 100) return Accelerators[static_cast<size_t>(setting)];
    return setting << 8;
}

void CMove::setAcc(int acc) {
    rmAcc = acc;
    rmAccValue = getAccelerator(acc);
}

void CMove::setDec(int dec) {
    rmDec = dec;
    rmDecValue = getAccelerator(dec);
}

int CMove::getSpeed() { return hoPtr && hoPtr->roc ? hoPtr->roc->rcSpeed : 0; }
int CMove::getDir() { return hoPtr && hoPtr->roc ? hoPtr->roc->rcDir : 0; }

// The division truncates toward zero: speed 10 gives 7 in direction 4 and -7 in direction 12.
int CMove::getDeltaX(int speed, int dir) { return speed * Cosinus32[static_cast<size_t>(dir & 31)] / 256; }
int CMove::getDeltaY(int speed, int dir) { return speed * Sinus32[static_cast<size_t>(dir & 31)] / 256; }

// True when the object could stand at x, y. The limits of its object info are tried in turn: the
// play area edges in the low four bits, the background with bit 0x10, then the listed objects.
// Without a run or an object info the position counts as free.
bool CMove::tst_SpritePosition(int x, int y, int16_t foot, int16_t plane, bool flag) {
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    CObjInfo* oil = o->hoOiList;
    if (rh == nullptr || oil == nullptr) return true;
    // With the flag set, objects sharing this one's hoOi do not block it.
    int16_t excluded = flag ? o->hoOi : static_cast<int16_t>(-1);
    bool useExcluded = flag;
    int F = oil->oilLimitFlags;
    if (F & 0x0F) {
        int x1 = x - o->hoImgXSpot;
        int y1 = y - o->hoImgYSpot;
        if (rh->quadran_Out(x1, y1, x1 + o->hoImgWidth, y1 + o->hoImgHeight) & F) return false;
    }
    CRCom* c = o->roc.get();
    int16_t image = c ? c->rcImage : static_cast<int16_t>(-1);
    float angle = c ? c->rcAngle : 0.0f;
    float sx = c ? c->rcScaleX : 1.0f;
    float sy = c ? c->rcScaleY : 1.0f;
    if ((F & 0x10) && rh->colMask_TestObject_IXY(o, image, angle, sx, sy, x, y, foot, plane) != 0) return false;
    if (oil->oilLimitList == -1 || rh->rhEvtProg == nullptr) return true;
    // The run's lists, one per nesting level: no allocation once they grew.
    if (rh->rhColDepth >= rh->rhColLists.size()) rh->rhColLists.emplace_back();
    // Taking a level here must be matched by the decrement at the end, so no return may be added
    // in between.
    std::vector<CObject*>& met = rh->rhColLists[rh->rhColDepth++];
    bool free = true;
    if (rh->objectAllCol_IXY(o, image, angle, sx, sy, x, y, &oil->oilColList, met)) {
        const std::vector<int16_t>& limits = rh->rhEvtProg->limitBuffer;
        for (size_t k = 0; k < met.size() && free; k++) {
            CObject* p = met[k];
            if (useExcluded && p->hoOi == excluded) continue;
            // The limits of one object info start at oilLimitList and run up to the first negative
            // entry.
            for (size_t i = static_cast<size_t>(oil->oilLimitList); i < limits.size() && limits[i] >= 0; i++)
                if (limits[i] == p->hoOi) {
                    free = false;
                    break;
                }
        }
    }
    met.clear();
    rh->rhColDepth--;
    return free;
}

bool CMove::tst_Position(int x, int y, bool flag) { return tst_SpritePosition(x, y, 0, 1, flag); }

namespace {
// Halves the way between a wanted point and a fallback point until the midpoint stops changing. A
// free midpoint becomes the new fallback, a blocked one the new destination. Going from 0 to 10
// with room up to 6, it tries 5, 7 and 6, then checks 7 once more and answers 6.
template <typename Test>
CApproach dichotomy(int destX, int destY, int maxX, int maxY, Test&& test) {
    int px = (destX + maxX) / 2;
    int py = (destY + maxY) / 2;
    bool free;
    for (;;) {
        free = test(px, py);
        int nx, ny;
        if (free) {
            maxX = px;
            maxY = py;
            nx = (px + destX) / 2;
            ny = (py + destY) / 2;
        } else {
            destX = px;
            destY = py;
            nx = (px + maxX) / 2;
            ny = (py + maxY) / 2;
        }
        if (nx == px && ny == py) break;
        px = nx;
        py = ny;
    }
    auto at = [](bool found, int x, int y) { return CApproach{found, x, y}; };
    if (free) {
        if (px == destX && py == destY) return at(true, destX, destY);
        return test(destX, destY) ? at(true, destX, destY) : at(true, px, py);
    }
    if (maxX == px && maxY == py) return at(false, px, py);
    // Truncation can stop the search one pixel short of the fallback point, which has not been
    // tested itself: with 10 as the fallback and 0 wanted, the blocked midpoints end at 9. If the
    // fallback is blocked as well, nothing is found.
    return test(maxX, maxY) ? at(true, maxX, maxY) : at(false, px, py);
}
}  // namespace

CApproach CMove::mpApproachSprite(int destX, int destY, int maxX, int maxY, int16_t foot, int16_t plane) {
    return dichotomy(destX, destY, maxX, maxY,
                     [&](int x, int y) { return tst_SpritePosition(x, y, foot, plane, false); });
}

CApproach CMove::mbApproachSprite(int destX, int destY, int maxX, int maxY, bool flag) {
    return dichotomy(destX, destY, maxX, maxY, [&](int x, int y) { return tst_Position(x, y, flag); });
}

void CMove::restoreOldPosition() {
    CRCom* c = hoPtr->roc.get();
    if (c == nullptr) return;
    hoPtr->hoX = c->rcOldX;
    hoPtr->hoY = c->rcOldY;
    if (c->rcOldImage >= 0) c->rcImage = c->rcOldImage;
    c->rcAngle = c->rcOldAngle;
}

void CMove::approachByOffsets(bool flag, bool restore) {
    int octant = ((hoPtr->roc ? hoPtr->roc->rcDir : 0) >> 2) & 7;
    for (const auto& off : ApproachOffsets[static_cast<size_t>(octant)]) {
        if (off[0] == 0 && off[1] == 0) break;
        int x = hoPtr->hoX + off[0];
        int y = hoPtr->hoY + off[1];
        if (tst_Position(x, y, flag)) {
            hoPtr->hoX = x;
            hoPtr->hoY = y;
            return;
        }
    }
    if (restore) restoreOldPosition();
}

// Puts the box back against the edge it crossed: in a level 640 wide, a box 32 wide with its spot
// at 16 gets x = 624. The run must exist, which the callers know from having read CODE_OUT through
// it.
void CMove::approachPlayArea() {
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    int x1 = o->hoX - o->hoImgXSpot;
    int y1 = o->hoY - o->hoImgYSpot;
    int sides = rh->quadran_Out(x1, y1, x1 + o->hoImgWidth, y1 + o->hoImgHeight);
    if (sides & 1)
        o->hoX = o->hoImgXSpot;
    else if (sides & 2)
        o->hoX = rh->rhLevelSx + o->hoImgXSpot - o->hoImgWidth;
    if (sides & 4)
        o->hoY = o->hoImgYSpot;
    else if (sides & 8)
        o->hoY = rh->rhLevelSy + o->hoImgYSpot - o->hoImgHeight;
}

namespace {
int currentCode(CObject* o) {
    CRun* rh = o->hoAdRunHeader;
    if (rh == nullptr || rh->rhEvtProg == nullptr) return 0;
    // The upper half of the code is signed, so the shift yields the negative values compared with
    // the constants above.
    return rh->rhEvtProg->rhCurCode >> 16;
}
}  // namespace

void CMove::mv_Approach(bool flag) {
    if (flag) {
        mb_Approach(false);
        return;
    }
    int code = currentCode(hoPtr);
    if (code == CODE_OBJECT || code == CODE_BACKGROUND)
        approachByOffsets(false, true);
    else if (code == CODE_OUT)
        approachPlayArea();
}

// After a collision, looks for the free point nearest the current place on the way back to the old
// position, then tries the fixed offsets. If those fail too, the old position is restored only
// when the flag is false; otherwise the object stays where it is.
void CMove::mb_Approach(bool flag) {
    int code = currentCode(hoPtr);
    if (code == CODE_OBJECT || code == CODE_BACKGROUND) {
        CRCom* c = hoPtr->roc.get();
        int oldX = c ? c->rcOldX : hoPtr->hoX;
        int oldY = c ? c->rcOldY : hoPtr->hoY;
        CApproach ap = mbApproachSprite(hoPtr->hoX, hoPtr->hoY, oldX, oldY, flag);
        if (ap.isFound) {
            hoPtr->hoX = ap.x;
            hoPtr->hoY = ap.y;
            return;
        }
        approachByOffsets(flag, !flag);
    } else if (code == CODE_OUT) {
        approachPlayArea();
    }
}

void CMove::storeXPosition(int x, bool checkCollides) {
    if (hoPtr->hoX != x) {
        hoPtr->hoX = x;
        // Tells a newMake_Move in progress to drop its remaining steps, which would otherwise go
        // on from the new place.
        if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
        if (hoPtr->roc) hoPtr->roc->rcChanged = true;
    }
    if (checkCollides && hoPtr->roc) hoPtr->roc->rcCheckCollides = true;
}

void CMove::storeYPosition(int y, bool checkCollides) {
    if (hoPtr->hoY != y) {
        hoPtr->hoY = y;
        if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
        if (hoPtr->roc) hoPtr->roc->rcChanged = true;
    }
    if (checkCollides && hoPtr->roc) hoPtr->roc->rcCheckCollides = true;
}
