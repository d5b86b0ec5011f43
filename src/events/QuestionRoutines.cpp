// Question conditions: raised by the answer the player gives.
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CRun.h"

// 4/-83, raised by an answer: the expression is the answer's number.
bool cndQuestion_Answer(tagEVT* evt, CRun* rhPtr, CObject*) {
    if (rhPtr->rhEvtProg == nullptr || evt->evtNParams < 1) return false;
    return rhPtr->get_EventExpressionInt(evtParam(evt, 0)) == rhPtr->rhEvtProg->rhCurParam;
}
