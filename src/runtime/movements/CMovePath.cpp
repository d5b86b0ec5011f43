/*
 * Walks the object along a list of steps, each a straight segment relative to where the object
 * stands when it begins. move splits a loop's time budget into sub-moves of at most 8 pixels;
 * mtMove advances along the step and, at its end, picks the next one through mtGoAvant or
 * mtGoArriere, which both finish in mtBranche. MT_Calculs is the distance covered in the step, in
 * 65536ths of a pixel, and zero means standing at a node. rmStopSpeed holds the speed to resume,
 * with bit 0x8000 set, during a stop or a pause.
 */
#include "runtime/movements/CMovePath.h"

#include <algorithm>

#include "application/CMoveDef.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"
#include "services/CListItem.h"

namespace {
constexpr int ANIM_WALK = 1;
constexpr int CODE_NODE = -20;
constexpr int CODE_NODE_NAMED = -35;
constexpr int CODE_END = -21;
constexpr int64_t MAX_SUBMOVE = 0x80000;  // 8 pixels

// The pointer leads into the step itself, so it is valid only as long as the definition lives.
const std::u16string* nameOf(const CPathStep* step) {
    return step != nullptr && !step->mdName.empty() ? &step->mdName : nullptr;
}
}  // namespace

int CMovePath::stepCount() const {
    if (MT_Movement == nullptr) return 0;
    // The smaller count wins, so a stated number larger than the list cannot index past it.
    return std::min(static_cast<int>(MT_Movement->mtNumber), static_cast<int>(MT_Movement->steps.size()));
}

namespace {
const CPathStep* stepAt(const CMoveDefPath* def, int n, int count) {
    return def != nullptr && n >= 0 && n < count ? def->steps[static_cast<size_t>(n)].get() : nullptr;
}
}  // namespace

int CMovePath::findNode(const std::u16string& name) const {
    int count = stepCount();
    for (int i = 0; i < count; i++) {
        const CPathStep* s = stepAt(MT_Movement, i, count);
        // Case is ignored and the first match wins when names repeat.
        if (s != nullptr && caseInsensitiveCompare(s->mdName, name) == 0) return i;
    }
    return -1;
}

bool CMovePath::moveFlag() const { return hoPtr->rom != nullptr && hoPtr->rom->rmMoveFlag; }

void CMovePath::setMoveFlag() {
    if (hoPtr->rom) hoPtr->rom->rmMoveFlag = true;
}

void CMovePath::raise(int number) {
    CRun* rh = hoPtr->hoAdRunHeader;
    if (rh == nullptr || rh->rhEvtProg == nullptr) return;
    rh->rhEvtProg->rhCurParam = 0;
    // Event number in the high half, object type in the low half: -20 with type 2 gives
    // 0xFFEC0002. The unsigned cast avoids shifting a negative number.
    uint32_t code = (static_cast<uint32_t>(number) << 16) | (static_cast<uint32_t>(hoPtr->hoType) & 0xFFFF);
    rh->rhEvtProg->handle_Event(hoPtr, static_cast<int32_t>(code));
}

void CMovePath::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    MT_XStart = ho->hoX;
    MT_YStart = ho->hoY;
    MT_Direction = false;
    MT_Pause = 0;
    ho->hoMark1 = 0;
    MT_Movement = dynamic_cast<const CMoveDefPath*>(def);
    CRCom* c = ho->roc.get();
    if (MT_Movement != nullptr) {
        c->rcMinSpeed = MT_Movement->mtMinSpeed;
        c->rcMaxSpeed = MT_Movement->mtMaxSpeed;
    }
    MT_Calculs = 0;
    MT_GotoNode.reset();
    mtGoAvant(0);
    moveAtStart(def);
    c->rcSpeed = MT_Speed;
    c->rcChanged = true;
    if (stepCount() == 0) stop();
}

void CMovePath::kill() { freeMTNode(); }

