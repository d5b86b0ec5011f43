/*
 * Carries out the event actions that move, turn, animate and shoot with objects. Each routine
 * takes its object from actionObject and does nothing when there is none. It then reads its
 * parameters and passes the result to the part concerned: the current CMove, the CRMvt that holds
 * it, or the animation part. Turning goes through changeDirection, which keeps common record,
 * movement and image in step. Where the look of an object may change, rcChanged is set after the
 * work. setCommonMotionRoutines ties the routines to their action numbers.
 */
#include "events/CommonMotionActions.h"

#include <vector>

#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/EventRecords.h"
#include "events/MovementRoutines.h"
#include "events/PositionParams.h"
#include "events/RoutineObjects.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

namespace {
// Parameter kinds that hold a constant instead of an expression.
constexpr int PARAM_SHORT = 10;
// A parameter of this kind holds a 32-bit set of directions, from which get_Direction picks one.
constexpr int PARAM_NEWDIRECTION = 29;
// This kind is an expression: act_SelectMovement evaluates it and reads every other kind as a
// constant word.
constexpr int PARAM_EXPRESSION_ANY = 22;
// Data offset of a shoot parameter's speed.
constexpr size_t SHOOT_SPEED = 30;

// The integer of the action's first expression, evaluated once per object.
int32_t firstInt(tagEVT* evt, CRun* rhPtr) { return rhPtr->get_EventExpressionInt(evtParam(evt, 0)); }

// A new direction: the object, its movement and, when asked, an active's
// image follow; the same direction changes nothing.
void changeDirection(CRun* rhPtr, CObject* o, int d, bool reselectImage) {
    // Expects d within 0 to 31; the callers mask it. Without a common record there is no place to
    // keep a direction, so the movement is not told either.
    if (!o->roc || d == rhPtr->getDir(o)) return;
    o->roc->rcDir = d;
    o->roc->rcChanged = true;
    if (o->rom) o->rom->movement().setDir(d);
    // Comes last, when the record and the movement already hold the new direction.
    if (reselectImage && o->hoType == OBJ_ACTIVE && o->roa) o->roa->animIn(false);
}

// A direction parameter: a set of directions to choose from, or an
// expression.
int directionOf(CRun* rhPtr, eventParam* p) {
    // Both branches may give a number outside 0 to 31; limiting it is left to the caller.
    if (p->evpCode == PARAM_NEWDIRECTION) return rhPtr->get_Direction(p->dword(0));
    return rhPtr->get_EventExpressionInt(p);
}

// The movement of an object that has one; callers send it nothing otherwise.
CMove* movementOf(CObject* o) { return o->rom ? &o->rom->movement() : nullptr; }

// The setter is a template argument, so one body serves all actions that pass a single integer to
// the movement.
template <void (CMove::*Set)(int)>
void sendToMovement(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    // Evaluated before the movement is looked for, so the expression runs for each object, even
    // for one that has no movement to receive the value.
    const int32_t v = firstInt(evt, rhPtr);
    if (CMove* m = movementOf(o)) (m->*Set)(v);
}

// The animation part, marked changed afterwards when the look may change.
template <typename Do>
void withAnimation(tagEVT* evt, CRun* rhPtr, bool changes, Do&& work) {
    // Suits only actions without a parameter, because it leaves before the work when there is no
    // animation part. The forcing actions evaluate their expression first and therefore do not use
    // it.
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr || !o->roa) return;
    work(*o->roa);
    if (changes && o->roc) o->roc->rcChanged = true;
}
}  // namespace

void act_SetPosition(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    int x = 0, y = 0, dir = -1;
    bool repeat = false;
    // When the position cannot be worked out the object stays where it is; x and y are not used in
    // that case.
    if (!evt_ReadPositionParam(rhPtr, evtParam(evt, 0), POSOPT_DIRECTION, &x, &y, &dir, &repeat, nullptr)) return;
    o->setPosition(x, y);
    // The test for -1, meaning no direction was given, has to come before the mask, since -1 & 31
    // is 31 and would turn the object.
    if (dir != -1) changeDirection(rhPtr, o, dir & 31, true);
}

void act_SetX(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o != nullptr) o->setX(firstInt(evt, rhPtr));
}

