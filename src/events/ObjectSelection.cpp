/*
 * Decides which objects an event tests and acts on. The evt_First and evt_Next methods walk a
 * selection and evt_DeleteCurrentObject drops from it; they share one walk position, so a walk
 * must end before another begins. Actions, and expressions inside them, read the result through a
 * separate cursor kept in the object info or qualifier list, which hands out one object per action
 * loop and raises repeatFlag while more remain. For OR groups, marks on the objects carry the
 * selections from one alternative to the next, and the chains are rebuilt from them.
 */
#include "events/ObjectSelection.h"

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/SelectionChain.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

// A clear bit 15 makes n an index into the object infos, a set one a qualifier: 0x8003 is
// qualifier 3. The match is on the object definition number, not on the info the object points to.
bool ObjectSelection::objectIsOfType(const CObject* object, int n) const {
    CRun* rh = object->hoAdRunHeader;
    if (rh == nullptr) return false;
    auto oiAt = [rh](int index) -> const CObjInfo* {
        if (index < 0 || index >= rh->rhMaxOI) return nullptr;
        return rh->rhOiList[static_cast<size_t>(index)].get();
    };
    if ((n & 0x8000) == 0) {
        const CObjInfo* oil = oiAt(n);
        return oil != nullptr && oil->oilOi == object->hoOi;
    }
    CEventProgram* ev = rh->rhEvtProg;
    if (ev == nullptr) return false;
    size_t q = static_cast<size_t>(n & 0x7FFF);
    if (q >= ev->qualToOiList.size()) return false;
    const std::vector<int16_t>& list = ev->qualToOiList[q]->qoiList;
    // The list holds pairs whose second entry is an object info index; -1 in the first place ends
    // it early.
    for (size_t i = 0; i + 1 < list.size() && list[i] != -1; i += 2) {
        const CObjInfo* oil = oiAt(list[i + 1]);
        if (oil != nullptr && oil->oilOi == object->hoOi) return true;
    }
    return false;
}

// ---- Selection of the event being evaluated ----
//
// Selections are chains through the objects (hoNextSelected) headed in the
// object infos; one is valid only while its object info carries the current
// event count, so nothing is cleared between events and nothing allocates.

namespace {
constexpr int16_t NO_OBJECT = -1;
// Bit 15 is the sign bit, so the value -1, which stands for no list, passes this test too. Callers
// have to rule it out separately.
bool isQualifier(int16_t oiList) { return (oiList & 0x8000) != 0; }
}  // namespace

CObjInfo* CEventProgram::oilIndex(int index) const {
    if (rhPtr == nullptr || index < 0 || static_cast<size_t>(index) >= rhPtr->rhOiList.size()) return nullptr;
    return rhPtr->rhOiList[static_cast<size_t>(index)].get();
}

CObject* CEventProgram::objectNumber(int number) const { return rhPtr != nullptr ? rhPtr->objectAt(number) : nullptr; }

CQualToOiList* CEventProgram::qualifierList(int16_t oiList) const {
    if (oiList == -1) return nullptr;
    size_t q = static_cast<size_t>(oiList & 0x7FFF);
    return q < qualToOiList.size() ? qualToOiList[q].get() : nullptr;
}

bool CEventProgram::isCurrent(const CObjInfo* oil) const { return oil->oilEventCount == rh2EventCount; }

// Starts the info's selection for the current event: its whole object list, or nothing when
// rh4ConditionsFalse is set. Stamping the event count is what makes isCurrent answer true from
// here on.
void CEventProgram::resetOil(CObjInfo* oil) {
    oil->oilEventCount = rh2EventCount;
    if (rh4ConditionsFalse) {
        oil->oilListSelected = NO_OBJECT;
        oil->oilNumOfSelected = 0;
        return;
    }
    oil->oilListSelected = oil->oilObject < 0 ? NO_OBJECT : oil->oilObject;
    oil->oilNumOfSelected = oil->oilObject < 0 ? 0 : oil->oilNObjects;
    // Copies the object list's links into the selection links, so that dropping an object from the
    // selection leaves the object list whole.
    for (CObject* o = objectNumber(oil->oilObject); o != nullptr; o = objectNumber(o->hoNumNext))
        o->hoNextSelected = o->hoNumNext < 0 ? NO_OBJECT : o->hoNumNext;
}

