/*
 * Connects the condition, action and expression slots of the sub-application object to methods of
 * CPXE. Each routine resolves its object from the event or the expression token and narrows it
 * through asSubApp, so a missing object and one of another kind both end as null. Queries and
 * orders without parameters come from templates over member pointers; the others evaluate their
 * parameters by hand. Actions look for the target first and evaluate nothing without one, while
 * expressions consume their argument and write a result in either case, because the surrounding
 * expression goes on from there.
 */
#include "events/SubAppRoutines.h"

#include <cstdint>
#include <string>

#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/RoutineObjects.h"
#include "events/SelectionFilter.h"
#include "runtime/CPXE.h"
#include "runtime/CRun.h"

namespace {

// The type test is what makes the static_cast valid: hoType is the only evidence here that the
// object really is a CPXE.
CPXE* asSubApp(CObject* o) { return o != nullptr && o->hoType == OBJ_SUBAPP ? static_cast<CPXE*>(o) : nullptr; }
CPXE* actionSubApp(tagEVT* evt, CRun* rhPtr) { return asSubApp(actionObject(evt, rhPtr)); }

// Numbers of globals count from 1 in the events and from 0 in the object;
// the wrap keeps the lowest int from overflowing (it names no global).
int fromOne(int32_t n) { return static_cast<int>(static_cast<uint32_t>(n) - 1u); }
int32_t paramInt(tagEVT* evt, CRun* rhPtr, int n) { return rhPtr->get_EventExpressionInt(evtParam(evt, n)); }

// Keeps the selected sub-applications whose answer (inverted by NOT) holds.
template <bool (CPXE::*Query)() const>
bool cndSubApp(tagEVT* evt, CRun* rhPtr) {
    const bool negated = (evt->evtFlags2 & EVFLAG2_NOT) != 0;
    // NOT is applied to each object inside the filter, not to the final answer. With NOT the
    // objects whose query is false are kept; an object that is no sub-application is dropped both
    // ways.
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        CPXE* p = asSubApp(o);
        return p != nullptr && (p->*Query)() != negated;
    });
}
// The object handed in is ignored: this form filters the whole selection just as the other one
// does.
template <bool (CPXE::*Query)() const>
bool cwoSubApp(tagEVT* evt, CRun* rhPtr, CObject*) {
    return cndSubApp<Query>(evt, rhPtr);
}

template <void (CPXE::*Order)()>
void actSubApp(tagEVT* evt, CRun* rhPtr) {
    if (CPXE* p = actionSubApp(evt, rhPtr)) (p->*Order)();
}

void actSubApp_JumpFrame(tagEVT* evt, CRun* rhPtr) {
    CPXE* p = actionSubApp(evt, rhPtr);
    if (p == nullptr) return;
    // Frame 3 in the events is passed on as 2, and 0 as -1.
    p->jumpFrame(fromOne(paramInt(evt, rhPtr, 0)));
}

void actSubApp_SetGlobalValue(tagEVT* evt, CRun* rhPtr) {
    CPXE* p = actionSubApp(evt, rhPtr);
    if (p == nullptr) return;
    // The number goes into a local before the second parameter is evaluated; a null value leaves
    // the global as it was.
    const int n = fromOne(paramInt(evt, rhPtr, 0));
    CValue* v = rhPtr->get_EventExpressionAny(evtParam(evt, 1));
    if (v != nullptr) p->setGlobalValue(n, *v);
}

void actSubApp_SetGlobalString(tagEVT* evt, CRun* rhPtr) {
    CPXE* p = actionSubApp(evt, rhPtr);
    if (p == nullptr) return;
    const int n = fromOne(paramInt(evt, rhPtr, 0));
    const std::u16string s = rhPtr->get_EventExpressionString(evtParam(evt, 1));
    p->setGlobalString(n, s);
}

void actSubApp_SetWidth(tagEVT* evt, CRun* rhPtr) {
    if (CPXE* p = actionSubApp(evt, rhPtr)) p->setWidth(paramInt(evt, rhPtr, 0));
}

