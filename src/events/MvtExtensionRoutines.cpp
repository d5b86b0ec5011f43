#include "events/MvtExtensionRoutines.h"

#include <cstddef>

#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/RoutineObjects.h"
#include "runtime/CRun.h"

namespace {
// The physics movement base of an object: no physics engine can be made in
// this player, so there is none for any object.
void* movementBase(CRun*, CObject*) { return nullptr; }

}  // namespace

void act_ExtensionMovementRequest(tagEVT* evt, CRun* rhPtr) {
    CObject* o = rhPtr->rhEvtProg != nullptr ? rhPtr->rhEvtProg->get_ActionObjects(evt) : nullptr;
    // Without a base the request has nowhere to go, and its arguments are
    // not evaluated.
    if (o == nullptr || movementBase(rhPtr, o) == nullptr) return;
}

void exp_ExtensionMovementInt(CRun* rhPtr) {
    expressionObject(rhPtr);
    result(rhPtr).forceInt(0);
}

void exp_ExtensionMovementDouble(CRun* rhPtr) {
    expressionObject(rhPtr);
    result(rhPtr).forceDouble(0.0);
}

void setMvtExtensionRoutines(RoutineTables& t) {
    for (int num : {68, 69, 70, 71, 72, 73, 74, 75, 78, 79})
        t.commonAct.at(static_cast<size_t>(num)) = act_ExtensionMovementRequest;
    for (int num : {35, 36, 37, 39}) t.commonExp.at(static_cast<size_t>(num)) = exp_ExtensionMovementInt;
    t.commonExp.at(38) = exp_ExtensionMovementDouble;
}