void CEventProgram::emptyOil(CObjInfo* oil) {
    // An empty selection must carry the stamp as well; without it the info would look untouched
    // and the next evt_FirstObject would select its whole list again.
    oil->oilEventCount = rh2EventCount;
    oil->oilListSelected = NO_OBJECT;
    oil->oilNumOfSelected = 0;
}

// Places the walk on the head of a chain. With no previous object, the info itself is recorded as
// what points to the head, so that a deletion knows to move oilListSelected.
void CEventProgram::setWalkPosition(int index, CObject* head) {
    rh2EventPrev = nullptr;
    rh2EventPrevOiList = oilIndex(index);
    rh2EventPos = head;
    rh2EventPosOiList = index;
}

CObject* CEventProgram::evt_FirstObject(int16_t oiList) {
    evtNSelectedObjects = 0;
    // With no qualifier position, evt_NextObject stops at the end of this one chain.
    rh2EventQualPos = nullptr;
    rh2EventQualPosNum = -1;
    if (isQualifier(oiList)) return oiList == -1 ? nullptr : qualProc(oiList);
    CObjInfo* oil = oilIndex(oiList);
    if (oil == nullptr) return nullptr;
    // An info already stamped in this event gives only the objects still selected, which is how
    // successive tests narrow the selection; a first use starts from the whole list.
    if (isCurrent(oil)) {
        CObject* head = oil->oilListSelected < 0 ? nullptr : objectNumber(oil->oilListSelected);
        if (head == nullptr) return nullptr;
        setWalkPosition(oiList, head);
        evtNSelectedObjects = oil->oilNumOfSelected;
        return head;
    }
    resetOil(oil);
    CObject* head = oil->oilListSelected < 0 ? nullptr : objectNumber(oil->oilListSelected);
    if (head == nullptr) {
        oil->oilNumOfSelected = 0;
        return nullptr;
    }
    setWalkPosition(oiList, head);
    evtNSelectedObjects = oil->oilNObjects;
    return head;
}

// Resets the stale infos of the qualifier before the walk starts, not only the first one.
// evt_NextObject relies on this, because it follows the later heads without checking their event
// count.
CObject* CEventProgram::qualProc(int16_t oiList) {
    CQualToOiList* q = qualifierList(oiList);
    if (q == nullptr) return nullptr;
    int total = 0;
    int start = -1;
    // nQoi counts entries, not pairs, hence the step of two.
    for (int i = 0; i + 1 < q->nQoi; i += 2) {
        CObjInfo* oil = oilIndex(q->qoiList[static_cast<size_t>(i + 1)]);
        if (oil == nullptr) continue;
        if (!isCurrent(oil)) resetOil(oil);
        int count = oil->oilListSelected >= 0 ? oil->oilNumOfSelected : 0;
        total += count;
        // The walk starts at the first info with a selection, but the loop goes on to reset and
        // count the rest.
        if (start < 0 && oil->oilListSelected >= 0) {
            start = i;
            rh2EventQualPos = q;
            rh2EventQualPosNum = i;
        }
    }
    if (start < 0) return nullptr;
    int index = q->qoiList[static_cast<size_t>(start + 1)];
    CObject* head = objectNumber(oilIndex(index)->oilListSelected);
    setWalkPosition(index, head);
    evtNSelectedObjects = total;
    return head;
}

// The next selected object of the object info being walked, or null at the
// end of its chain.
CObject* CEventProgram::nextInSelectedChain() {
    // A null position means that evt_DeleteCurrentObject removed the head, so the next object is
    // whatever the info now has as its head.
    if (rh2EventPos == nullptr) {
        CObjInfo* oil = oilIndex(rh2EventPosOiList);
        if (oil != nullptr && oil->oilListSelected >= 0) {
            rh2EventPrev = nullptr;
            rh2EventPrevOiList = oil;
            rh2EventPos = objectNumber(oil->oilListSelected);
            return rh2EventPos;
        }
    } else if (rh2EventPos->hoNextSelected >= 0) {
        // Remembers the object just left, so that a deletion relinks it instead of the info's
        // head.
        rh2EventPrev = rh2EventPos;
        rh2EventPrevOiList = nullptr;
        rh2EventPos = objectNumber(rh2EventPos->hoNextSelected);
        return rh2EventPos;
    }
    return nullptr;
}

