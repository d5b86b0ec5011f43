/*
 * Decides the collision, play-area, window, zone and count conditions of the object kinds and
 * installs them in the common tables. The raised contact routines take the object that raised the
 * event, check it against the event's parameters, filter out contacts already reported through
 * lists kept per object, and add what they accept to the selection. The filtering polled routines
 * walk the selected objects and delete those that fail, while the counting ones only compare a
 * number. setCollisionRoutines pairs a raised and a polled routine for each number, wrapping the
 * polled one where both uses share it.
 */
#include "events/CollisionConditions.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/ObjectComparisons.h"
#include "events/SelectionFilter.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

// True only when the key is in neither the current nor the previous list of the object. The call
// also records the key, so a second call with the same key against the same list answers false;
// call it once per contact.
bool cnd_IsNewCollision(int32_t key, CObject* o) {
    const std::vector<int32_t>* prev = nullptr;
    std::vector<int32_t>& base = o->hoAdRunHeader->noRepeatLists(o, prev);
    if (std::find(base.begin(), base.end(), key) != base.end()) return false;
    // Recorded before the previous list is consulted, so a contact that lasts is carried into the
    // current list and remains known.
    base.push_back(key);
    return prev == nullptr || std::find(prev->begin(), prev->end(), key) == prev->end();
}

namespace {
bool isNot(const tagEVT* evt) { return (evt->evtFlags2 & EVFLAG2_NOT) != 0; }
bool destroyed(const CObject* o) { return (o->hoFlags & HOF_DESTROYED) != 0; }

// A contact already reported: a group that stops or bounces the object goes
// on with rh3DoStop set, so that its stop keeps holding the object while its
// other actions ran only for the first contact.
bool acceptsLastingContact(CEventProgram* ev) {
    // Without a running group, or with one lacking the flag, a repeated contact is refused.
    if (ev->rhEventGroup == nullptr || (ev->rhEventGroup->evgFlags & EVGFLAGS_STOPINGROUP) == 0) return false;
    ev->rh3DoStop = true;
    return true;
}

eventParam* secondParam(tagEVT* evt) { return evtParam(evt, 1); }

// The qualifier list of an object-list value; null for -1, an object-info
// index or an unknown qualifier.
const CQualToOiList* qualifierOf(const CEventProgram* ev, int16_t oiList) {
    // The value -1 has the 0x8000 bit set too, so it must be ruled out first. Otherwise the bit
    // marks a qualifier and the low 15 bits are its index: 0x8003 gives entry 3.
    if (oiList == -1 || (oiList & 0x8000) == 0) return nullptr;
    size_t q = static_cast<size_t>(oiList & 0x7FFF);
    return q < ev->qualToOiList.size() ? ev->qualToOiList[q].get() : nullptr;
}

bool qualifierHolds(const CEventProgram* ev, int16_t oiList, int16_t handle) {
    const CQualToOiList* q = qualifierOf(ev, oiList);
    if (q == nullptr) return false;
    // The list is flat, in pairs of an object-info handle and its index in rhOiList. Testing i + 1
    // keeps a trailing half pair from being read.
    for (int i = 0; i + 1 < q->nQoi; i += 2)
        if (q->qoiList[static_cast<size_t>(i)] == handle) return true;
    return false;
}

// Calls visit(CObjInfo*) for the object infos of an object-list value.
template <typename Visit>
void forEachOil(CRun* rhPtr, int16_t oiList, Visit&& visit) {
    // Gives null for an index out of range as well as for an empty slot, so visit never gets a
    // null pointer.
    auto at = [&](int index) -> CObjInfo* {
        if (index < 0 || static_cast<size_t>(index) >= rhPtr->rhOiList.size()) return nullptr;
        return rhPtr->rhOiList[static_cast<size_t>(index)].get();
    };
    if (oiList == -1) return;
    if ((oiList & 0x8000) == 0) {
        if (CObjInfo* oil = at(oiList)) visit(oil);
        return;
    }
    const CQualToOiList* q = qualifierOf(rhPtr->rhEvtProg, oiList);
    if (q == nullptr) return;
    // Takes the second number of each pair, the index, where qualifierHolds compares the first.
    for (int i = 0; i + 1 < q->nQoi; i += 2)
        if (CObjInfo* oil = at(q->qoiList[static_cast<size_t>(i + 1)])) visit(oil);
}

// Sums the counters of the object infos, so the selection plays no part; a value that leads to no
// object info counts 0.
int objectCount(CRun* rhPtr, int16_t oiList) {
    int count = 0;
    forEachOil(rhPtr, oiList, [&](CObjInfo* oil) { count += oil->oilNObjects; });
    return count;
}

struct Box {
    int left, top, right, bottom;
};
// The position is that of the hot spot, hence the subtraction: x 100 with a spot of 10 and a width
// of 32 gives left 90 and right 122. Right and bottom lie one past the last pixel.
Box boxOf(const CObject* o) {
    const int left = o->getX() - o->hoImgXSpot;
    const int top = o->getY() - o->hoImgYSpot;
    return {left, top, left + o->hoImgWidth, top + o->hoImgHeight};
}

// ---- Objects ----

// A list of met objects per nesting level, so that steady play allocates
// nothing.
std::vector<CObject*>& colList(CRun* rhPtr, size_t depth) {
    while (rhPtr->rhColLists.size() <= depth) rhPtr->rhColLists.emplace_back();
    std::vector<CObject*>& list = rhPtr->rhColLists[depth];
    // Clearing keeps the capacity, which is what makes the reuse free of allocation.
    list.clear();
    return list;
}

// Works in two passes: the first filters the event's own objects by whether they touch one of the
// parameter's kind and gathers those touched, the second filters the parameter's objects by
// whether they were gathered.
bool cnd_CollidesWith(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr) return false;
    const eventParam* param = evtParam(evt, 0, isObjectParam);
    const int16_t position = param->word(OBJ_OILIST);
    const int16_t handle = param->word(OBJ_OI);
    // The answer is already settled as false, but both lists are still started for their effect on
    // the selection.
    if (ev->rh4ConditionsFalse) {
        ev->evt_FirstObject(evt->evtOiList);
        ev->evt_FirstObject(position);
        return false;
    }
    const bool negated = isNot(evt);
    CObject* a = ev->evt_FirstObject(evt->evtOiList);
    // With no object nothing can overlap, which satisfies only the negated condition.
    if (a == nullptr) return negated;
    // Read straight after evt_FirstObject, since the later call for the other list changes the
    // same counter. start keeps the number before any deletion.
    int n = ev->evtNSelectedObjects;
    const int start = n;

