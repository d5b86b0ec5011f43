/*
 * Serves the condition, actions and expressions of counter objects. Every routine narrows its
 * object to a CCounter through asCounter, so other kinds of object are skipped by actions, fail
 * the comparison and answer 0 in expressions. Actions evaluate their first parameter and hand the
 * value to the counter, which does the arithmetic itself. Expressions write their answer into the
 * slot that result() gives.
 */
#include "events/CounterRoutines.h"

#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CExpression.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/RoutineObjects.h"
#include "events/SelectionFilter.h"
#include "runtime/CCounter.h"
#include "runtime/CRun.h"

namespace {

// Tells colourParam that the colour must be evaluated; with other kinds it is stored in the
// parameter as a constant.
constexpr int PARAM_EXPRESSIONNUM = 22;

// Only counters are served: an object of another kind under a qualifier is
// left alone.
CCounter* asCounter(CObject* o) {
    // The cast is unchecked, so the test of hoType before it is what makes it valid: an object
    // marked OBJ_COUNTER has to be a CCounter.
    return o != nullptr && o->hoType == OBJ_COUNTER ? static_cast<CCounter*>(o) : nullptr;
}

CCounter* actionCounter(tagEVT* evt, CRun* rhPtr) {
    return rhPtr->rhEvtProg != nullptr ? asCounter(rhPtr->rhEvtProg->get_ActionObjects(evt)) : nullptr;
}

CCounter* expressionCounter(CRun* rhPtr) {
    if (rhPtr->rhEvtProg == nullptr) return nullptr;
    // Reads the object list from the current token, so it must run before anything moves
    // rh4ExpToken.
    return asCounter(rhPtr->rhEvtProg->get_ExpressionObjects(rhPtr->rh4ExpToken->expOiList()));
}

int32_t colourParam(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = evtParam(evt, 0);
    return p->evpCode == PARAM_EXPRESSIONNUM ? rhPtr->get_EventExpressionInt(p) : p->evpL(0);
}

}  // namespace

bool cndCounter_Compare(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = evtParam(evt, 0);
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        CCounter* c = asCounter(o);
        if (c == nullptr) return false;
        // The counter's value is the left side and the expression the right, which matters for
        // comparisons such as less than. The expression is evaluated again for each counter in the
        // selection.
        rhPtr->evaTmp->forceValue(c->cpt_GetValue());
        const CValue& other = rhPtr->get_EventExpressionAnyNoCopy(p);
        return evt_CompareValues(*rhPtr->evaTmp, other, evpComparison(p));
    });
}

void actCounter_Set(tagEVT* evt, CRun* rhPtr) {
    CCounter* c = actionCounter(evt, rhPtr);
    if (c == nullptr) return;
    CValue* v = rhPtr->get_EventExpressionAny(evtParam(evt, 0));
    // Both calls receive the same value, with cpt_ToFloat coming before the change. The add and
    // subtract actions below make no such call.
    c->cpt_ToFloat(*v);
    c->cpt_Change(*v);
}

void actCounter_Add(tagEVT* evt, CRun* rhPtr) {
    CCounter* c = actionCounter(evt, rhPtr);
    if (c == nullptr) return;
    c->cpt_Add(*rhPtr->get_EventExpressionAny(evtParam(evt, 0)));
}

void actCounter_Sub(tagEVT* evt, CRun* rhPtr) {
    CCounter* c = actionCounter(evt, rhPtr);
    if (c == nullptr) return;
    c->cpt_Sub(*rhPtr->get_EventExpressionAny(evtParam(evt, 0)));
}

void actCounter_SetMin(tagEVT* evt, CRun* rhPtr) {
    // The parameter is evaluated only when there is a counter to receive it.
    if (CCounter* c = actionCounter(evt, rhPtr)) c->cpt_SetMin(*rhPtr->get_EventExpressionAny(evtParam(evt, 0)));
}

void actCounter_SetMax(tagEVT* evt, CRun* rhPtr) {
    if (CCounter* c = actionCounter(evt, rhPtr)) c->cpt_SetMax(*rhPtr->get_EventExpressionAny(evtParam(evt, 0)));
}

void actCounter_SetColor1(tagEVT* evt, CRun* rhPtr) {
    if (CCounter* c = actionCounter(evt, rhPtr)) c->cpt_SetColor1(colourParam(evt, rhPtr));
}

void actCounter_SetColor2(tagEVT* evt, CRun* rhPtr) {
    if (CCounter* c = actionCounter(evt, rhPtr)) c->cpt_SetColor2(colourParam(evt, rhPtr));
}

void expCounter_Value(CRun* rhPtr) {
    CCounter* c = expressionCounter(rhPtr);
    // Passes the value on in its own type; the integer 0 stands in only when there is no counter.
    if (c != nullptr)
        result(rhPtr).forceValue(c->cpt_GetValue());
    else
        result(rhPtr).forceInt(0);
}

void expCounter_Min(CRun* rhPtr) {
    CCounter* c = expressionCounter(rhPtr);
    if (c != nullptr)
        c->cpt_GetMin(result(rhPtr));
    else
        result(rhPtr).forceInt(0);
}

void expCounter_Max(CRun* rhPtr) {
    CCounter* c = expressionCounter(rhPtr);
    if (c != nullptr)
        c->cpt_GetMax(result(rhPtr));
    else
        result(rhPtr).forceInt(0);
}

void expCounter_Color1(CRun* rhPtr) {
    CCounter* c = expressionCounter(rhPtr);
    result(rhPtr).forceInt(c != nullptr ? c->cpt_GetColor1() : 0);
}

void expCounter_Color2(CRun* rhPtr) {
    CCounter* c = expressionCounter(rhPtr);
    result(rhPtr).forceInt(c != nullptr ? c->cpt_GetColor2() : 0);
}