CObject* CEventProgram::evt_NextObject() {
    if (CObject* next = nextInSelectedChain()) return next;
    if (rh2EventQualPos == nullptr) return nullptr;
    for (;;) {
        // Moves to the pair after the one just finished; infos with nothing selected are passed
        // over.
        rh2EventQualPosNum += 2;
        if (rh2EventQualPosNum >= rh2EventQualPos->nQoi) return nullptr;
        int index = rh2EventQualPos->qoiList[static_cast<size_t>(rh2EventQualPosNum + 1)];
        CObjInfo* oil = oilIndex(index);
        if (oil != nullptr && oil->oilListSelected >= 0) {
            CObject* head = objectNumber(oil->oilListSelected);
            setWalkPosition(index, head);
            return head;
        }
    }
}

// Unlinks the object the walk stands on without breaking the walk. In a chain 4, 7, 9 standing at
// 7, object 4 is linked to 9 and becomes the position, so the next step gives 9. Step on before
// deleting again: the predecessor is forgotten here, and a second call could not relink the chain.
void CEventProgram::evt_DeleteCurrentObject() {
    CObject* current = rh2EventPos;
    if (current == nullptr) return;
    current->hoOiList->oilNumOfSelected--;
    if (rh2EventPrev != nullptr) {
        rh2EventPrev->hoNextSelected = current->hoNextSelected;
        rh2EventPos = rh2EventPrev;
        // The predecessor stays the current object: step on after it.
        rh2EventPrev = nullptr;
        rh2EventPrevOiList = nullptr;
        return;
    }
    // The head is going: the info takes the following object as its new head, and the cleared
    // position tells nextInSelectedChain to start from there.
    if (rh2EventPrevOiList != nullptr) rh2EventPrevOiList->oilListSelected = current->hoNextSelected;
    rh2EventPos = nullptr;
}

// Selects the whole lists of the type's infos that this event has not touched; stamped ones keep
// their selection. Bit 0 of flag also puts the walk on the first non-empty info among those reset
// here, and otherwise the answer is null.
CObject* CEventProgram::evt_SelectAllFromType(int16_t type, int flag) {
    int found = -1;
    size_t n = oilCount();
    for (size_t i = 0; i < n; i++) {
        CObjInfo* oil = oilIndex(static_cast<int>(i));
        if (oil == nullptr || oil->oilType != type || isCurrent(oil)) continue;
        resetOil(oil);
        if ((flag & 1) != 0 && found < 0 && oil->oilListSelected >= 0) found = static_cast<int>(i);
    }
    if (found < 0) return nullptr;
    CObject* head = objectNumber(oilIndex(found)->oilListSelected);
    setWalkPosition(found, head);
    return head;
}

CObject* CEventProgram::evt_FirstObjectFromType(int16_t type) {
    rh2EventType = type;
    rh2EventQualPos = nullptr;
    if (type == -1) {
        CObject* first = nullptr;
        size_t n = oilCount();
        for (size_t i = 0; i < n; i++) {
            CObjInfo* oil = oilIndex(static_cast<int>(i));
            if (oil == nullptr || oil->oilType < 0 || oil->oilType >= 128) continue;
            // bts tests the bit and sets it, so the first info of a type selects for that whole
            // type and its later infos are skipped.
            if (bts(rh4PickFlags.data(), oil->oilType)) continue;
            // The flag drops to 0 once an object is found, so later types are selected without
            // moving the walk position.
            CObject* o = evt_SelectAllFromType(oil->oilType, first == nullptr ? 1 : 0);
            if (first == nullptr) first = o;
        }
        // Only the call that answered (flag 1) set the position.
        return first;
    }
    if (type < 0 || type >= 128) return nullptr;
    // The first use of a type in the pick flags selects its objects. After that its infos are
    // already stamped, so the walk goes over what is left of them.
    if (!bts(rh4PickFlags.data(), type)) return evt_SelectAllFromType(type, 1);
    size_t n = oilCount();
    for (size_t i = 0; i < n; i++) {
        CObjInfo* oil = oilIndex(static_cast<int>(i));
        if (oil == nullptr || oil->oilType != type || oil->oilListSelected < 0) continue;
        CObject* head = objectNumber(oil->oilListSelected);
        setWalkPosition(static_cast<int>(i), head);
        return head;
    }
    return nullptr;
}