void actSubApp_SetHeight(tagEVT* evt, CRun* rhPtr) {
    if (CPXE* p = actionSubApp(evt, rhPtr)) p->setHeight(paramInt(evt, rhPtr, 0));
}

CPXE* expressionSubApp(CRun* rhPtr) { return asSubApp(expressionObject(rhPtr)); }

void expSubApp_FrameNumber(CRun* rhPtr) {
    CPXE* p = expressionSubApp(rhPtr);
    result(rhPtr).forceInt(p != nullptr ? p->getFrameNumber() : 0);
}

// The object is found from the function's own token, before the argument.
void expSubApp_GlobalValue(CRun* rhPtr) {
    CPXE* p = expressionSubApp(rhPtr);
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    // Evaluated even when p is null, so that the token pointer moves past the argument and the
    // rest of the expression is read from the right place.
    const int n = fromOne(rhPtr->get_ExpressionInt());
    CValue* v = p != nullptr ? p->getGlobalValue(n) : nullptr;
    if (v != nullptr)
        result(rhPtr).forceValue(*v);
    else
        result(rhPtr).forceInt(0);
}

void expSubApp_GlobalString(CRun* rhPtr) {
    CPXE* p = expressionSubApp(rhPtr);
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    const int n = fromOne(rhPtr->get_ExpressionInt());
    // With no sub-application the result is still set, to an empty string, so no earlier content
    // of the slot shows through.
    result(rhPtr).forceString(p != nullptr ? p->getGlobalString(n) : std::u16string());
}

}  // namespace

// A slot is the distance from the first code of its table: condition -83 sits at 83 - 81 = 2,
// action 93 at 93 - 80 = 13. Each condition goes into both subAppCnd and subAppCwo at the same
// index, so a new one needs both entries.
void setSubAppRoutines(RoutineTables& t) {
    // Conditions -81 to -84 sit at 0 to 3.
    t.subAppCnd.at(0) = cndSubApp<&CPXE::frameChanged>;
    t.subAppCwo.at(0) = cwoSubApp<&CPXE::frameChanged>;
    t.subAppCnd.at(1) = cndSubApp<&CPXE::appFinished>;
    t.subAppCwo.at(1) = cwoSubApp<&CPXE::appFinished>;
    t.subAppCnd.at(2) = cndSubApp<&CPXE::isVisible>;
    t.subAppCwo.at(2) = cwoSubApp<&CPXE::isVisible>;
    t.subAppCnd.at(3) = cndSubApp<&CPXE::isPaused>;
    t.subAppCwo.at(3) = cwoSubApp<&CPXE::isPaused>;

    // Actions 80 to 94 sit at 0 to 14; 85 does nothing.
    t.subAppAct.at(0) = actSubApp<&CPXE::restartApp>;
    t.subAppAct.at(1) = actSubApp<&CPXE::restartFrame>;
    t.subAppAct.at(2) = actSubApp<&CPXE::nextFrame>;
    t.subAppAct.at(3) = actSubApp<&CPXE::previousFrame>;
    t.subAppAct.at(4) = actSubApp<&CPXE::endApp>;
    t.subAppAct.at(5) = act_Nothing;
    t.subAppAct.at(6) = actSubApp_JumpFrame;
    t.subAppAct.at(7) = actSubApp_SetGlobalValue;
    t.subAppAct.at(8) = actSubApp<&CPXE::show>;
    t.subAppAct.at(9) = actSubApp<&CPXE::hide>;
    t.subAppAct.at(10) = actSubApp_SetGlobalString;
    t.subAppAct.at(11) = actSubApp<&CPXE::pause>;
    t.subAppAct.at(12) = actSubApp<&CPXE::resume>;
    t.subAppAct.at(13) = actSubApp_SetWidth;
    t.subAppAct.at(14) = actSubApp_SetHeight;

    // Expressions 80 to 82 sit at 0 to 2.
    t.subAppExp.at(0) = expSubApp_FrameNumber;
    t.subAppExp.at(1) = expSubApp_GlobalValue;
    t.subAppExp.at(2) = expSubApp_GlobalString;
}