    // One object info: its pair and the end pair, in a list kept for reuse.
    static thread_local std::vector<int16_t> single(4, -1);
    const std::vector<int16_t>* testList = nullptr;
    if (handle >= 0) {
        // Only the first pair is rewritten; the last two entries keep the -1 that ends the list.
        single[0] = handle;
        single[1] = position;
        testList = &single;
    } else if (const CQualToOiList* q = qualifierOf(ev, static_cast<int16_t>(position | 0x8000))) {
        testList = &q->qoiList;
    }

    // Claims two list levels for this call, so that a nested one takes others. The earlier returns
    // all come before this point; a new return below it must restore the depth.
    const size_t depth = rhPtr->rhColDepth;
    rhPtr->rhColDepth += 2;
    std::vector<CObject*>& hits = colList(rhPtr, depth);
    std::vector<CObject*>& met = colList(rhPtr, depth + 1);
    for (; a != nullptr; a = ev->evt_NextObject()) {
        bool gave = false;
        if (a->roc && testList != nullptr) {
            const CRCom& c = *a->roc;
            rhPtr->objectAllCol_IXY(a, c.rcImage, c.rcAngle, c.rcScaleX, c.rcScaleY, a->getX(), a->getY(), testList,
                                    met);
            for (CObject* p : met) {
                // A destroyed object neither counts as a contact nor enters hits.
                if (destroyed(p)) continue;
                hits.push_back(p);
                gave = true;
            }
            met.clear();
        }
        // Plain, this drops an object that touched nothing; negated, it drops one that touched
        // something.
        if (gave == negated) {
            ev->evt_DeleteCurrentObject();
            n--;
        }
    }
    bool answer = false;
    // The plain condition needs one object left, the negated one needs none removed: of 3 objects
    // with one touching, n is 2, below start, and the negated answer is false.
    if (negated ? n >= start : n != 0) {
        CObject* b = ev->evt_FirstObject(position);
        if (b != nullptr) {
            int m = ev->evtNSelectedObjects;
            for (; b != nullptr; b = ev->evt_NextObject()) {
                const bool hit = std::find(hits.begin(), hits.end(), b) != hits.end();
                // The same rule for the other side: plain keeps the objects in hits, negated keeps
                // those outside it.
                if (hit == negated) {
                    ev->evt_DeleteCurrentObject();
                    m--;
                }
            }
            answer = m != 0;
        }
    }
    // Leaves no object pointers behind in the shared lists once the test is over.
    hits.clear();
    rhPtr->rhColDepth = depth;
    return answer;
}