CObject* CEventProgram::evt_NextObjectFromType() {
    if (CObject* next = nextInSelectedChain()) return next;
    CObjInfo* at = oilIndex(rh2EventPosOiList);
    if (at == nullptr) return nullptr;
    int16_t type = at->oilType;
    size_t n = oilCount();
    // Goes on in index order after the info being walked. A walk begun with type -1 accepts an
    // info of another type; otherwise the type must match.
    for (size_t i = static_cast<size_t>(rh2EventPosOiList) + 1; i < n; i++) {
        CObjInfo* oil = oilIndex(static_cast<int>(i));
        if (oil == nullptr || oil->oilListSelected < 0) continue;
        if (rh2EventType != -1 && oil->oilType != type) continue;
        CObject* head = objectNumber(oil->oilListSelected);
        setWalkPosition(static_cast<int>(i), head);
        return head;
    }
    return nullptr;
}

// Adds the object to its info's selection. An info untouched by this event starts a chain of just
// this object, not of its whole list; otherwise the object becomes the head of an empty chain or
// goes to the tail.
void CEventProgram::evt_AddCurrentObject(CObject* object) {
    CObjInfo* oil = object->hoOiList;
    if (oil == nullptr) return;
    if (!isCurrent(oil)) {
        oil->oilEventCount = rh2EventCount;
        oil->oilListSelected = object->hoNumber;
        oil->oilNumOfSelected = 1;
        object->hoNextSelected = NO_OBJECT;
        return;
    }
    if (oil->oilListSelected < 0) {
        oil->oilListSelected = object->hoNumber;
        oil->oilNumOfSelected++;
        object->hoNextSelected = NO_OBJECT;
        return;
    }
    CObject* o = objectNumber(oil->oilListSelected);
    while (o != nullptr) {
        // An object already in the chain is left alone; linking it again would cut off what
        // follows it and make the count wrong.
        if (o == object) return;
        if (o->hoNextSelected < 0) break;
        o = objectNumber(o->hoNextSelected);
    }
    if (o == nullptr) return;
    o->hoNextSelected = object->hoNumber;
    object->hoNextSelected = NO_OBJECT;
    oil->oilNumOfSelected++;
}

// Prepares a qualifier for objects added one by one: its infos not yet touched become empty, so
// they will hold only what is added, while stamped ones keep their selection.
void CEventProgram::evt_AddCurrentQualifier(int16_t qualifier) {
    CQualToOiList* q = qualifierList(qualifier);
    if (q == nullptr) return;
    for (int i = 0; i + 1 < q->nQoi; i += 2) {
        CObjInfo* oil = oilIndex(q->qoiList[static_cast<size_t>(i + 1)]);
        if (oil != nullptr && !isCurrent(oil)) emptyOil(oil);
    }
}

void CEventProgram::deselectThem(int16_t oil) {
    if (CObjInfo* info = oilIndex(oil)) emptyOil(info);
}

void CEventProgram::evt_DeleteCurrentType(int16_t type) {
    // Sets the pick flag, so that evt_FirstObjectFromType finds the type already used and does not
    // select its objects again.
    if (type >= 0 && type < 128) bts(rh4PickFlags.data(), type);
    size_t n = oilCount();
    for (size_t i = 0; i < n; i++) {
        CObjInfo* oil = oilIndex(static_cast<int>(i));
        if (oil != nullptr && oil->oilType == type) emptyOil(oil);
    }
}

