/*
 * Turns the player's direction and button bits into motion seen from the side, one loop at a time.
 * move() updates the horizontal and vertical speeds, merges them into one direction and speed for
 * newMake_Move, then picks the next state from keys, ladders and ground. stop() is the other half:
 * when a collision of the current count is being handled, it reads the event code and repairs
 * position, speeds and state. Both share MP_Type, the two speeds (in 1/256 of a speed unit), and
 * the foot measures, which calcMBFoot must refresh whenever the image may have changed.
 */
#include "runtime/movements/CMovePlatform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "application/CImageBank.h"
#include "application/CMoveDef.h"
#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMoveMouse.h"

// Indexed by MP_Type - 1, so walking has no entry. The last two values must agree with ANIM_CROUCH
// and ANIM_UNCROUCH, which move() tests for and plays by number.
const std::array<int, 5> CMovePlatform::PlatformAnims = {9, 7, 8, 10, 11};

namespace {
// These codes sit in the upper 16 bits of an event code, with the object type in the lower 16.
// They are negative, so reading one back needs a shift that keeps the sign.
constexpr int CODE_OUT = -12;
constexpr int CODE_BACKGROUND = -13;
constexpr int CODE_OBJECT = -14;
constexpr int ANIM_CROUCH = 10;
constexpr int ANIM_UNCROUCH = 11;
// 250 speed units times 256, the same ceiling move() puts on rcSpeed.
constexpr int MAX_YSPEED = 64000;

// Scales a per-loop change by the timer coefficient when the frame has flag 0x8000, so 100 at a
// coefficient of 1.5 becomes 150. The fraction is dropped.
int timed(const CRun* rh, int value) {
    if (rh != nullptr && rh->rhFrame != nullptr && (rh->rhFrame->leFlags & 0x8000))
        return static_cast<int>(value * rh->rh4MvtTimerCoef);
    return value;
}

// One axis of the controls: `back` pushes toward negative speeds, `forth`
// toward positive ones. Reversing keeps the speed less one deceleration.
// Wide arithmetic keeps settings far out of range from overflowing.
int control(int speed, bool back, bool forth, int acc, int dec, int max) {
    // The limit is tested on whole units, so with max 10 a speed of 2700 stays (2700 / 256 is 10),
    // while 2816 is cut to 2560.
    const int64_t top = static_cast<int64_t>(max) << 8;
    int64_t x = speed;
    if (x <= 0) {
        int64_t v;
        if (back) {
            v = x - acc;
            if (v / 256 < -static_cast<int64_t>(max)) v = -top;
        } else if (x < 0) {
            v = std::min<int64_t>(x + dec, 0);
        } else {
            v = 0;
        }
        // A negative speed met by `forth` is mirrored and then goes on into the positive half
        // below. With acc 100 and dec 50, -1000 becomes -950, then 950, then 1050 in a single
        // call.
        if (forth) v = -v;
        x = v;
        if (v < 0) return static_cast<int>(std::max<int64_t>(x, INT32_MIN));
    }
    int64_t w;
    if (forth) {
        w = x + acc;
        if (w / 256 > max) w = top;
    } else {
        w = x == 0 ? 0 : std::max<int64_t>(x - dec, 0);
    }
    w = std::min<int64_t>(w, INT32_MAX);
    // A positive speed met by `back` alone is slowed, then mirrored: 1000 with dec 50 gives -950.
    // With both keys down the result is on the negative side.
    return static_cast<int>(back ? -w : w);
}

// The direction of a move of (x, y), y growing downward.
int moveDirection(int x, int y) {
    // Handled apart because the slope below divides by y. Directions run from 0 to 31: 0 is right,
    // 8 up, 16 left and 24 down.
    if (y == 0) return x < 0 ? 16 : 0;
    // Wide arithmetic: a speed read from the file may be far above 250.
    const int64_t slope = (std::abs(static_cast<int64_t>(x)) << 8) / std::abs(static_cast<int64_t>(y));
    // Straight down is kept when the slope is below every threshold. The first threshold not above
    // the slope wins, so the order of the table matters.
    int d = 24;
    for (const auto& [threshold, dir] : CMoveMouse::MouseSlopes) {
        if (threshold <= slope) {
            d = dir;
            break;
        }
    }
    // The table covers only right and down; these two lines mirror its answer. Straight up shows
    // it: -24 & 31 is 8. Going left, 0 becomes 16.
    if (y < 0) d = -d & 31;
    if (x < 0) d = (16 - d) & 31;
    return d;
}

// The upper half of the current event code, or 0 without an event program, which matches none of
// the codes tested in stop().
int eventCode(CObject* o) {
    CRun* rh = o->hoAdRunHeader;
    if (rh == nullptr || rh->rhEvtProg == nullptr) return 0;
    return rh->rhEvtProg->rhCurCode >> 16;
}
}  // namespace

