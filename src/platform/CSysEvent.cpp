/*
 * Passes a queued click's count to the frame's event program when performed.
 */
#include "platform/CSysEvent.h"

#include "events/CEventProgram.h"
#include "runtime/CRun.h"

void CSysEventClick::execute(CRun* rhPtr) {
    if (rhPtr != nullptr && rhPtr->rhEvtProg != nullptr) rhPtr->rhEvtProg->onMouseButton(clicks);
}