void CEventProgram::evt_DeleteCurrent() {
    // Marks the 128 types as used at once, for the same reason as in evt_DeleteCurrentType.
    rh4PickFlags.fill(0xFFFFFFFFu);
    size_t n = oilCount();
    for (size_t i = 0; i < n; i++)
        if (CObjInfo* oil = oilIndex(static_cast<int>(i))) emptyOil(oil);
}

void CEventProgram::evt_ForceOneObject(int16_t oiList, CObject* object) {
    if (oiList == -1) return;
    if (isQualifier(oiList)) {
        if (CQualToOiList* q = qualifierList(oiList))
            for (int i = 0; i + 1 < q->nQoi; i += 2) deselectThem(q->qoiList[static_cast<size_t>(i + 1)]);
    } else {
        deselectThem(oiList);
    }
    // Done after the emptying, because the object's own info may be among those just emptied.
    CObjInfo* oil = object->hoOiList;
    if (oil == nullptr) return;
    object->hoNextSelected = NO_OBJECT;
    oil->oilListSelected = object->hoNumber;
    oil->oilNumOfSelected = 1;
    oil->oilEventCount = rh2EventCount;
}

// Adds the current selections to the marks of the OR group. If one alternative selects 1 and 2 and
// the next 2 and 5, then 1, 2 and 5 end up marked.
void CEventProgram::evt_MarkSelectedObjects() {
    size_t n = oilCount();
    for (size_t i = 0; i < n; i++) {
        CObjInfo* oil = oilIndex(static_cast<int>(i));
        if (oil == nullptr || !isCurrent(oil)) continue;
        // The first time an info is met in this OR group, the marks left on its objects by an
        // earlier group are cleared; later alternatives must keep them.
        if (oil->oilEventCountOR != rh4EventCountOR) {
            oil->oilEventCountOR = rh4EventCountOR;
            for (CObject* o = objectNumber(oil->oilObject); o != nullptr; o = objectNumber(o->hoNumNext))
                o->hoSelectedInOR = 0;
        }
        for (CObject* o = objectNumber(oil->oilListSelected); o != nullptr; o = objectNumber(o->hoNextSelected))
            o->hoSelectedInOR = 1;
    }
}

// Rebuilds the selections from the marks. Objects come in the order of the object list, whichever
// alternative marked them, and infos without marks in this OR group are left as they are.
void CEventProgram::evt_BranchSelectedObjects() {
    size_t n = oilCount();
    for (size_t i = 0; i < n; i++) {
        CObjInfo* oil = oilIndex(static_cast<int>(i));
        if (oil == nullptr || oil->oilEventCountOR != rh4EventCountOR) continue;
        SelectionChain chain(oil, rh2EventCount);
        for (CObject* o = objectNumber(oil->oilObject); o != nullptr; o = objectNumber(o->hoNumNext))
            if (o->hoSelectedInOR != 0) chain.append(o);
    }
}

// ---- The action cursor ----

namespace {
// What the cursor walks: nothing, one object again and again, the hoNextSelected links, or the
// hoNumNext links of the whole list.
enum : int { ROUTINE_NONE = 0, ROUTINE_SINGLE = 1, ROUTINE_SELECTED = 2, ROUTINE_ALL = 3 };
}

