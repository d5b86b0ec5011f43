#include "events/CreateRoutines.h"

#include "application/COI.h"
#include "application/COIList.h"
#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CExpression.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/PositionParams.h"
#include "runtime/CRun.h"
#include "services/CListItem.h"

namespace {

constexpr int CREATE_OPTIONS = 0x10 | POSOPT_DIRECTION;

struct Place {
    int x = 0, y = 0, dir = -1, layer = -1;
};

// Reads the position and marks the action to run again while parents
// remain; false when there is no place to create at.
bool readPlace(tagEVT* evt, CRun* rhPtr, eventParam* position, bool clearRepeat, Place* place) {
    CEventProgram* prog = rhPtr->rhEvtProg;
    bool repeat = false;
    if (prog == nullptr || !evt_ReadPositionParam(rhPtr, position, CREATE_OPTIONS, &place->x, &place->y, &place->dir,
                                                  &repeat, &place->layer))
        return false;
    if (repeat) {
        evt->evtFlags |= ACTFLAGS_REPEAT;
        prog->rh2ActionLoop = true;
    } else if (clearRepeat) {
        evt->evtFlags &= static_cast<uint8_t>(~ACTFLAGS_REPEAT);
    }
    return true;
}

// The new object joins the event's selection.
void create(CRun* rhPtr, const Place& place, int16_t levelObject, int16_t oi) {
    const int number = rhPtr->f_CreateObject(levelObject, oi, place.x, place.y, place.dir, 0, place.layer, -1);
    if (number < 0) return;
    // No physics object can be made: the physics hooks have nothing to learn.
    if (CObject* made = rhPtr->objectAt(number)) rhPtr->rhEvtProg->evt_AddCurrentObject(made);
}

}  // namespace

void act_CreateObject(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 1) return;
    eventParam* p = evtParams(evt);
    Place place;
    if (!readPlace(evt, rhPtr, p, true, &place)) return;
    create(rhPtr, place, peek16(p->evpData() + CREATE_LEVELOBJECT), peek16(p->evpData() + CREATE_OI));
}

void act_CreateObjectByName(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 2) return;
    eventParam* nameParam = evtParams(evt);
    const std::u16string name = rhPtr->get_EventExpressionString(nameParam);
    Place place;
    if (!readPlace(evt, rhPtr, evpNext(nameParam), false, &place)) return;
    COIList* list = rhPtr->rhApp->OIList.get();
    if (list == nullptr) return;
    for (COI* oi = list->getFirstOI(); oi != nullptr; oi = list->getNextOI())
        if (oi->oiType >= 2 && caseInsensitiveCompare(oi->oiName, name) == 0) {
            create(rhPtr, place, -1, oi->oiHandle);
            return;
        }
}

bool cndCreate_CompareObjectCount(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 1) return false;
    eventParam* p = evtParams(evt);
    CValue count(rhPtr->rhNObjects);
    const CValue& value = rhPtr->get_EventExpressionAnyNoCopy(p);
    return evt_CompareValues(count, value, evpComparison(p));
}

void expCreate_ObjectCount(CRun* rhPtr) {
    rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile)].forceInt(rhPtr->rhNObjects);
}
