#pragma once
// What most routines start from: the object an action or an expression is
// about, and the slot an expression writes its value into.
#include <cstddef>

#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "runtime/CRun.h"

// The action's current object, or null (no program, no object selected).
inline CObject* actionObject(tagEVT* evt, CRun* rhPtr) {
    return rhPtr->rhEvtProg != nullptr ? rhPtr->rhEvtProg->get_ActionObjects(evt) : nullptr;
}

// The object the expression token at rh4ExpToken names, or null.
inline CObject* expressionObject(CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    return ev != nullptr ? ev->get_ExpressionObjects(rhPtr->rh4ExpToken->expOiList()) : nullptr;
}

// The value an expression routine answers.
inline CValue& result(CRun* rhPtr) { return rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile)]; }