// Answers the object the action works on now. A new action count chooses the walk, a new loop
// count steps it, and a repeated call within one loop gives the same object, so that an action and
// its parameters agree. With 4 and 7 selected, the first loop gives 4 with repeatFlag true and the
// second gives 7 with it false.
CObject* CEventProgram::get_CurrentObject(int16_t index) {
    CObjInfo* oil = oilIndex(index);
    if (oil == nullptr) {
        repeatFlag = false;
        return nullptr;
    }
    if (oil->oilActionCount != rh2ActionCount) {
        oil->oilActionCount = rh2ActionCount;
        oil->oilActionLoopCount = rh2ActionLoopCount;
        CObject* current = nullptr;
        if (isCurrent(oil) && oil->oilListSelected >= 0) {
            current = objectNumber(oil->oilListSelected);
            if (current == nullptr) {
                oil->oilCurrentRoutine = ROUTINE_NONE;
                oil->oilCurrentOi = -1;
                repeatFlag = false;
                return nullptr;
            }
            oil->oilNext = current->hoNextSelected;
            oil->oilCurrentRoutine = oil->oilNext >= 0 ? ROUTINE_SELECTED : ROUTINE_SINGLE;
        } else if (rh2EnablePick && isCurrent(oil)) {
            // The event selected nothing from this info, so an action gets no object. With
            // rh2EnablePick off, the branch below falls back to the whole list.
            oil->oilCurrentRoutine = ROUTINE_NONE;
            oil->oilCurrentOi = -1;
            repeatFlag = false;
            return nullptr;
        } else {
            current = oil->oilObject < 0 ? nullptr : objectNumber(oil->oilObject);
            if (current == nullptr) {
                oil->oilCurrentRoutine = ROUTINE_NONE;
                oil->oilCurrentOi = -1;
                repeatFlag = false;
                return nullptr;
            }
            oil->oilNext = current->hoNumNext;
            oil->oilCurrentRoutine = oil->oilNext >= 0 ? ROUTINE_ALL : ROUTINE_SINGLE;
        }
        oil->oilCurrentOi = current->hoNumber;
        // Tells whether another loop is needed to reach the remaining objects.
        oil->oilNextFlag = oil->oilCurrentRoutine != ROUTINE_SINGLE;
        repeatFlag = oil->oilNextFlag;
        return current;
    }
    if (oil->oilActionLoopCount != rh2ActionLoopCount) {
        oil->oilActionLoopCount = rh2ActionLoopCount;
        switch (oil->oilCurrentRoutine) {
            case ROUTINE_NONE:
                repeatFlag = false;
                return nullptr;
            case ROUTINE_SINGLE:
                // The flag is false here: the loop was repeated for some other list, and this one
                // keeps answering its only object.
                repeatFlag = oil->oilNextFlag;
                return objectNumber(oil->oilCurrentOi);
            default: {
                CObject* current = oil->oilNext < 0 ? nullptr : objectNumber(oil->oilNext);
                if (current == nullptr) {
                    oil->oilCurrentOi = -1;
                    repeatFlag = false;
                    return nullptr;
                }
                oil->oilCurrentOi = current->hoNumber;
                bool selected = oil->oilCurrentRoutine == ROUTINE_SELECTED;
                oil->oilNext = selected ? current->hoNextSelected : current->hoNumNext;
                if (oil->oilNext < 0) {
                    // Past the last object the walk wraps to the head but asks for no more loops.
                    // If another list with more objects keeps the action going, this one starts
                    // over.
                    oil->oilNext = selected ? oil->oilListSelected : oil->oilObject;
                    oil->oilNextFlag = false;
                }
                repeatFlag = oil->oilNextFlag;
                return current;
            }
        }
    }
    repeatFlag = oil->oilNextFlag;
    if (oil->oilCurrentOi < 0) return nullptr;
    return objectNumber(oil->oilCurrentOi);
}

int16_t CEventProgram::qoi_GetNextListSelected(CQualToOiList* q) {
    for (int pos = q->qoiActionPos; pos + 1 < q->nQoi; pos += 2) {
        CObjInfo* oil = oilIndex(q->qoiList[static_cast<size_t>(pos + 1)]);
        if (oil == nullptr || !isCurrent(oil)) continue;
        // Set for a stamped info even when its chain is empty, so the caller can tell a selection
        // that came out empty from a qualifier that was not tested.
        q->qoiSelectedFlag = true;
        if (oil->oilListSelected >= 0) {
            // The next search resumes after this pair.
            q->qoiActionPos = pos + 2;
            return oil->oilListSelected;
        }
    }
    q->qoiActionPos = q->nQoi;
    return NO_OBJECT;
}

int16_t CEventProgram::qoi_GetFirstListSelected(CQualToOiList* q) {
    q->qoiActionPos = 0;
    q->qoiSelectedFlag = false;
    return qoi_GetNextListSelected(q);
}

