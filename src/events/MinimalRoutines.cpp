// The few system actions the event loop's first games need; the system
// routines complete the rest of their tables in place.
#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "runtime/CRun.h"

namespace {
// Kinds 52 and 59 are 1-based expressions; any other kind a 0-based index.
int globalNumber(CRun* rhPtr, eventParam* p) {
    if (p->evpCode == 52 || p->evpCode == 59) return rhPtr->get_EventExpressionInt(p) - 1;
    return p->evpW(0);
}
}  // namespace

// -1/3: the global value becomes the expression's value.
void actSys_SetGlobalValue(tagEVT* evt, CRun* rhPtr) {
    eventParam* number = evtParams(evt);
    int n = globalNumber(rhPtr, number);
    rhPtr->rhApp->setGlobalValueAt(n, rhPtr->get_EventExpressionAnyNoCopy(evpNext(number)));
}

// -1/5: the global value plus the expression's value.
void actSys_AddGlobalValue(tagEVT* evt, CRun* rhPtr) {
    eventParam* number = evtParams(evt);
    int n = globalNumber(rhPtr, number);
    CValue value(rhPtr->get_EventExpressionAnyNoCopy(evpNext(number)));
    // Out-of-range numbers change nothing.
    if (n < 0 || n > 1000) return;
    rhPtr->rhApp->getGlobalValueAt(n)->add(value);
}

// -6/-5, raised by a click: the click code being raised is the parameter's.
bool cndMouse_Click(tagEVT* evt, CRun* rhPtr, CObject*) {
    if (rhPtr->rhEvtProg == nullptr || evt->evtNParams < 1) return false;
    return static_cast<int16_t>(rhPtr->rhEvtProg->rhCurParam) == evtParams(evt)->evpW(0);
}

// -6/-5, polled: the click of this loop is the parameter's.
bool cndMouse_Click(tagEVT* evt, CRun* rhPtr) {
    if (rhPtr->rhEvtProg == nullptr || evt->evtNParams < 1) return false;
    return rhPtr->rhEvtProg->rh2CurrentClick == evtParams(evt)->evpW(0);
}
