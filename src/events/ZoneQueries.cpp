// Counting objects, and selecting them by zone, across the selection rules.
#include <cstring>

#include "events/CEventProgram.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {
// The words are left, top, right and bottom, the last two exclusive: a zone of 0, 0, 10, 10 holds
// the point 9, 9 but not 10, 10.
bool inZone(const int16_t* zone, int x, int y) { return x >= zone[0] && x < zone[2] && y >= zone[1] && y < zone[3]; }
bool destroyed(const CObject* o) { return (o->hoFlags & HOF_DESTROYED) != 0; }
}  // namespace

bool CEventProgram::czaCompare(const int16_t* zone, const CObject* o) { return inZone(zone, o->hoX, o->hoY); }

bool CEventProgram::ctoCompare(const int16_t* zone, const CObject* o) {
    // An object without an image size is never counted in a zone, though select_ZoneTypeObjects,
    // which tests with czaCompare, can still select it.
    if (o->hoImgWidth == 0 || o->hoImgHeight == 0) return false;
    return inZone(zone, o->hoX, o->hoY);
}

// Returns the object that brings the count to stop + 1, so a stop of 0 gives the first match. With
// a stop of -1 that number is never reached: the walk runs to the end, answers null and leaves the
// total in evtNSelectedObjects. Type 0 admits every type.
template <typename Test>
CObject* CEventProgram::countObjects(int16_t type, int stop, Test&& test) {
    evtNSelectedObjects = 0;
    for (size_t i = 0; i < oilCount(); i++) {
        CObjInfo* oil = oilIndex(static_cast<int>(i));
        if (oil == nullptr || (type != 0 && oil->oilType != type)) continue;
        const bool current = isCurrent(oil);
        if (!current && rh4ConditionsFalse) continue;
        // A current list is walked along its selected chain, another along all its objects.
        for (int n = current ? oil->oilListSelected : oil->oilObject; n >= 0;) {
            CObject* o = objectNumber(n);
            // A chain that leads to an empty slot ends the count.
            if (o == nullptr) return nullptr;
            if (!destroyed(o) && test(o) && ++evtNSelectedObjects == stop + 1) return o;
            n = current ? o->hoNextSelected : o->hoNumNext;
        }
    }
    return nullptr;
}

CObject* CEventProgram::count_ZoneTypeObjects(const int16_t* zone, int stop, int16_t type) {
    return countObjects(type, stop, [zone](const CObject* o) { return ctoCompare(zone, o); });
}

CObject* CEventProgram::count_ObjectsFromType(int16_t type, int stop) {
    return countObjects(type, stop, [](const CObject*) { return true; });
}

int CEventProgram::select_ZoneTypeObjects(const int16_t* zone, int16_t type) {
    int total = 0;
    for (size_t i = 0; i < oilCount(); i++) {
        CObjInfo* oil = oilIndex(static_cast<int>(i));
        if (oil == nullptr || (type != 0 && oil->oilType != type)) continue;
        if (isCurrent(oil)) {
            // The last object that stays selected; null while the head of the chain is still open.
            // With 4, 7 and 9 selected and 7 outside the zone, 4 is linked to 9 and the number
            // selected drops by one.
            CObject* kept = nullptr;
            for (int n = oil->oilListSelected; n >= 0;) {
                CObject* o = objectNumber(n);
                if (o == nullptr) break;
                n = o->hoNextSelected;
                if (destroyed(o)) continue;
                if (czaCompare(zone, o)) {
                    kept = o;
                    total++;
                    continue;
                }
                // Unlinked from the last kept object.
                if (kept != nullptr)
                    kept->hoNextSelected = o->hoNextSelected;
                else
                    oil->oilListSelected = o->hoNextSelected;
                oil->oilNumOfSelected--;
            }
            continue;
        }
        // Done before the rh4ConditionsFalse test, so it also applies to lists that then select
        // nothing. The rebuild below only adds to the number selected and sets the head on a hit,
        // so it relies on this call.
        emptyOil(oil);
        if (rh4ConditionsFalse) continue;
        CObject* last = nullptr;
        for (int n = oil->oilObject; n >= 0;) {
            CObject* o = objectNumber(n);
            if (o == nullptr) break;
            n = o->hoNumNext;
            if (destroyed(o) || !czaCompare(zone, o)) continue;
            // Ends the chain at this object until another is appended; an old link left here would
            // lead on to objects outside the zone.
            o->hoNextSelected = -1;
            if (last != nullptr)
                last->hoNextSelected = o->hoNumber;
            else
                oil->oilListSelected = o->hoNumber;
            last = o;
            oil->oilNumOfSelected++;
            total++;
        }
    }
    return total;
}