int16_t CEventProgram::qoi_GetNextList(CQualToOiList* q) {
    for (int pos = q->qoiActionPos; pos + 1 < q->nQoi; pos += 2) {
        CObjInfo* oil = oilIndex(q->qoiList[static_cast<size_t>(pos + 1)]);
        if (oil != nullptr && oil->oilObject >= 0) {
            q->qoiActionPos = pos + 2;
            return oil->oilObject;
        }
    }
    q->qoiActionPos = q->nQoi;
    return NO_OBJECT;
}

int16_t CEventProgram::qoi_GetFirstList(CQualToOiList* q) {
    q->qoiActionPos = 0;
    return qoi_GetNextList(q);
}

CObject* CEventProgram::get_CurrentObjectQualifier(int16_t qualifier) {
    CQualToOiList* q = qualifierList(qualifier);
    repeatFlag = false;
    if (q == nullptr) return nullptr;
    // The object after o along the walk of the current routine, -1 at the end.
    auto following = [this, q](CObject* o) -> int16_t {
        // At the end of one object's chain this moves qoiActionPos to the next list, so it must be
        // called just once per step.
        if (q->qoiCurrentRoutine == ROUTINE_SELECTED)
            return o->hoNextSelected >= 0 ? o->hoNextSelected : qoi_GetNextListSelected(q);
        return o->hoNumNext >= 0 ? o->hoNumNext : qoi_GetNextList(q);
    };
    if (q->qoiActionCount != rh2ActionCount) {
        q->qoiActionCount = rh2ActionCount;
        q->qoiActionLoopCount = rh2ActionLoopCount;
        int16_t number = qoi_GetFirstListSelected(q);
        if (number >= 0) {
            q->qoiCurrentRoutine = ROUTINE_SELECTED;
        } else if (rh2EnablePick && q->qoiSelectedFlag) {
            // Tested but with nothing selected: the action gets no object instead of the whole
            // lists.
            q->qoiCurrentRoutine = ROUTINE_NONE;
            q->qoiCurrentOi = -1;
            return nullptr;
        } else {
            number = qoi_GetFirstList(q);
            q->qoiCurrentRoutine = ROUTINE_ALL;
        }
        CObject* current = number < 0 ? nullptr : objectNumber(number);
        if (current == nullptr) {
            q->qoiCurrentRoutine = ROUTINE_NONE;
            q->qoiCurrentOi = -1;
            return nullptr;
        }
        q->qoiCurrentOi = current->hoNumber;
        // Looks one object ahead, across the lists, so that repeatFlag is already false when the
        // last object is handed out.
        int16_t next = following(current);
        if (next < 0) {
            q->qoiCurrentRoutine = ROUTINE_SINGLE;
            q->qoiNextFlag = false;
        } else {
            q->qoiNext = next;
            q->qoiNextFlag = true;
        }
        repeatFlag = q->qoiNextFlag;
        return current;
    }
    if (q->qoiActionLoopCount != rh2ActionLoopCount) {
        q->qoiActionLoopCount = rh2ActionLoopCount;
        switch (q->qoiCurrentRoutine) {
            case ROUTINE_NONE:
                return nullptr;
            case ROUTINE_SINGLE:
                repeatFlag = q->qoiNextFlag;
                return objectNumber(q->qoiCurrentOi);
            default: {
                CObject* current = q->qoiNext < 0 ? nullptr : objectNumber(q->qoiNext);
                if (current == nullptr) {
                    q->qoiCurrentOi = -1;
                    return nullptr;
                }
                q->qoiCurrentOi = current->hoNumber;
                int16_t next = following(current);
                if (next < 0) {
                    // Wraps to the first list as the single-info cursor does, and clears the flag
                    // so that this qualifier asks for no further loop.
                    next = q->qoiCurrentRoutine == ROUTINE_SELECTED ? qoi_GetFirstListSelected(q) : qoi_GetFirstList(q);
                    q->qoiNextFlag = false;
                }
                q->qoiNext = next;
                repeatFlag = q->qoiNextFlag;
                return current;
            }
        }
    }
    repeatFlag = q->qoiNextFlag;
    return q->qoiCurrentOi < 0 ? nullptr : objectNumber(q->qoiCurrentOi);
}

