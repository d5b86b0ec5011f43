/*
 * Narrows an event's selection to the objects whose property compares true with a number
 * parameter. compareObjectsLoop reads the comparison code and prepares the number once, then
 * filterSelection calls back for the objects, where the property reader and compareInts decide.
 * Other conditions can share the loop by passing their own reader.
 */
#include "events/ObjectComparisons.h"

#include <cstdint>

#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/SelectionFilter.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"
#include "services/IntRange.h"

namespace {

constexpr int32_t EXP_LONG = 0x0000FFFF;

bool xOf(const CObject* o, int32_t& v) {
    v = o->getX();
    return true;
}
bool yOf(const CObject* o, int32_t& v) {
    v = o->getY();
    return true;
}

}  // namespace

PerObjectNumber::PerObjectNumber(CRun* rhPtr, eventParam* p) : param(p) {
    tagEXP* first = evpFirstConstant(p);
    // Only a constant followed directly by the end token counts as lone; 5 + 1 starts with a
    // constant too, but must be evaluated.
    if (first == nullptr || expNext(first)->expCode != EXP_END) return;
    constant = true;
    value = first->expCode == EXP_LONG ? first->expLong() : doubleToInt(first->expDouble());
    // Leaves the expression cursor on the end token, since no evaluation will move it there.
    rhPtr->rh4ExpToken = expNext(first);
}

int32_t PerObjectNumber::get(CRun* rhPtr) const { return constant ? value : rhPtr->get_EventExpressionInt(param); }

bool compareObjectsLoop(tagEVT* evt, CRun* rhPtr, bool (*property)(const CObject*, int32_t&)) {
    if (rhPtr->rhEvtProg == nullptr || evt->evtNParams < 1) return false;
    eventParam* p = evtParam(evt, 0);
    const int code = evpComparison(p);
    const PerObjectNumber number(rhPtr, p);
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        // Evaluated before the property is read, so also for objects the reader then drops.
        const int32_t value = number.get(rhPtr);
        int32_t left = 0;
        return property(o, left) && compareInts(left, value, code);
    });
}

bool cnd_CompareX(tagEVT* evt, CRun* rhPtr) { return compareObjectsLoop(evt, rhPtr, xOf); }
bool cnd_CompareY(tagEVT* evt, CRun* rhPtr) { return compareObjectsLoop(evt, rhPtr, yOf); }

bool compareInts(int32_t p, int32_t v, int code) {
    switch (code) {
        case 0:
            return p == v;
        case 1:
            return p != v;
        case 2:
            return p <= v;
        case 3:
            return p < v;
        case 4:
            return p >= v;
        case 5:
            return p > v;
        default:
            return false;
    }
}
