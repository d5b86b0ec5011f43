/*
 * Creates objects, counts the frame's objects and narrows an event's selection to the objects in a
 * zone, to one drawn at random or to the one a fixed value names. The actions read a place with
 * readPlace and pass it to create, which adds the new object to the selection. The conditions
 * fetch a zone or an expression and mostly rely on the event program's count and select queries. A
 * count leaves its result in the shared evtNSelectedObjects, which has to be read before the next
 * count starts.
 */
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
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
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
        // act_CreateObject clears the bit once no parent remains; act_CreateObjectByName passes
        // false and leaves the record's bit as it stands.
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
    eventParam* p = evtParam(evt, 0, isCreateParam);
    Place place;
    if (!readPlace(evt, rhPtr, p, true, &place)) return;
    create(rhPtr, place, p->word(CREATE_LEVELOBJECT), p->word(CREATE_OI));
}

void act_CreateObjectByName(tagEVT* evt, CRun* rhPtr) {
    const std::u16string name = rhPtr->get_EventExpressionString(evtParam(evt, 0));
    Place place;
    if (!readPlace(evt, rhPtr, evtParam(evt, 1, isPositionParam), false, &place)) return;
    COIList* list = rhPtr->rhApp->OIList.get();
    if (list == nullptr) return;
    // The first object info of that name in list order wins; a later one with the same name is not
    // created.
    for (COI* oi = list->getFirstOI(); oi != nullptr; oi = list->getNextOI())
        if (oi->oiType >= 2 && caseInsensitiveCompare(oi->oiName, name) == 0) {
            create(rhPtr, place, -1, oi->oiHandle);
            return;
        }
}

bool cndCreate_CompareObjectCount(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 1) return false;
    eventParam* p = evtParam(evt, 0);
    // Taken from the run's own object number, so the selection plays no part here, whereas
    // cndCreate_CompareActiveCount walks the lists as the event sees them.
    CValue count(rhPtr->rhNObjects);
    const CValue& value = rhPtr->get_EventExpressionAnyNoCopy(p);
    return evt_CompareValues(count, value, evpComparison(p));
}

namespace {

constexpr int16_t ACTIVES = 2;
// The counting queries take 0 as every type; -1 would be compared with oilType like a real type.
constexpr int16_t EVERY_TYPE = 0;

// The count arrives by value, so evaluating the expression cannot disturb it even if that
// expression counts objects and overwrites evtNSelectedObjects.
bool compareCount(CRun* rhPtr, int count, eventParam* p) {
    CValue left(static_cast<int32_t>(count));
    const CValue& right = rhPtr->get_EventExpressionAnyNoCopy(p);
    return evt_CompareValues(left, right, evpComparison(p));
}

bool noneInZone(tagEVT* evt, CRun* rhPtr, int16_t type) {
    if (rhPtr->rhEvtProg == nullptr || evt->evtNParams < 1) return false;
    Zone z = zoneOf(evtParam(evt, 0));
    rhPtr->rhEvtProg->count_ZoneTypeObjects(z, -1, type);
    return rhPtr->rhEvtProg->evtNSelectedObjects == 0;
}

bool compareInZone(tagEVT* evt, CRun* rhPtr, int16_t type) {
    if (rhPtr->rhEvtProg == nullptr || evt->evtNParams < 2) return false;
    Zone z = zoneOf(evtParam(evt, 0));
    rhPtr->rhEvtProg->count_ZoneTypeObjects(z, -1, type);
    return compareCount(rhPtr, rhPtr->rhEvtProg->evtNSelectedObjects, evtParam(evt, 1));
}

// Counts, draws one of the candidates, and makes it the only one selected
// (of the actives' object infos, or of all).
bool pickOne(CRun* rhPtr, int16_t type, const Zone* zone) {
    CEventProgram* prog = rhPtr->rhEvtProg;
    if (prog == nullptr) return false;
    auto count = [&](int stop) {
        return zone != nullptr ? prog->count_ZoneTypeObjects(*zone, stop, type)
                               : prog->count_ObjectsFromType(type, stop);
    };
    count(-1);
    // Copied because the second count starts evtNSelectedObjects again. If 5 candidates are
    // counted and the draw gives 3, that walk stops at the fourth one.
    const int n = prog->evtNSelectedObjects;
    if (n == 0) return false;
    const int r = static_cast<int>(rhPtr->random(static_cast<uint32_t>(n & 0xFFFF)));
    CObject* o = count(r);
    if (o == nullptr) return false;
    // The selection may be cleared only now: both counts read it, and clearing it earlier would
    // change the candidates between them.
    if (type == ACTIVES)
        prog->evt_DeleteCurrentType(ACTIVES);
    else
        prog->evt_DeleteCurrent();
    prog->evt_AddCurrentObject(o);
    return true;
}

bool pickInZone(tagEVT* evt, CRun* rhPtr, int16_t type) {
    if (evt->evtNParams < 1) return false;
    Zone z = zoneOf(evtParam(evt, 0));
    return pickOne(rhPtr, type, &z);
}

// Keeps all objects in the zone where pickInZone keeps one, and does so without an image test, so
// an object with an empty image can be selected here although the typed zone counts skip it.
bool selectInZone(tagEVT* evt, CRun* rhPtr, int16_t type) {
    if (rhPtr->rhEvtProg == nullptr || evt->evtNParams < 1) return false;
    Zone z = zoneOf(evtParam(evt, 0));
    return rhPtr->rhEvtProg->select_ZoneTypeObjects(z, type) != 0;
}

}  // namespace