// Matches the colliding pair against the event's two object kinds in either order, since the
// object that raised the event may be the one named second.
bool cnd_OnObjectCollision(tagEVT* evt, CRun* rhPtr, CObject* r) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr || r == nullptr || r == globalEventObject()) return false;
    CObject* p = rhPtr->objectAt(ev->rh1stObjectNumber);
    if (p == nullptr) return false;
    const eventParam* param = evtParam(evt, 0, isObjectParam);
    const int16_t e = evt->evtOi;
    const int16_t q = param->word(OBJ_OI);
    const int16_t R = r->hoOi;
    const int16_t P = p->hoOi;
    const int16_t listA = evt->evtOiList;
    const int16_t listB = param->word(OBJ_OILIST);
    // A parameter naming no object info (absent, of another kind, or of an
    // object info the frame lacks) matches nothing.
    if (listB == -1) return false;
    // A negative e or q stands for a qualifier, whose members are looked up by handle. With e 4
    // and q 7, the pair R 4, P 7 passes in the first branch and R 7, P 4 in the second. With two
    // qualifiers, each object must belong to one side, in either order.
    bool match;
    if (e == R)
        match = q == P || (q < 0 && qualifierHolds(ev, listB, P));
    else if (q == R)
        match = e == P || (e < 0 && qualifierHolds(ev, listA, P));
    else if (e >= 0)
        match = q < 0 && P == e;
    else if (q >= 0)
        match = P == q;
    else if (qualifierHolds(ev, listA, R))
        match = qualifierHolds(ev, listB, P) || (qualifierHolds(ev, listB, R) && qualifierHolds(ev, listA, P));
    else
        match = qualifierHolds(ev, listA, P);
    if (!match) return false;

    const uint32_t id = static_cast<uint16_t>(evt->evtIdentifier);
    // Joins the partner's creation id in the high half with the event identifier in the low half:
    // id 3 and identifier 5 give 0x00030005. The unsigned casts keep a negative id from spreading
    // its sign bits into the other half.
    auto key = [id](const CObject* other) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(other->hoCreationId)) << 16 | id);
    };
    // The new-contact test must stay on the left of &&, because it also records the key.
    if (!cnd_IsNewCollision(key(p), r) && !acceptsLastingContact(ev)) return false;
    // Recorded on the partner as well, so the same contact raised from the other object finds its
    // key and counts as known.
    if (!cnd_IsNewCollision(key(r), p) && !acceptsLastingContact(ev)) return false;
    ev->evt_AddCurrentObject(r);
    ev->evt_AddCurrentObject(p);

    CMove* mr = r->rom ? r->rom->rmMovement.get() : nullptr;
    CMove* mp = p->rom ? p->rom->rmMovement.get() : nullptr;
    // If one movement already carries the current collision number, the other receives it; if
    // neither does, both stay as they are. Objects without a movement are left out.
    if (mr != nullptr && mp != nullptr) {
        if (mp->rmCollisionCount == rhPtr->rh3CollisionCount)
            mr->rmCollisionCount = rhPtr->rh3CollisionCount;
        else if (mr->rmCollisionCount == rhPtr->rh3CollisionCount)
            mp->rmCollisionCount = rhPtr->rh3CollisionCount;
    }
    return true;
}

// ---- Backdrops ----