// A definition of another kind, or none, gives zero speeds and settings with jump control 1.
void CMovePlatform::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    ho->hoCalculX = 0;
    ho->hoCalculY = 0;
    const auto* p = dynamic_cast<const CMoveDefPlatform*>(def);
    CRCom* c = ho->roc.get();
    MP_XSpeed = 0;
    MP_Bounce = 0;
    if (c != nullptr) {
        c->rcSpeed = 0;
        c->rcPlayer = def != nullptr ? def->mvControl : 0;
        c->rcMaxSpeed = p != nullptr ? p->mpSpeed : 0;
        c->rcMinSpeed = 0;
    }
    setAcc(p != nullptr ? p->mpAcc : 0);
    setDec(p != nullptr ? p->mpDec : 0);
    MP_Gravity = p != nullptr ? p->mpGravity : 0;
    MP_Jump = p != nullptr ? p->mpJump : 0;
    int jc = p != nullptr ? p->mpJumpControl : 1;
    // Values outside 0 to 3 fall back to 1, a jump by up plus left or right. Value 0 is accepted
    // and matches no key test in move(), so it disables jumping.
    MP_JumpControl = jc >= 0 && jc < 4 ? jc : 1;
    MP_YSpeed = 0;
    MP_JumpStopped = 0;
    // One less than the current count makes stop() treat an early call as a plain stop rather than
    // as a collision reaction.
    MP_ObjectUnder = -1;
    // No collision has come from this movement yet.
    if (ho->hoAdRunHeader != nullptr) rmCollisionCount = static_cast<int16_t>(ho->hoAdRunHeader->rh3CollisionCount - 1);
    moveAtStart(def);
    // Read after moveAtStart, which receives the definition and may set the starting direction.
    MP_PreviousDir = c != nullptr ? c->rcDir : 0;
    if (c != nullptr) c->rcChanged = true;
    MP_Type = MPTYPE_WALK;
}

// MP_YMB is the distance from the hot spot down to the image's bottom edge, and MP_HTFOOT is three
// eighths of the height: 64 pixels give 24. The current image with its angle and scale is
// preferred; the object's stored size serves when no image information is found.
void CMovePlatform::calcMBFoot() {
    CObject* o = hoPtr;
    CRCom* c = o->roc.get();
    int height = o->hoImgHeight;
    int ySpot = o->hoImgYSpot;
    CRun* rh = o->hoAdRunHeader;
    if (c != nullptr && c->rcImage >= 0 && rh != nullptr && rh->rhApp != nullptr && rh->rhApp->imageBank) {
        ImageInfo info = rh->rhApp->imageBank->getImageInfoEx(c->rcImage, c->rcAngle, c->rcScaleX, c->rcScaleY);
        if (info.found) {
            height = info.height;
            ySpot = info.ySpot;
        }
    }
    MP_XMB = 0;
    MP_YMB = height - ySpot;
    MP_HTFOOT = (height * 3) >> 3;
}

int CMovePlatform::check_Ladder(int layer, int x, int y) const {
    CRun* rh = hoPtr->hoAdRunHeader;
    if (rh == nullptr) return NO_LADDER;
    CRect r = rh->y_GetLadderAt(layer, x, y);
    // A rectangle of four zeros is how y_GetLadderAt reports that nothing was found.
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) return NO_LADDER;
    return r.top;
}

// A negative dy looks above the feet, a positive one below. It relies on MP_XMB and MP_YMB being
// current.
bool CMovePlatform::ladderAtFoot(int dy) const {
    return check_Ladder(hoPtr->hoLayer, hoPtr->hoX + MP_XMB, hoPtr->hoY + MP_YMB + dy) != NO_LADDER;
}

void CMovePlatform::takePoint(const CApproach& ap) {
    hoPtr->hoX = ap.x;
    hoPtr->hoY = ap.y;
}