bool cndCreate_NoActiveInZone(tagEVT* evt, CRun* rhPtr) { return noneInZone(evt, rhPtr, ACTIVES); }
bool cndCreate_NoObjectInZone(tagEVT* evt, CRun* rhPtr) { return noneInZone(evt, rhPtr, EVERY_TYPE); }
bool cndCreate_CompareActivesInZone(tagEVT* evt, CRun* rhPtr) { return compareInZone(evt, rhPtr, ACTIVES); }
bool cndCreate_CompareObjectsInZone(tagEVT* evt, CRun* rhPtr) { return compareInZone(evt, rhPtr, EVERY_TYPE); }

bool cndCreate_CompareActiveCount(tagEVT* evt, CRun* rhPtr) {
    if (rhPtr->rhEvtProg == nullptr || evt->evtNParams < 1) return false;
    rhPtr->rhEvtProg->count_ObjectsFromType(ACTIVES, -1);
    return compareCount(rhPtr, rhPtr->rhEvtProg->evtNSelectedObjects, evtParam(evt, 0));
}

bool cndCreate_PickActiveInZone(tagEVT* evt, CRun* rhPtr) { return pickInZone(evt, rhPtr, ACTIVES); }
bool cndCreate_PickObjectInZone(tagEVT* evt, CRun* rhPtr) { return pickInZone(evt, rhPtr, EVERY_TYPE); }
bool cndCreate_PickActive(tagEVT*, CRun* rhPtr) { return pickOne(rhPtr, ACTIVES, nullptr); }
bool cndCreate_PickObject(tagEVT*, CRun* rhPtr) { return pickOne(rhPtr, EVERY_TYPE, nullptr); }
bool cndCreate_SelectActivesInZone(tagEVT* evt, CRun* rhPtr) { return selectInZone(evt, rhPtr, ACTIVES); }
bool cndCreate_SelectObjectsInZone(tagEVT* evt, CRun* rhPtr) { return selectInZone(evt, rhPtr, EVERY_TYPE); }

bool cndCreate_PickFromFixed(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* prog = rhPtr->rhEvtProg;
    if (prog == nullptr || evt->evtNParams < 1) return false;
    const int32_t v = rhPtr->get_EventExpressionInt(evtParam(evt, 0));
    // The low 16 bits are the slot and the high 16 the creation id: 0x00030005 asks for slot 5 and
    // id 3. Comparing the id rejects a newer object that has since taken the same slot.
    CObject* o = rhPtr->objectAt(v & 0xFFFF);
    if (o == nullptr || static_cast<int16_t>(v >> 16) != o->hoCreationId) return false;
    CObjInfo* oil = o->hoOiList;
    if (oil == nullptr) return false;
    if (oil->oilEventCount == prog->rh2EventCount) {
        // Already filtered in this event: it must still be selected.
        bool selected = false;
        for (int n = oil->oilListSelected; n >= 0 && !selected;) {
            CObject* s = rhPtr->objectAt(n);
            if (s == nullptr) break;
            selected = s == o;
            n = s->hoNextSelected;
        }
        if (!selected) return false;
    }
    // Whatever was selected of this object info is dropped before the object is added, and the
    // object's own stale link with it, so no earlier neighbour stays in the chain. Other object
    // infos keep their selection.
    oil->oilEventCount = prog->rh2EventCount;
    oil->oilListSelected = -1;
    oil->oilNumOfSelected = 0;
    o->hoNextSelected = -1;
    prog->evt_AddCurrentObject(o);
    return true;
}

void expCreate_ObjectCount(CRun* rhPtr) {
    rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile)].forceInt(rhPtr->rhNObjects);
}
