#pragma once
// The loop of the polled object conditions: walks the objects the
// condition's object-list value selects and drops those that fail.
#include "events/CEventProgram.h"
#include "events/EventRecords.h"
#include "runtime/CRun.h"

// Keeps the selected objects that pass; true when one remains.
template <typename Keep>
bool filterSelection(tagEVT* evt, CRun* rhPtr, Keep&& keep) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr) return false;
    CObject* o = ev->evt_FirstObject(evt->evtOiList);
    int n = ev->evtNSelectedObjects;
    for (; o != nullptr; o = ev->evt_NextObject()) {
        if (!keep(o)) {
            ev->evt_DeleteCurrentObject();
            n--;
        }
    }
    return n > 0;
}