void CMovePlatform::move() {
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    CRCom* c = o->roc.get();
    if (rh == nullptr || c == nullptr) return;
    rh->rhVBLObjet = 1;
    const int j = rh->rhPlayer;
    const bool up = (j & 1) != 0, down = (j & 2) != 0, left = (j & 4) != 0, right = (j & 8) != 0;
    calcMBFoot();
    const int A = timed(rh, rmAccValue);
    const int D = timed(rh, rmDecValue);
    const int M = c->rcMaxSpeed;

    int x = MP_XSpeed;
    // While a jump is blocked by an obstacle, the side keys have no effect, so the speed that
    // stop() zeroed stays zero until MP_JumpStopped is cleared.
    if (MP_JumpStopped == 0) x = control(x, left, right, A, D, M);
    MP_XSpeed = x;

    int y = MP_YSpeed;
    bool entered = false;
    if (MP_Type == MPTYPE_WALK) {
        // Up needs a ladder 4 pixels above the feet, down one 4 pixels below, so a walker on top
        // of a ladder can go down it but not up.
        if (up ? ladderAtFoot(-4) : (down && ladderAtFoot(4))) {
            MP_Type = MPTYPE_CLIMB;
            entered = true;
        }
    }
    // Gravity is multiplied by 32, so a gravity of 8 adds 256, one whole speed unit, per loop
    // before timer scaling.
    if (MP_Type == MPTYPE_JUMP || MP_Type == MPTYPE_FALL) y = std::min(y + timed(rh, MP_Gravity << 5), MAX_YSPEED);
    if (MP_Type == MPTYPE_CLIMB) {
        // On the loop of entry the ladder is taken as present: after going down from the top it
        // may lie only below the feet, where the tests at 0 and -4 would miss it.
        bool onLadder = entered;
        if (!entered) {
            MP_JumpStopped = 0;
            onLadder = ladderAtFoot(0) || ladderAtFoot(-4);
        }
        if (onLadder) y = control(y, up, down, A, D, M);
    }
    MP_YSpeed = y;

    const int d = moveDirection(x, y);
    const int cs = std::abs(CMove::Cosinus32[static_cast<size_t>(d)]);
    const int sn = std::abs(CMove::Sinus32[static_cast<size_t>(d)]);
    // Dividing by the larger of the two factors recovers the speed along d and avoids the zero the
    // other factor has when the move lies on an axis.
    c->rcSpeed = std::min(cs < sn ? std::abs(y) / sn : std::abs(x) / cs, 250);

    if (MP_Type == MPTYPE_FALL) {
        c->rcDir = d;
    } else if (MP_Type == MPTYPE_CLIMB) {
        // At rest on a ladder neither branch runs and the last direction stays.
        if (y < 0)
            c->rcDir = 8;
        else if (y > 0)
            c->rcDir = 24;
    } else if (x < 0) {
        c->rcDir = 16;
    } else if (x > 0) {
        c->rcDir = 0;
    }
    c->rcAnim = MP_Type >= 1 && MP_Type <= 5 ? PlatformAnims[static_cast<size_t>(MP_Type - 1)] : 1;
    if (o->roa) o->roa->animate();
    // animate() may have changed the image, and the ladder tests after the move need the new foot
    // position.
    calcMBFoot();

    newMake_Move(c->rcSpeed, d);
    // Once this flag is set, nothing more of this movement's state is touched in the loop.
    if (c->rcCMoveChanged) return;

    bool jumpKeys = false;
    switch (MP_JumpControl) {
        case 1:
            jumpKeys = up && (left || right);
            break;
        case 2:
            jumpKeys = (j & 0x10) != 0;
            break;
        case 3:
            jumpKeys = (j & 0x20) != 0;
            break;
        default:
            break;
    }
    if ((MP_Type == MPTYPE_WALK || MP_Type == MPTYPE_CLIMB) && !MP_NoJump && jumpKeys) {
        // A jump strength of 40 gives -10240. A strength of 0 leaves no upward speed, so the state
        // goes straight to falling. The new speed is first used for a move in the next loop.
        MP_YSpeed = -(MP_Jump << 8);
        MP_Type = MP_YSpeed < 0 ? MPTYPE_JUMP : MPTYPE_FALL;
        MP_ObjectUnder = -1;
        return;
    }

    switch (MP_Type) {
        case MPTYPE_WALK:
            if ((up || down) && !(left || right) && ladderAtFoot(0)) {
                MP_Type = MPTYPE_CLIMB;
                MP_XSpeed = 0;
                MP_ObjectUnder = -1;
                return;
            }
            // There is no return here: the ground test below still runs and can replace crouching
            // with falling.
            if (down && o->roa && o->roa->anim_Exist(ANIM_CROUCH)) {
                MP_XSpeed = 0;
                MP_Type = MPTYPE_CROUCH;
            }
            if (!ladderAtFoot(0)) {
                // A true answer means the place is free. With 10 free pixels below, the walk
                // becomes a fall; a smaller drop, such as a downward slope, is followed without
                // leaving the walking state.
                if (tst_SpritePosition(o->hoX, o->hoY + 10, static_cast<int16_t>(MP_HTFOOT), 1, true)) {
                    MP_Type = MPTYPE_FALL;
                } else {
                    // Ground within 10 pixels: stand on it.
                    takePoint(mpApproachSprite(o->hoX, o->hoY + MP_HTFOOT - 1, o->hoX, o->hoY,
                                               static_cast<int16_t>(MP_HTFOOT), 1));
                    MP_NoJump = false;
                }
            }
            break;
        case MPTYPE_CLIMB:
            if (!ladderAtFoot(0)) {
                // y is the speed computed before the move, so this still tells that the object was
                // climbing even if MP_YSpeed has changed since.
                if (y < 0) {
                    // Past the top: back onto the ladder's last rung.
                    for (int k = 1; k < 32; k++) {
                        if (ladderAtFoot(k)) {
                            o->hoY += k;
                            break;
                        }
                    }
                }
                MP_YSpeed = 0;
            }
            if (left || right) {
                MP_Type = MPTYPE_WALK;
                MP_YSpeed = 0;
            }
            break;
        case MPTYPE_JUMP:
            // Gravity alone ends the rise: from -2560 with 256 added per loop, the speed reaches 0
            // in the tenth loop and the fall begins.
            if (MP_YSpeed >= 0) MP_Type = MPTYPE_FALL;
            break;
        case MPTYPE_FALL:
            if (ladderAtFoot(0)) {
                MP_YSpeed = 0;
                MP_Type = MPTYPE_CLIMB;
                c->rcDir = 8;
            }
            break;
        case MPTYPE_CROUCH:
            if (!down) {
                if (o->roa && o->roa->anim_Exist(ANIM_UNCROUCH)) {
                    MP_Type = MPTYPE_UNCROUCH;
                    c->rcAnim = ANIM_UNCROUCH;
                    o->roa->animate();
                    // One repetition lets the animation run out; the next state waits for
                    // raAnimNumberOfFrame to reach 0 before walking resumes.
                    o->roa->raAnimRepeat = 1;
                } else {
                    MP_Type = MPTYPE_WALK;
                }
            }
            break;
        case MPTYPE_UNCROUCH:
            if (o->roa == nullptr || o->roa->raAnimNumberOfFrame == 0) MP_Type = MPTYPE_WALK;
            break;
        default:
            break;
    }
    if (MP_Type == MPTYPE_WALK || MP_Type == MPTYPE_CROUCH || MP_Type == MPTYPE_UNCROUCH)
        objectUnder();
    else
        MP_ObjectUnder = -1;
}

