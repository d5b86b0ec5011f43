// Mouse and touch conditions.
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CRun.h"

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