void CMovePath::move() {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRCom* c = hoPtr->roc.get();
    hoPtr->hoMark1 = 0;
    c->rcAnim = ANIM_WALK;
    if (hoPtr->roa) hoPtr->roa->animate();

    if (MT_Speed == 0) {
        bool resumed = false;
        if (MT_Pause != 0) {
            // A pause counts down by the loop's time; when it runs out, the speed saved in
            // rmStopSpeed returns and the object moves in this same loop.
            MT_Pause -= rh != nullptr ? rh->rhTimerDelta : 0;
            if (MT_Pause < 1) {
                MT_Pause = 0;
                MT_Speed = rmStopSpeed & 0x7FFF;
                rmStopSpeed = 0;
                c->rcSpeed = MT_Speed;
                resumed = true;
            }
        }
        if (!resumed) {
            c->rcSpeed = 0;
            // A stopped or pausing object still tests its collisions.
            runCollisions();
            return;
        }
    }

    int32_t budget = 256;
    // On timer-based frames the budget follows the loop's duration; the cap keeps it within 32
    // bits.
    if (rh != nullptr && rh->rhFrame != nullptr && (rh->rhFrame->leFlags & 0x8000))
        budget = static_cast<int32_t>(std::min(rh->rh4MvtTimerCoef * 256.0, 1e9));
    rhMT_VBLCount = budget;
    // A step without length hands its whole sub-move back at its node, so a
    // path made only of such steps would never spend its budget: the loop
    // ends once a whole tour of the path, both ways, has covered no pixel.
    int stillLeft = 2 * stepCount() + 2;
    for (;;) {
        // With three steps, eight passes over steps without length are allowed in a row; a step
        // with length renews the allowance.
        if (MT_Longueur > 0)
            stillLeft = 2 * stepCount() + 2;
        else if (--stillLeft < 0)
            return;
        rhMT_VBLStep = budget;
        int64_t length = static_cast<int64_t>(budget) * MT_Speed * 32;
        if (length > MAX_SUBMOVE) {
            // At speed 100 a budget of 256 would cover 12.5 pixels, so the first sub-move is
            // capped at 8 and charged 16384 / 100 = 163 units, leaving 93 for the next pass.
            rhMT_VBLStep = 0x4000 / MT_Speed;
            length = MAX_SUBMOVE;
        }
        rhMT_MoveStep = length;
        MT_FlagBranch = false;
        bool r = mtMove(length);
        // mtBranche also raises the move flag, so MT_FlagBranch separates a mere change of step,
        // after which the loop goes on, from an event that interrupted the movement.
        if (r && !MT_FlagBranch) return;
        if (rhMT_VBLCount == rhMT_VBLStep) return;
        if (rhMT_VBLCount > rhMT_VBLStep) {
            rhMT_VBLCount -= rhMT_VBLStep;
            budget = rhMT_VBLCount;
            continue;
        }
        mtMove(static_cast<int64_t>(rhMT_VBLCount) * MT_Speed * 32);
        return;
    }
}