CObject* CEventProgram::get_CurrentObjects(int16_t oiList) {
    if (oiList == -1) {
        repeatFlag = false;
        return nullptr;
    }
    return isQualifier(oiList) ? get_CurrentObjectQualifier(oiList) : get_CurrentObject(oiList);
}

CObject* CEventProgram::get_ParamActionObjects(int16_t oiList, tagEVT* action) {
    // Set before each lookup, because get_ExpressionObjects switches it off and leaves it off.
    rh2EnablePick = true;
    CObject* o = get_CurrentObjects(oiList);
    if (o == nullptr) {
        action->evtFlags |= ACTFLAGS_NOTFOUND;
        return nullptr;
    }
    if (repeatFlag) {
        // Asks for the action to run again for the remaining objects.
        action->evtFlags |= ACTFLAGS_REPEAT;
        rh2ActionLoop = true;
    }
    return o;
}

CObject* CEventProgram::get_ActionObjects(tagEVT* action) {
    // Cleared only here, not in get_ParamActionObjects, so a parameter lookup does not wipe out a
    // miss already recorded on the action.
    action->evtFlags &= static_cast<uint8_t>(~ACTFLAGS_NOTFOUND);
    return get_ParamActionObjects(action->evtOiList, action);
}

CObject* CEventProgram::get_ExpressionObjects(int16_t oiList) {
    if (rh2ActionOn) {
        // Inside an action an expression uses the same cursor and so follows the action's object.
        // With picking off, an empty selection gives an object from the whole list instead of
        // none.
        rh2EnablePick = false;
        return get_CurrentObjects(oiList);
    }
    if (oiList == -1) return nullptr;
    if (!isQualifier(oiList)) {
        CObjInfo* oil = oilIndex(oiList);
        if (oil == nullptr) return nullptr;
        if (isCurrent(oil) && oil->oilListSelected >= 0) return objectNumber(oil->oilListSelected);
        return oil->oilObject < 0 ? nullptr : objectNumber(oil->oilObject);
    }
    CQualToOiList* q = qualifierList(oiList);
    if (q == nullptr) return nullptr;
    // Two passes, so that a selected object in a later list is preferred to an unselected one in
    // an earlier list.
    for (int i = 0; i + 1 < q->nQoi; i += 2) {
        CObjInfo* oil = oilIndex(q->qoiList[static_cast<size_t>(i + 1)]);
        if (oil != nullptr && isCurrent(oil) && oil->oilListSelected >= 0) return objectNumber(oil->oilListSelected);
    }
    for (int i = 0; i + 1 < q->nQoi; i += 2) {
        CObjInfo* oil = oilIndex(q->qoiList[static_cast<size_t>(i + 1)]);
        if (oil != nullptr && oil->oilObject >= 0) return objectNumber(oil->oilObject);
    }
    return nullptr;
}

// Narrows the selection to the one object named by a fixed value: the low 16 bits are its number
// and the high 16 its creation id, so 0x00030005 is object 5 with creation id 3. The answer is
// false if there is no such object.
bool CEventProgram::pickFromId(int32_t fixed) {
    if (rhPtr == nullptr) return false;
    int number = fixed & 0xFFFF;
    if (number >= rhPtr->rhMaxObjects) return false;
    CObject* o = objectNumber(number);
    // The number alone is not enough, since a later object may have taken it; the creation id
    // tells the two apart.
    if (o == nullptr || o->hoCreationId != static_cast<int16_t>(static_cast<uint32_t>(fixed) >> 16)) return false;
    CObjInfo* oil = o->hoOiList;
    if (oil == nullptr) return false;
    // If the event has already narrowed this info, the object must still be among the selected
    // ones; otherwise the selection stays unchanged and the answer is false.
    if (isCurrent(oil)) {
        bool selected = false;
        for (CObject* s = objectNumber(oil->oilListSelected); s != nullptr; s = objectNumber(s->hoNextSelected))
            if (s == o) {
                selected = true;
                break;
            }
        if (!selected) return false;
    }
    // Emptying also stamps the info, so evt_AddCurrentObject makes the object the head of a chain
    // of one.
    emptyOil(oil);
    o->hoNextSelected = NO_OBJECT;
    evt_AddCurrentObject(o);
    return true;
}