bool cnd_OnBackdropCollision(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr || hoPtr == nullptr || hoPtr == globalEventObject()) return false;
    // The identifier alone is the key, as a backdrop has no creation id: touching a second
    // backdrop while the first contact lasts is not a new contact.
    if (!cnd_IsNewCollision(static_cast<int32_t>(evt->evtIdentifier), hoPtr)) return acceptsLastingContact(ev);
    ev->evt_AddCurrentObject(hoPtr);
    return true;
}

bool cnd_OverlapsBackdrop(tagEVT* evt, CRun* rhPtr) {
    const bool negated = isNot(evt);
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        bool hit = false;
        // An object without this part cannot overlap, so it passes only the negated condition.
        if (o->roc) {
            const CRCom& c = *o->roc;
            hit = rhPtr->colMask_TestObject_IXY(o, c.rcImage, c.rcAngle, c.rcScaleX, c.rcScaleY, o->getX(), o->getY(),
                                                0, 1) != 0;
        }
        return hit != negated;
    });
}

// ---- Play area and window ----

bool cnd_OnPlayAreaEvent(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr || hoPtr == nullptr || hoPtr == globalEventObject()) return false;
    // The parameter is a bit mask tested against the bits of the current event: 0x0003 against
    // 0x0004 shares none and is refused. Testing it before the key is recorded means a refused
    // event leaves no trace in the lists.
    if ((evtParam(evt, 0)->evpW(0) & ev->rhCurParam & 0xFFFF) == 0) return false;
    if (!cnd_IsNewCollision(static_cast<int32_t>(evt->evtIdentifier), hoPtr)) return acceptsLastingContact(ev);
    ev->evt_AddCurrentObject(hoPtr);
    return true;
}

// Bit picks the movement event flag to test; an object without a movement counts as having it
// clear.
template <uint16_t Bit>
bool cnd_PlayAreaFlag(tagEVT* evt, CRun* rhPtr) {
    const bool negated = isNot(evt);
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        const bool set = o->rom && (o->rom->rmEventFlags & Bit) != 0;
        return set != negated;
    });
}

template <bool Outside>
bool cnd_PlayAreaPosition(tagEVT* evt, CRun* rhPtr) {
    const bool negated = isNot(evt);
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        const Box b = boxOf(o);
        const bool outside = rhPtr->quadran_In(b.left, b.top, b.right, b.bottom) != 0;
        // Outside and the NOT flag each flip the test: for the inside form, negated, an object
        // that is outside gives false != true and is kept.
        return (Outside ? outside : !outside) != negated;
    });
}

// Answers the NOT bit when the box lies strictly inside the window shrunk
// by the margin, its opposite otherwise.
bool cnd_InWindowTest(tagEVT* evt, CRun* rhPtr, CObject* o) {
    // Evaluated again for each object tested, not once per condition.
    const int m = rhPtr->get_EventExpressionInt(evtParam(evt, 0));
    const Box b = boxOf(o);
    // With the window at x 0, width 640 and margin 10, left must exceed 10 and right must be below
    // 630; a box touching either limit counts as near the edge.
    const bool inside = b.left > rhPtr->rhWindowX + m && b.right < rhPtr->rhWindowX + rhPtr->rh3WindowSx - m &&
                        b.top > rhPtr->rhWindowY + m && b.bottom < rhPtr->rhWindowY + rhPtr->rh3WindowSy - m;
    return inside == isNot(evt);
}

bool cnd_NearWindowEdge(tagEVT* evt, CRun* rhPtr) {
    // The NOT flag is already applied inside the test, so it must not be applied here again.
    return filterSelection(evt, rhPtr, [&](CObject* o) { return cnd_InWindowTest(evt, rhPtr, o); });
}

// ---- Zones and counts ----

bool cnd_CompareZoneCount(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr) return false;
    const int c = ev->count_ZoneOneObject(evt->evtOiList, zoneOf(evtParam(evt, 0)));
    // The second parameter carries both the expression to compare with and the comparison code.
    eventParam* value = secondParam(evt);
    return compareInts(c, rhPtr->get_EventExpressionInt(value), evpComparison(value));
}

bool cnd_NoObjectInZone(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    return ev != nullptr && ev->count_ZoneOneObject(evt->evtOiList, zoneOf(evtParam(evt, 0))) == 0;
}