bool CMovePath::mtMove(int64_t step) {
    CRun* rh = hoPtr->hoAdRunHeader;
    CRCom* c = hoPtr->roc.get();
    int64_t t = MT_Calculs + step;
    int64_t p = t >> 16;
    if (p < MT_Longueur) {
        MT_Calculs = static_cast<int>(t);
        // The position is worked out from the step's origin each time, so rounding does not build
        // up. The sine and cosine are scaled by 16384.
        hoPtr->hoX = MT_XOrigin + static_cast<int>(MT_Cosinus * p / 16384);
        hoPtr->hoY = MT_YOrigin + static_cast<int>(MT_Sinus * p / 16384);
        c->rcChanged = true;
        runCollisions();
        return moveFlag();
    }
    int64_t beyond = t - (static_cast<int64_t>(MT_Longueur) << 16);
    int64_t unused = MT_Speed != 0 ? beyond / MT_Speed : beyond;
    // Time not needed to reach the node goes back to the budget, undoing the factor speed * 32: at
    // speed 10, an overshoot of 40960 returns 128 units.
    rhMT_VBLCount += static_cast<int32_t>(static_cast<uint64_t>(unused) >> 5);
    // Landing on the exact destination keeps rounding out of the next step.
    hoPtr->hoX = MT_XDest;
    hoPtr->hoY = MT_YDest;
    c->rcChanged = true;
    runCollisions();
    // The collisions interrupted the arrival. MT_Calculs is not yet updated, so the node is still
    // to be reached by a later sub-move.
    if (moveFlag()) return true;

    int loop = rh != nullptr ? rh->rhLoopCount : 0;
    hoPtr->hoMark1 = loop;
    hoPtr->hoMT_NodeName = nullptr;
    int n = MT_MoveNumber;
    int count = stepCount();
    MT_Calculs = 0;
    // A node is the start of its step, so going backwards the node reached belongs to step n
    // itself, and going forwards to step n + 1.
    if (MT_Direction) {
        const CPathStep* here = stepAt(MT_Movement, n, count);
        if (MT_GotoNode && here != nullptr && caseInsensitiveCompare(here->mdName, *MT_GotoNode) == 0) {
            mtMessages();
            return mtTheEnd();
        }
        hoPtr->hoMT_NodeName = nameOf(here);
        // mtGoArriere does not read a pause from its step, so the node's pause has to be set
        // before it; mtBranche then applies it.
        MT_Pause = here != nullptr ? here->mdPause : 0;
        if (n >= 1) {
            mtGoArriere(n - 1);
        } else {
            // The return to the start must precede mtGoAvant, which takes the current position as
            // the new step's origin.
            mtReposAtEnd();
            if (MT_Movement != nullptr && MT_Movement->mtLoop) {
                MT_Direction = false;
                mtGoAvant(0);
            } else {
                mtTheEnd();
            }
        }
    } else {
        int i = n + 1;
        if (i < count) {
            const CPathStep* next = stepAt(MT_Movement, i, count);
            hoPtr->hoMT_NodeName = nameOf(next);
            if (MT_GotoNode && caseInsensitiveCompare(next->mdName, *MT_GotoNode) == 0) {
                MT_MoveNumber = i;
                mtMessages();
                return mtTheEnd();
            }
            mtGoAvant(i);
        } else {
            hoPtr->hoMark2 = loop;
            MT_MoveNumber = i;
            // Reversing takes precedence over looping: the object first retraces the path, and the
            // loop flag is looked at once it is back at the beginning.
            if (MT_Movement != nullptr && MT_Movement->mtReverse) {
                MT_Direction = true;
                hoPtr->hoMT_NodeName = nameOf(stepAt(MT_Movement, n, count));
                mtGoArriere(n);
            } else {
                mtReposAtEnd();
                if (MT_Movement != nullptr && MT_Movement->mtLoop)
                    mtGoAvant(0);
                else
                    mtTheEnd();
            }
        }
    }
    // Raised after the next step is set up, so the actions of these events work on the new step.
    mtMessages();
    return moveFlag();
}

void CMovePath::mtGoAvant(int step) {
    const CPathStep* s = stepAt(MT_Movement, step, stepCount());
    // An index outside the path stops the movement instead of starting a step.
    if (s == nullptr) {
        stop();
        return;
    }
    MT_Direction = false;
    MT_MoveNumber = step;
    MT_Pause = s->mdPause;
    MT_Cosinus = s->mdCosinus;
    MT_Sinus = s->mdSinus;
    MT_XOrigin = hoPtr->hoX;
    MT_YOrigin = hoPtr->hoY;
    MT_XDest = MT_XOrigin + s->mdDx;
    MT_YDest = MT_YOrigin + s->mdDy;
    hoPtr->roc->rcDir = s->mdDir & 31;
    mtBranche();
}