// Rides on the one object under the feet: from the second loop on it stands
// on the same object (same slot and creation), the object follows its moves.
void CMovePlatform::objectUnder() {
    // Relies on move() having checked the run header and rcCom. An object already overlapping at
    // the current position rules out riding; the carrier must be touched only one pixel lower, and
    // be alone there.
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    CRCom* c = o->roc.get();
    if (o->hoOiList == nullptr) {
        MP_ObjectUnder = -1;
        return;
    }
    const std::vector<int16_t>* colList = &o->hoOiList->oilColList;
    std::vector<CObject*>& met = objectsMet;
    if (rh->objectAllCol_IXY(o, c->rcImage, c->rcAngle, c->rcScaleX, c->rcScaleY, o->hoX, o->hoY, colList, met) ||
        !rh->objectAllCol_IXY(o, c->rcImage, c->rcAngle, c->rcScaleX, c->rcScaleY, o->hoX, o->hoY + 1, colList, met) ||
        met.size() != 1) {
        MP_ObjectUnder = -1;
        return;
    }
    CObject* p = met[0];
    bool same = MP_ObjectUnder == p->hoNumber && MP_ObjectUnderId == p->hoCreationId;
    // The first contact only records the position. Moving at once would use coordinates left from
    // an earlier carrier and make the object leap.
    if (!same) {
        MP_ObjectUnder = p->hoNumber;
        MP_ObjectUnderId = p->hoCreationId;
        MP_XObjectUnder = p->hoX;
        MP_YObjectUnder = p->hoY;
        return;
    }
    int dx = p->hoX - MP_XObjectUnder;
    int dy = p->hoY - MP_YObjectUnder;
    MP_XObjectUnder = p->hoX;
    MP_YObjectUnder = p->hoY;
    // If the carrier went from x 100 to 103, the rider moves by 3 too, and collisions are then run
    // at the new place.
    o->hoX += dx;
    o->hoY += dy;
    runCollisions();
    c->rcChanged = true;
}