void act_SetY(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o != nullptr) o->setY(firstInt(evt, rhPtr));
}

void act_SetSpeed(tagEVT* evt, CRun* rhPtr) { sendToMovement<&CMove::setSpeed>(evt, rhPtr); }
void act_SetMaxSpeed(tagEVT* evt, CRun* rhPtr) { sendToMovement<&CMove::setMaxSpeed>(evt, rhPtr); }
void act_SetAcceleration(tagEVT* evt, CRun* rhPtr) { sendToMovement<&CMove::setAcc>(evt, rhPtr); }
void act_SetDeceleration(tagEVT* evt, CRun* rhPtr) { sendToMovement<&CMove::setDec>(evt, rhPtr); }
void act_SetRotatingSpeed(tagEVT* evt, CRun* rhPtr) { sendToMovement<&CMove::setRotSpeed>(evt, rhPtr); }
void act_SetGravity(tagEVT* evt, CRun* rhPtr) { sendToMovement<&CMove::setGravity>(evt, rhPtr); }

void act_SetDirections(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    // The set of directions is a constant in the parameter, not an expression, so it is read
    // directly.
    if (CMove* m = movementOf(o)) m->set8Dirs(evtParam(evt, 0)->dword(0));
}

void act_SetMovementEventFlag(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    // Only raises a bit and leaves the others as they are; the object is not moved here.
    if (o != nullptr && o->rom) o->rom->rmEventFlags |= 0x0004;
}

void act_Reverse(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    if (CMove* m = movementOf(o)) m->reverse();
}

void act_NextMovement(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    // Changing to another movement is the work of the CRMvt that holds them, not of the current
    // CMove, so this and the next two actions call rom itself.
    if (o != nullptr && o->rom) o->rom->nextMovement(o);
}

void act_PreviousMovement(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o != nullptr && o->rom) o->rom->previousMovement(o);
}

void act_SelectMovement(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    eventParam* p = evtParam(evt, 0);
    // Worked out before rom is tested, so an expression is evaluated even for an object without
    // movements.
    const int n = p->evpCode == PARAM_EXPRESSION_ANY ? rhPtr->get_EventExpressionInt(p) : p->word(0);
    if (o->rom) o->rom->selectMovement(o, n);
}

void act_LookAt(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    int x = 0, y = 0, dir = -1;
    bool repeat = false;
    // Only the point is used; a direction that comes with the position is ignored in favour of the
    // one computed below.
    if (!evt_ReadPositionParam(rhPtr, evtParam(evt, 0), 0, &x, &y, &dir, &repeat, nullptr)) return;
    // No physics movement exists in this player to take an angle instead.
    const int d = CRun::get_DirFromPente(x - o->getX(), y - o->getY()) & 31;
    // The false leaves the image alone: unlike act_SetDirection, this does not call animIn for an
    // active object. A target in the present direction changes nothing at all.
    changeDirection(rhPtr, o, d, false);
}

void act_SetDirection(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    // The mask wraps the direction into 0 to 31, so 32 becomes 0 and -1 becomes 31.
    const int d = directionOf(rhPtr, evtParam(evt, 0)) & 31;
    changeDirection(rhPtr, o, d, true);
}

void act_StopAnimation(tagEVT* evt, CRun* rhPtr) {
    // Stopping or starting leaves the current image in place, so the object is not marked as
    // changed.
    withAnimation(evt, rhPtr, false, [](CRAni& a) { a.raAnimStopped = true; });
}

void act_StartAnimation(tagEVT* evt, CRun* rhPtr) {
    withAnimation(evt, rhPtr, false, [](CRAni& a) { a.raAnimStopped = false; });
}

void act_ForceAnimation(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    eventParam* p = evtParam(evt, 0);
    // The choice is the reverse of act_SelectMovement: here the constant kind is tested for, and
    // every other kind is evaluated as an expression.
    const int n = p->evpCode == PARAM_SHORT ? p->word(0) : rhPtr->get_EventExpressionInt(p);
    if (!o->roa) return;
    o->roa->animation_Force(n);
    if (o->roc) o->roc->rcChanged = true;
}

