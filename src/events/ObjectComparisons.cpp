#include "events/ObjectComparisons.h"

#include <cstdint>

#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {

constexpr int32_t EXP_LONG = 0x0000FFFF;
constexpr int32_t EXP_DOUBLE = 0x0017FFFF;

// The walk shared by the comparisons: a constant is read once, any other
// expression again for each object (it may name the object being tested).
template <int32_t (*Property)(const CObject*)>
bool compareObjectsLoop(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* prog = rhPtr->rhEvtProg;
    if (prog == nullptr || evt->evtNParams < 1) return false;
    eventParam* p = evtParam(evt, 0);
    const int code = evpComparison(p);
    CObject* o = prog->evt_FirstObject(evt->evtOiList);
    int n = prog->evtNSelectedObjects;
    tagEXP* first = evpFirstExp(p);
    // Only a token that is not the end has a size to step by.
    const bool number = first->expCode == EXP_LONG || first->expCode == EXP_DOUBLE;
    tagEXP* after = number ? expNext(first) : nullptr;
    const bool constant = number && after->expCode == 0;
    int32_t value = 0;
    if (constant) {
        value = first->expCode == EXP_LONG ? first->constantLong() : static_cast<int32_t>(first->constantDouble());
        rhPtr->rh4ExpToken = after;
    }
    for (; o != nullptr; o = prog->evt_NextObject()) {
        if (!constant) value = rhPtr->get_EventExpressionInt(p);
        if (!compareInts(Property(o), value, code)) {
            prog->evt_DeleteCurrentObject();
            n--;
        }
    }
    return n != 0;
}

int32_t xOf(const CObject* o) { return o->getX(); }
int32_t yOf(const CObject* o) { return o->getY(); }

}  // namespace

bool cnd_CompareX(tagEVT* evt, CRun* rhPtr) { return compareObjectsLoop<xOf>(evt, rhPtr); }
bool cnd_CompareY(tagEVT* evt, CRun* rhPtr) { return compareObjectsLoop<yOf>(evt, rhPtr); }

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