bool cnd_CompareObjectCount(tagEVT* evt, CRun* rhPtr) {
    eventParam* value = evtParam(evt, 0);
    // Counts the existing objects, not the selected ones, so earlier conditions of the event do
    // not change the result.
    return compareInts(objectCount(rhPtr, evt->evtOiList), rhPtr->get_EventExpressionInt(value), evpComparison(value));
}

// An event naming one object info only checks that the raising object is of that info. One naming
// a qualifier expects a count of 1, where the polled cnd_NoObjectLeft expects 0, so the two tests
// cannot be merged.
bool cnd_OnLastObjectDestroyed(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    if (evt->evtOi >= 0) return hoPtr != nullptr && hoPtr != globalEventObject() && evt->evtOi == hoPtr->hoOi;
    return objectCount(rhPtr, evt->evtOiList) == 1;
}

bool cnd_NoObjectLeft(tagEVT* evt, CRun* rhPtr) {
    // Without this, a value naming no object info would count 0 and answer true.
    if (evt->evtOiList == -1) return false;
    return objectCount(rhPtr, evt->evtOiList) == 0;
}

bool cnd_PickRandomObject(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr) return false;
    // The first pass, with index -1, is made for the count alone; the second fetches the object at
    // the drawn index. The count is copied in between because both passes go through the same
    // function.
    ev->count_ObjectsFromOiList(evt->evtOiList, -1);
    const int count = ev->evtNSelectedObjects;
    // Leaves before a random number is drawn from an empty range.
    if (count == 0) return false;
    const int i = static_cast<int>(rhPtr->random(static_cast<uint32_t>(count) & 0xFFFF));
    CObject* o = ev->count_ObjectsFromOiList(evt->evtOiList, i);
    if (o == nullptr) return false;
    ev->evt_ForceOneObject(evt->evtOiList, o);
    return true;
}

// Adapts a polled routine to the raised signature by dropping the object. The routine is a
// template argument because the tables hold plain function pointers, which cannot carry a captured
// value.
template <CndRoutine Routine>
bool polledAsTriggered(tagEVT* evt, CRun* rhPtr, CObject*) {
    return Routine(evt, rhPtr);
}
}  // namespace

void setCollisionRoutines(RoutineTables& t) {
    // Condition -n lands in slot n - 1, so -14 fills slot 13. Both tables have 43 slots, and at()
    // throws for a number beyond -43 instead of writing past the end.
    auto both = [&](int num, CwoRoutine raised, CndRoutine polled) {
        t.commonCwo.at(static_cast<size_t>(-num - 1)) = raised;
        t.commonCnd.at(static_cast<size_t>(-num - 1)) = polled;
    };
    both(-4, polledAsTriggered<cnd_CollidesWith>, cnd_CollidesWith);
    both(-9, polledAsTriggered<cnd_PlayAreaPosition<false>>, cnd_PlayAreaPosition<false>);
    both(-10, polledAsTriggered<cnd_PlayAreaPosition<true>>, cnd_PlayAreaPosition<true>);
    // -11 and -12 share the raised routine, which reads its bits from the event's parameter; only
    // the polled forms need the flag fixed here.
    both(-11, cnd_OnPlayAreaEvent, cnd_PlayAreaFlag<0x0001>);
    both(-12, cnd_OnPlayAreaEvent, cnd_PlayAreaFlag<0x0002>);
    both(-13, cnd_OnBackdropCollision, cnd_OverlapsBackdrop);
    // Polled, a collision is the same overlap test as -4; only the raised form differs.
    both(-14, cnd_OnObjectCollision, cnd_CollidesWith);
    both(-22, polledAsTriggered<cnd_NearWindowEdge>, cnd_NearWindowEdge);
    both(-23, polledAsTriggered<cnd_OverlapsBackdrop>, cnd_OverlapsBackdrop);
    both(-30, polledAsTriggered<cnd_CompareZoneCount>, cnd_CompareZoneCount);
    both(-31, polledAsTriggered<cnd_NoObjectInZone>, cnd_NoObjectInZone);
    both(-32, polledAsTriggered<cnd_CompareObjectCount>, cnd_CompareObjectCount);
    both(-33, cnd_OnLastObjectDestroyed, cnd_NoObjectLeft);
    both(-34, polledAsTriggered<cnd_PickRandomObject>, cnd_PickRandomObject);
}