void act_ForceDirection(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    // This direction goes to the animation part only. rcDir and the movement keep theirs, so the
    // object can show one direction while it moves in another.
    const int d = directionOf(rhPtr, evtParam(evt, 0));
    if (!o->roa) return;
    o->roa->animDir_Force(d);
    if (o->roc) o->roc->rcChanged = true;
}

void act_ForceAnimSpeed(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const int32_t speed = firstInt(evt, rhPtr);
    // A new speed does not alter the image shown now, so rcChanged is not set, unlike when a frame
    // is forced.
    if (o->roa) o->roa->animSpeed_Force(speed);
}

void act_ForceFrame(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    const int32_t frame = firstInt(evt, rhPtr);
    if (!o->roa) return;
    o->roa->animFrame_Force(frame);
    if (o->roc) o->roc->rcChanged = true;
}

void act_RestoreAnimation(tagEVT* evt, CRun* rhPtr) {
    withAnimation(evt, rhPtr, true, [](CRAni& a) { a.animation_Restore(); });
}

void act_RestoreDirection(tagEVT* evt, CRun* rhPtr) {
    withAnimation(evt, rhPtr, true, [](CRAni& a) { a.animDir_Restore(); });
}

void act_RestoreAnimSpeed(tagEVT* evt, CRun* rhPtr) {
    withAnimation(evt, rhPtr, false, [](CRAni& a) { a.animSpeed_Restore(); });
}

void act_RestoreFrame(tagEVT* evt, CRun* rhPtr) {
    withAnimation(evt, rhPtr, true, [](CRAni& a) { a.animFrame_Restore(); });
}

void act_SwapPosition(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    // Only a group that shuffles has a buffer to swap from.
    if (o != nullptr && rhPtr->rhEvtProg->rh2ShuffleBuffer) rhPtr->rhEvtProg->rh2ShuffleBuffer->push_back(o);
}

void act_ShootToward(tagEVT* evt, CRun* rhPtr) {
    CObject* o = actionObject(evt, rhPtr);
    if (o == nullptr) return;
    eventParam* shoot = evtParam(evt, 0);
    // The speed lies beyond the position: a shorter parameter shoots nothing.
    if (!shoot->holds(SHOOT_SPEED, 2)) return;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, dir = -1;
    bool repeat = false;
    // Parameter 0 gives the starting point and parameter 1 the target. If either cannot be worked
    // out, nothing is shot.
    if (!evt_ReadPositionParam(rhPtr, shoot, 0x10, &x0, &y0, &dir, &repeat, nullptr)) return;
    if (!evt_ReadPositionParam(rhPtr, evtParam(evt, 1), 0, &x1, &y1, &dir, &repeat, nullptr)) return;
    // The direction comes from the difference of the two points, so the value left in dir by the
    // two reads is not used. A start at (100, 100) and a target at (150, 80) give the slope (50,
    // -20).
    act_ShootObject(rhPtr, o, shoot, x0, y0, CRun::get_DirFromPente(x1 - x0, y1 - y0));
}

void setCommonMotionRoutines(RoutineTables& t) {
    const struct {
        int num;
        ActRoutine routine;
    } slots[] = {
        {1, act_SetPosition},
        {2, act_SetX},
        {3, act_SetY},
        {6, act_SetSpeed},
        {7, act_SetMaxSpeed},
        {8, act_SetMovementEventFlag},
        {10, act_Reverse},
        {11, act_NextMovement},
        {12, act_PreviousMovement},
        {13, act_SelectMovement},
        {14, act_LookAt},
        {15, act_StopAnimation},
        {16, act_StartAnimation},
        {17, act_ForceAnimation},
        {18, act_ForceDirection},
        {19, act_ForceAnimSpeed},
        {20, act_RestoreAnimation},
        {21, act_RestoreDirection},
        {22, act_RestoreAnimSpeed},
        {23, act_SetDirection},
        {25, act_SwapPosition},
        {30, act_ShootToward},
        {40, act_ForceFrame},
        {41, act_RestoreFrame},
        {42, act_SetAcceleration},
        {43, act_SetDeceleration},
        {44, act_SetRotatingSpeed},
        {45, act_SetDirections},
        {47, act_SetGravity},
    };
    // Action numbers without a row, such as 4, 5 and 9, keep what the table already holds.
    for (const auto& s : slots) t.commonAct.at(static_cast<size_t>(s.num)) = s.routine;
}
