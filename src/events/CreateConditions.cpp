// The creation object's conditions on many objects at once (type -5): the
// alterable values and flags of the actives or of every object, and the
// objects in line of sight.
#include <cstdint>

#include "events/CEventProgram.h"
#include "events/CExpression.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/FrameRoutines.h"
#include "runtime/CObject.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"

namespace {

constexpr int16_t ACTIVES = 2;
constexpr int16_t EVERY_TYPE = -1;
constexpr int PARAM_VALUENUMBER_EXPRESSION = 53;

// A single int or double constant: read once for every object.
bool isConstant(eventParam* p) {
    const tagEXP* first = evpFirstExp(p);
    if (first->expCode != eventCode(OBJ_SYSTEM, 0) && first->expCode != eventCode(OBJ_SYSTEM, 23)) return false;
    return expNext(first)->expCode == EXP_END;
}

bool flagOn(const CObject* o, int32_t flag) {
    return o->rov && (o->rov->rvValueFlags & (int32_t{1} << (flag & 31))) != 0;
}

// Keeps the objects of the type whose flag is on (or, for `on` false, off;
// an object without alterable values has every flag off).
bool keepFlag(tagEVT* evt, CRun* rhPtr, int16_t type, bool on) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr) return false;
    eventParam* p = evtParam(evt, 0);
    const bool constant = isConstant(p);
    const int32_t once = constant ? rhPtr->get_EventExpressionInt(p) : 0;
    int kept = 0;
    for (CObject* o = ev->evt_FirstObjectFromType(type); o != nullptr; o = ev->evt_NextObjectFromType()) {
        const int32_t flag = constant ? once : rhPtr->get_EventExpressionInt(p);
        if (flagOn(o, flag) == on)
            kept++;
        else
            ev->evt_DeleteCurrentObject();
    }
    return kept != 0;
}

// Keeps the objects whose alterable value compares true. An object without
// a display part stays selected without a comparison.
bool keepValue(tagEVT* evt, CRun* rhPtr, int16_t type, bool constantFastPath) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr) return false;
    eventParam* number = evtParam(evt, 0);
    eventParam* compared = evtParam(evt, 1);
    const bool numberIsExpression = number->evpCode == PARAM_VALUENUMBER_EXPRESSION;
    const bool constant = constantFastPath && !numberIsExpression && isConstant(compared);
    CValue once;
    if (constant) once.forceValue(rhPtr->get_EventExpressionAnyNoCopy(compared));
    const int code = evpComparison(compared);
    int kept = 0;
    for (CObject* o = ev->evt_FirstObjectFromType(type); o != nullptr; o = ev->evt_NextObjectFromType()) {
        const int32_t n = numberIsExpression ? rhPtr->get_EventExpressionInt(number) : number->evpW(0);
        CValue right;
        right.forceValue(constant ? once : rhPtr->get_EventExpressionAnyNoCopy(compared));
        if (!o->ros) {
            kept++;
            continue;
        }
        CValue left(o->rov ? o->rov->getValue(n).getInt() : 0);
        if (evt_CompareValues(left, right, code))
            kept++;
        else
            ev->evt_DeleteCurrentObject();
    }
    return kept != 0;
}

bool cndCreate_ActiveValue(tagEVT* evt, CRun* rhPtr) { return keepValue(evt, rhPtr, ACTIVES, false); }
bool cndCreate_ObjectValue(tagEVT* evt, CRun* rhPtr) { return keepValue(evt, rhPtr, EVERY_TYPE, true); }
bool cndCreate_ActiveFlagOn(tagEVT* evt, CRun* rhPtr) { return keepFlag(evt, rhPtr, ACTIVES, true); }
bool cndCreate_ActiveFlagOff(tagEVT* evt, CRun* rhPtr) { return keepFlag(evt, rhPtr, ACTIVES, false); }
bool cndCreate_ObjectFlagOn(tagEVT* evt, CRun* rhPtr) { return keepFlag(evt, rhPtr, EVERY_TYPE, true); }
bool cndCreate_ObjectFlagOff(tagEVT* evt, CRun* rhPtr) { return keepFlag(evt, rhPtr, EVERY_TYPE, false); }

bool cndCreate_LineOfSight(tagEVT* evt, CRun* rhPtr) {
    if (rhPtr->rhEvtProg == nullptr) return false;
    const int32_t x1 = rhPtr->get_EventExpressionInt(evtParam(evt, 0));
    const int32_t y1 = rhPtr->get_EventExpressionInt(evtParam(evt, 1));
    const int32_t x2 = rhPtr->get_EventExpressionInt(evtParam(evt, 2));
    const int32_t y2 = rhPtr->get_EventExpressionInt(evtParam(evt, 3));
    return rhPtr->rhEvtProg->select_LineOfSight(x1, y1, x2, y2) != 0;
}

}  // namespace

void setCreateConditionSlots(RoutineTables& t) {
    // Conditions -1 to -23 sit at 0 to 22; both forms share the table.
    auto set = [&](int num, CndRoutine r) { t.createCnd.at(static_cast<size_t>(-num - 1)) = r; };
    set(-8, cndCreate_ActiveValue);
    set(-20, cndCreate_ObjectValue);
    set(-11, cndCreate_ActiveFlagOn);
    set(-12, cndCreate_ActiveFlagOff);
    set(-21, cndCreate_ObjectFlagOn);
    set(-22, cndCreate_ObjectFlagOff);
    set(-23, cndCreate_LineOfSight);
}