void CMovePlatform::mpHandle_Background() {
    calcMBFoot();
    // On a ladder the background is ignored, so climbing can pass through floors.
    if (ladderAtFoot(0)) return;
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    CRCom* c = o->roc.get();
    if (rh == nullptr || c == nullptr) return;
    bool hit =
        rh->colMask_TestObject_IXY(o, c->rcImage, c->rcAngle, c->rcScaleX, c->rcScaleY, o->hoX, o->hoY, 0, 0) != 0;
    // Platforms are passed through while rising.
    if (!hit && !(MP_Type == MPTYPE_JUMP && MP_YSpeed < 0))
        hit = rh->colMask_TestObject_IXY(o, c->rcImage, c->rcAngle, c->rcScaleX, c->rcScaleY, o->hoX, o->hoY, MP_HTFOOT,
                                         1) != 0;
    // The code is shifted as unsigned because it is negative; the object type fills the lower
    // half.
    if (hit && rh->rhEvtProg != nullptr)
        rh->rhEvtProg->handle_Event(o, static_cast<int32_t>((static_cast<uint32_t>(CODE_BACKGROUND) << 16) |
                                                            (static_cast<uint32_t>(o->hoType) & 0xFFFF)));
}

void CMovePlatform::mpStopIt() {
    if (hoPtr->roc) hoPtr->roc->rcSpeed = 0;
    MP_XSpeed = 0;
    MP_YSpeed = 0;
}

// Last resort of stop(). The previous image and angle come back first, since a changed image alone
// can cause the overlap; the old position is restored only if that is not enough.
void CMovePlatform::restoreAfterHit() {
    CObject* o = hoPtr;
    CRCom* c = o->roc.get();
    c->rcImage = c->rcOldImage;
    c->rcAngle = c->rcOldAngle;
    if (tst_SpritePosition(o->hoX, o->hoY, 0, 1, true)) return;
    o->hoX = c->rcOldX;
    o->hoY = c->rcOldY;
    c->rcChanged = true;
}