void CMovePath::mtGoArriere(int step) {
    const CPathStep* s = stepAt(MT_Movement, step, stepCount());
    if (s == nullptr) {
        stop();
        return;
    }
    MT_Direction = true;
    MT_MoveNumber = step;
    MT_Cosinus = -s->mdCosinus;
    MT_Sinus = -s->mdSinus;
    MT_XOrigin = hoPtr->hoX;
    MT_YOrigin = hoPtr->hoY;
    MT_XDest = MT_XOrigin - s->mdDx;
    MT_YDest = MT_YOrigin - s->mdDy;
    // Opposite heading on the 32-direction circle: 28 becomes 44 & 31 = 12.
    hoPtr->roc->rcDir = (s->mdDir + 16) & 31;
    mtBranche();
}

void CMovePath::mtBranche() {
    const CPathStep* s = stepAt(MT_Movement, MT_MoveNumber, stepCount());
    if (s == nullptr) return;
    MT_Longueur = s->mdLength;
    int speed;
    if (MT_Pause != 0) {
        // A pause of 50 becomes 1000 in the units of rhTimerDelta. The step's speed is put aside
        // in the same form as by stop, so start can cut the pause short.
        MT_Pause *= 20;
        rmStopSpeed = s->mdSpeed + 0x8000;
        speed = 0;
    } else {
        // A stopped object stays stopped when it is moved to another step.
        speed = rmStopSpeed != 0 ? 0 : s->mdSpeed;
    }
    if (speed != 0 || MT_Speed != 0) {
        MT_Speed = speed;
        setMoveFlag();
        MT_FlagBranch = true;
    }
    hoPtr->roc->rcSpeed = speed;
}

void CMovePath::mtMessages() {
    CRun* rh = hoPtr->hoAdRunHeader;
    int loop = rh != nullptr ? rh->rhLoopCount : 0;
    if (hoPtr->hoMark1 == loop) {
        raise(CODE_NODE);
        raise(CODE_NODE_NAMED);
    }
    if (hoPtr->hoMark2 == loop) raise(CODE_END);
}

bool CMovePath::mtTheEnd() {
    MT_Speed = 0;
    // Nothing is kept to resume, so start has no effect after the end; mtGotoNode uses this to
    // tell an ended path from a stopped one.
    rmStopSpeed = 0;
    setMoveFlag();
    return true;
}

void CMovePath::mtReposAtEnd() {
    if (MT_Movement == nullptr || !MT_Movement->mtRepos) return;
    hoPtr->hoX = MT_XStart;
    hoPtr->hoY = MT_YStart;
    hoPtr->roc->rcChanged = true;
}

void CMovePath::mtBranchNode(const std::u16string& name) {
    int i = findNode(name);
    if (i < 0) return;
    CRun* rh = hoPtr->hoAdRunHeader;
    int count = stepCount();
    auto mark = [&] {
        hoPtr->hoMark1 = rh != nullptr ? rh->rhLoopCount : 0;
        hoPtr->hoMT_NodeName = nameOf(stepAt(MT_Movement, i, count));
        hoPtr->hoMark2 = 0;
        mtMessages();
    };
    // The distance travelled along the old step is kept: the new step starts
    // where the object stands and goes on from that distance.
    if (!MT_Direction) {
        mtGoAvant(i);
        mark();
    } else if (i >= 1) {
        // Going backwards, the step to take from node i is i - 1. Node 0 has none before it, so
        // the request then changes no step.
        mtGoArriere(i - 1);
        mark();
    }
    setMoveFlag();
}

void CMovePath::freeMTNode() { MT_GotoNode.reset(); }

