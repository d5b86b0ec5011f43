#include "events/MovementRoutines.h"

#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "runtime/CObject.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

namespace {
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
    t.commonAct.at(4) = act_Stop;
    t.commonAct.at(5) = act_Start;
    t.commonAct.at(9) = act_Bounce;
}