void CMovePlatform::stop() {
    MP_Bounce = 0;
    CObject* o = hoPtr;
    CRun* rh = o->hoAdRunHeader;
    CRCom* c = o->roc.get();
    // Differing counts mean that no collision of this movement is being handled, so the call
    // simply halts it and leaves MP_Type as it was.
    if (rh == nullptr || c == nullptr || rmCollisionCount != rh->rh3CollisionCount) {
        mpStopIt();
        return;
    }
    if (o->rom) o->rom->rmMoveFlag = true;
    const int x = o->hoX;
    const int y = o->hoY;
    const int code = eventCode(o);
    if (code == CODE_OBJECT || code == CODE_BACKGROUND) {
        MP_NoJump = false;
        CApproach ap;
        switch (MP_Type) {
            case MPTYPE_WALK:
                // Looks for a free place up to MP_HTFOOT higher, 24 pixels for an image 64 high.
                // Only when the obstacle is taller does the object back toward its old position
                // and halt.
                ap = mpApproachSprite(x, y, x, y - MP_HTFOOT, 0, 1);
                if (ap.isFound) {
                    takePoint(ap);  // a step up: walking goes on
                    return;
                }
                ap = mpApproachSprite(x, y, c->rcOldX, c->rcOldY, 0, 1);
                if (ap.isFound) {
                    takePoint(ap);
                    mpStopIt();
                    return;
                }
                break;
            case MPTYPE_FALL:
                takePoint(mpApproachSprite(x, y, c->rcOldX, c->rcOldY, static_cast<int16_t>(MP_HTFOOT), 1));
                // Set for walls as well as ground. Against a wall MP_YSpeed is kept, and the walk
                // case of move() turns the state back into a fall when it finds no ground.
                MP_Type = MPTYPE_WALK;
                c->rcChanged = true;
                if (tst_SpritePosition(o->hoX, o->hoY + 1, 0, 1, true)) {
                    // Nothing underneath: a wall, not the ground.
                    c->rcSpeed = 0;
                    MP_XSpeed = 0;
                } else {
                    MP_JumpStopped = 0;
                    c->rcSpeed = std::abs(MP_XSpeed / 256);
                    MP_YSpeed = 0;
                }
                return;
            case MPTYPE_JUMP:
                ap = mpApproachSprite(x, y, x, y - MP_HTFOOT, 0, 1);
                if (ap.isFound) {
                    takePoint(ap);
                    return;
                }
                // Only the sideways motion ends; the vertical speed stays, so the object keeps
                // rising along the obstacle.
                MP_JumpStopped = 1;
                MP_XSpeed = 0;
                break;
            case MPTYPE_CLIMB:
                ap = mpApproachSprite(x, y, c->rcOldX, c->rcOldY, 0, 1);
                if (ap.isFound) {
                    takePoint(ap);
                    mpStopIt();
                    return;
                }
                break;
            default:
                break;
        }
        restoreAfterHit();
        return;
    }
    if (code == CODE_OUT) {
        int x1 = o->hoX - o->hoImgXSpot;
        int y1 = o->hoY - o->hoImgYSpot;
        // The answer is a set of bits: 1 left, 2 right, 4 top, 8 bottom. In a corner two of them
        // apply, and the vertical one, handled later, decides MP_NoJump.
        int sides = rh->quadran_Out(x1, y1, x1 + o->hoImgWidth, y1 + o->hoImgHeight);
        if (sides & 1) {
            o->hoX = o->hoImgXSpot;
            MP_XSpeed = 0;
            MP_NoJump = true;
        }
        if (sides & 2) {
            // The hot spot is placed so that the image ends at the level's edge: width 640, image
            // 32 and hot spot 16 give 624.
            o->hoX = rh->rhLevelSx - o->hoImgWidth + o->hoImgXSpot;
            MP_XSpeed = 0;
            MP_NoJump = true;
        }
        if (sides & 4) {
            o->hoY = o->hoImgYSpot;
            MP_YSpeed = 0;
            MP_NoJump = false;
        }
        if (sides & 8) {
            o->hoY = rh->rhLevelSy - o->hoImgHeight + o->hoImgYSpot;
            MP_YSpeed = 0;
            MP_NoJump = false;
        }
        MP_Type = MP_Type == MPTYPE_JUMP ? MPTYPE_FALL : MPTYPE_WALK;
        MP_JumpStopped = 0;
    }
}

void CMovePlatform::setXPosition(int x) {
    if (hoPtr->hoX == x) return;
    storeXPosition(x, true);
}

void CMovePlatform::setYPosition(int y) {
    if (hoPtr->hoY == y) return;
    storeYPosition(y, true);
}

void CMovePlatform::setSpeed(int speed) {
    CRCom* c = hoPtr->roc.get();
    if (c == nullptr) return;
    // Limited twice, first to 0 to 250 and then to the current maximum, before being split along
    // the present direction into the two speeds.
    c->rcSpeed = std::min(std::clamp(speed, 0, 250), c->rcMaxSpeed);
    MP_XSpeed = c->rcSpeed * CMove::Cosinus32[static_cast<size_t>(c->rcDir & 31)];
    MP_YSpeed = c->rcSpeed * CMove::Sinus32[static_cast<size_t>(c->rcDir & 31)];
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMovePlatform::setMaxSpeed(int speed) {
    CRCom* c = hoPtr->roc.get();
    if (c == nullptr) return;
    speed = std::clamp(speed, 0, 250);
    c->rcMaxSpeed = speed;
    int limit = speed << 8;
    // Only the horizontal speed is cut, keeping its sign: a maximum of 50 gives a limit of 12800,
    // so -15000 becomes -12800. Falling and jumping speeds are left alone.
    if (std::abs(MP_XSpeed) > limit) MP_XSpeed = MP_XSpeed < 0 ? -limit : limit;
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMovePlatform::setGravity(int gravity) { MP_Gravity = std::clamp(gravity, 0, 250); }

void CMovePlatform::setDir(int dir) {
    CRCom* c = hoPtr->roc.get();
    if (c == nullptr) return;
    // Directions wrap around: 35 becomes 3 and -1 becomes 31. The speed is kept and both
    // components are replaced, including any vertical speed from a jump or fall.
    c->rcDir = dir & 31;
    MP_XSpeed = c->rcSpeed * CMove::Cosinus32[static_cast<size_t>(c->rcDir)];
    MP_YSpeed = c->rcSpeed * CMove::Sinus32[static_cast<size_t>(c->rcDir)];
}
