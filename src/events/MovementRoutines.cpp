#include "events/MovementRoutines.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CObject.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

namespace {
// Whether a contact is new for the object: it was not reported in this loop
// nor in the previous one. Records it for this loop either way.
bool isNewCollision(int32_t key, CObject* o) {
    if (!o->hoBaseNoRepeat) o->hoBaseNoRepeat = std::make_unique<std::vector<int32_t>>();
    std::vector<int32_t>& base = *o->hoBaseNoRepeat;
    if (std::find(base.begin(), base.end(), key) != base.end()) return false;
    base.push_back(key);
    if (o->hoPrevNoRepeat &&
        std::find(o->hoPrevNoRepeat->begin(), o->hoPrevNoRepeat->end(), key) != o->hoPrevNoRepeat->end())
        return false;
    return true;
}

// A lasting contact still answers for a group that stops or bounces the
// object, so that its stop keeps holding the object; its other actions run
// only for the first contact.
bool notNew(CEventProgram* ev) {
    if (ev->rhEventGroup != nullptr && (ev->rhEventGroup->evgFlags & EVGFLAGS_STOPINGROUP) != 0) {
        ev->rh3DoStop = true;
        return true;
    }
    return false;
}

bool cnd_OnBackdropCollision(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr || hoPtr == nullptr || hoPtr == globalEventObject()) return false;
    if (!isNewCollision(static_cast<int32_t>(evt->evtIdentifier), hoPtr)) return notNew(ev);
    ev->evt_AddCurrentObject(hoPtr);
    return true;
}

CMove* actionMovement(tagEVT* evt, CRun* rhPtr) {
    if (rhPtr->rhEvtProg == nullptr) return nullptr;
    CObject* o = rhPtr->rhEvtProg->get_ActionObjects(evt);
    if (o == nullptr || !o->rom) return nullptr;
    return &o->rom->movement();
}

void act_Stop(tagEVT* evt, CRun* rhPtr) {
    if (CMove* m = actionMovement(evt, rhPtr)) m->stop();
}

void act_Start(tagEVT* evt, CRun* rhPtr) {
    if (CMove* m = actionMovement(evt, rhPtr)) m->start();
}

void act_Bounce(tagEVT* evt, CRun* rhPtr) {
    if (CMove* m = actionMovement(evt, rhPtr)) m->bounce();
}
}  // namespace

void setMovementRoutines(RoutineTables& t) {
    t.commonCwo.at(13 - 1) = cnd_OnBackdropCollision;
    t.commonAct.at(4) = act_Stop;
    t.commonAct.at(5) = act_Start;
    t.commonAct.at(9) = act_Bounce;
}
