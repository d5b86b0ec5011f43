#include "events/ExtensionRoutines.h"

#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/SelectionFilter.h"
#include "extensions/CActExtension.h"
#include "extensions/CCndExtension.h"
#include "extensions/CExtension.h"
#include "runtime/CRun.h"

namespace {
// Only hosts answer extension codes, whatever type a damaged file gives.
CExtension* host(CObject* o) { return dynamic_cast<CExtension*>(o); }

// The readers hold only the record of the call, so each call has its own:
// an event raised inside an extension call cannot disturb the caller's.
void extAction(tagEVT* evt, CRun* rhPtr, int num) {
    if (rhPtr->rhEvtProg == nullptr) return;
    CExtension* e = host(rhPtr->rhEvtProg->get_ActionObjects(evt));
    if (e == nullptr) return;
    CActExtension act;
    act.initialize(evt);
    e->action(num, &act);
}

bool extTriggered(tagEVT* evt, CRun* rhPtr, CObject* hoPtr, int num) {
    // A global event has no raising object, only a marker.
    if (hoPtr == globalEventObject()) return false;
    CExtension* e = host(hoPtr);
    if (e == nullptr || rhPtr->rhEvtProg == nullptr) return false;
    CCndExtension cnd;
    cnd.initialize(evt);
    e->hoFlags |= HOF_TRUEEVENT;
    if (!e->condition(num, &cnd)) return false;
    rhPtr->rhEvtProg->evt_AddCurrentObject(e);
    return true;
}

bool extPolled(tagEVT* evt, CRun* rhPtr, int num) {
    CCndExtension cnd;
    cnd.initialize(evt);
    const bool negated = (evt->evtFlags2 & EVFLAG2_NOT) != 0;
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        CExtension* e = host(o);
        bool answer = false;
        if (e != nullptr) {
            e->hoFlags &= ~HOF_TRUEEVENT;
            answer = e->condition(num, &cnd);
        }
        return answer != negated;
    });
}

void extExpression(CRun* rhPtr, int num) {
    CValue* v = nullptr;
    if (rhPtr->rhEvtProg != nullptr) {
        CExtension* e = host(rhPtr->rhEvtProg->get_ExpressionObjects(rhPtr->rh4ExpToken->expOiList()));
        if (e != nullptr) v = e->expression(num);
    }
    // No object, or no value from it: 0.
    CValue& result = rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile)];
    if (v != nullptr)
        result.forceValue(*v);
    else
        result.forceInt(0);
}
}  // namespace

ExtensionRoutes extensionHostRoutes() { return {extAction, extTriggered, extPolled, extExpression}; }