void CMovePath::mtGotoNode(const std::u16string& name) {
    int i = findNode(name);
    if (i < 0) return;
    // Already standing at that node.
    if (MT_MoveNumber == i && MT_Calculs == 0) return;
    freeMTNode();
    MT_GotoNode = name;
    int a = MT_MoveNumber;
    bool moving = MT_Speed != 0;
    bool stopped = (rmStopSpeed & 0x8000) != 0;
    // Whether the node lies in the direction of travel. On step 2, node 2 is where the step
    // begins: behind when going forwards, ahead when going backwards.
    bool ahead = MT_Direction ? i <= a : i > a;
    if (moving) {
        if (!ahead) reverse();
    } else if (stopped) {
        // start has to come first, because reverse does nothing while rmStopSpeed is set.
        start();
        if (!ahead) reverse();
    } else if (MT_Direction == ahead) {
        // Backwards toward a node behind, or forwards toward one behind.
        mtGoArriere(a - 1);
    } else {
        mtGoAvant(a);
    }
}

void CMovePath::stop() {
    // Only the first stop records the speed: 40 is kept as 0x8028, and a second stop would
    // otherwise replace it with 0.
    if (rmStopSpeed == 0) rmStopSpeed = MT_Speed | 0x8000;
    MT_Speed = 0;
    setMoveFlag();
}

void CMovePath::start() {
    if ((rmStopSpeed & 0x8000) == 0) return;
    MT_Speed = rmStopSpeed & 0x7FFF;
    MT_Pause = 0;
    rmStopSpeed = 0;
    setMoveFlag();
}

void CMovePath::reverse() {
    // Ignored during a stop or a pause.
    if (rmStopSpeed != 0) return;
    setMoveFlag();
    bool wasBackwards = MT_Direction;
    MT_Direction = !MT_Direction;
    if (MT_Calculs != 0) {
        MT_Cosinus = -MT_Cosinus;
        MT_Sinus = -MT_Sinus;
        std::swap(MT_XOrigin, MT_XDest);
        std::swap(MT_YOrigin, MT_YDest);
        hoPtr->roc->rcDir = (hoPtr->roc->rcDir + 16) & 31;
        int pixels = MT_Calculs >> 16;
        // The ends have been swapped, so the distance is now counted from the other one: 30 pixels
        // into a step of 100 become 70, which leaves the object in place. The fraction is carried
        // over.
        MT_Calculs = static_cast<int>((static_cast<uint32_t>(MT_Longueur - pixels) << 16) |
                                      (static_cast<uint32_t>(MT_Calculs) & 0xFFFF));
        return;
    }
    if (wasBackwards)
        mtGoAvant(MT_MoveNumber);
    else if (MT_MoveNumber >= 1)
        mtGoArriere(MT_MoveNumber - 1);
    else
        MT_Direction = false;
}

void CMovePath::setXPosition(int x) {
    int d = x - hoPtr->hoX;
    hoPtr->hoX = x;
    // The whole path moves with the object, its start included: moved from 130 to 200, an origin
    // of 100 becomes 170 and the distance covered stays the same.
    MT_XOrigin += d;
    MT_XDest += d;
    MT_XStart += d;
    setMoveFlag();
    hoPtr->roc->rcChanged = true;
    hoPtr->roc->rcCheckCollides = true;
}

void CMovePath::setYPosition(int y) {
    int d = y - hoPtr->hoY;
    hoPtr->hoY = y;
    MT_YOrigin += d;
    MT_YDest += d;
    MT_YStart += d;
    setMoveFlag();
    hoPtr->roc->rcChanged = true;
    hoPtr->roc->rcCheckCollides = true;
}

void CMovePath::setSpeed(int speed) {
    // Lasts until the next step begins, when mtBranche applies that step's own speed. The path's
    // minimum and maximum are not consulted.
    MT_Speed = std::clamp(speed, 0, 250);
    hoPtr->roc->rcSpeed = MT_Speed;
    setMoveFlag();
}

void CMovePath::setMaxSpeed(int speed) { setSpeed(speed); }
