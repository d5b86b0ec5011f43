// Queries that count or filter the objects of many object infos at once:
// objects in a zone, in line of sight, their number, the n-th of them.
#include <cmath>

#include "events/CEventProgram.h"
#include "events/SelectionChain.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"
#include "services/IntRange.h"

Zone zoneOf(const eventParam* param) { return {param->evpW(0), param->evpW(1), param->evpW(2), param->evpW(3)}; }

namespace {
bool destroyed(const CObject* o) { return (o->hoFlags & HOF_DESTROYED) != 0; }

// Type 0 lets every object info through, which is what select_LineOfSight passes; another value,
// negative ones included, has to equal oilType.
bool typeMatches(const CObjInfo* oil, int16_t type) { return type == 0 || oil->oilType == type; }
}  // namespace

// Tests the object's position, not its image, with the right and bottom edges outside: a zone from
// 10 to 20 takes hoX 10 to 19 and refuses 20, so two zones that touch do not share an object.
bool CEventProgram::czaCompare(const Zone& zone, const CObject* o) const {
    return o->hoX >= zone.left && o->hoX < zone.right && o->hoY >= zone.top && o->hoY < zone.bottom;
}

// An object whose image is empty in either direction is left out of the typed zone counts, while
// select_ZoneTypeObjects and czoCountThem call czaCompare directly and accept it.
bool CEventProgram::ctoCompare(const Zone& zone, const CObject* o) const {
    if (o->hoImgWidth == 0 || o->hoImgHeight == 0) return false;
    return czaCompare(zone, o);
}

bool CEventProgram::losCompare(double x1, double y1, double x2, double y2, const CObject* o) const {
    const int left = o->hoX - o->hoImgXSpot;
    const int top = o->hoY - o->hoImgYSpot;
    const int right = left + o->hoImgWidth;
    const int bottom = top + o->hoImgHeight;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (dx > dy) {
        // First an overlap test along x, then the height of the line at the box's two sides. For a
        // line from (0, 0) to (100, 50) and a box with left 40, right 60, top 10 and bottom 25,
        // the slope is 0.5 and the line is at y 20 at the left side, which lies in 10 to 24, so
        // the object is hit.
        bool reaches = x1 < x2 ? (left < x2 && right >= x1) : (left < x1 && right >= x2);
        if (!reaches) return false;
        const double slope = dy / dx;
        int y = doubleToInt(std::fma(left - x1, slope, y1));
        if (y >= top && y < bottom) return true;
        y = doubleToInt(std::fma(right - x1, slope, y1));
        return y >= top && y < bottom;
    }
    bool reaches = y1 < y2 ? (top < y2 && bottom >= y1) : (top < y1 && bottom >= y2);
    if (!reaches) return false;
    const double inv = dx / dy;
    const int x = doubleToInt(std::fma(top - y1, inv, x1));
    return x >= left && x < right;
}

// Walks the objects of the object infos of a type, each object info as the
// event sees it, until visit answers true; answers that object. An empty slot
// ends the walk with null.
template <typename Visit>
CObject* CEventProgram::walkForCount(int16_t type, Visit&& visit) {
    const int n = rhPtr != nullptr ? rhPtr->rhMaxOI : 0;
    for (int i = 0; i < n; i++) {
        CObjInfo* oil = oilIndex(i);
        if (oil == nullptr || !typeMatches(oil, type)) continue;
        const bool current = isCurrent(oil);
        // A current object info is walked through its selection, another one through all its
        // objects. Once rh4ConditionsFalse is set, though, one that is not current contributes
        // nothing.
        if (!current && rh4ConditionsFalse) continue;
        int number = current ? oil->oilListSelected : oil->oilObject;
        while (number >= 0) {
            CObject* o = objectNumber(number);
            if (o == nullptr) return nullptr;
            // visit sees no destroyed object, so the counters that the callers advance in it leave
            // those out too.
            if (!destroyed(o) && visit(o)) return o;
            number = current ? o->hoNextSelected : o->hoNumNext;
        }
    }
    return nullptr;
}

// stop is counted from 0: 2 answers the third matching object. With -1 the comparison is against
// 0, which the counter has passed at its first step, so the walk runs to its end and
// evtNSelectedObjects holds the total.
CObject* CEventProgram::count_ZoneTypeObjects(const Zone& zone, int stop, int16_t type) {
    evtNSelectedObjects = 0;
    return walkForCount(type, [&](CObject* o) {
        if (!ctoCompare(zone, o)) return false;
        return ++evtNSelectedObjects == stop + 1;
    });
}

CObject* CEventProgram::count_ObjectsFromType(int16_t type, int stop) {
    evtNSelectedObjects = 0;
    return walkForCount(type, [&](CObject*) { return ++evtNSelectedObjects == stop + 1; });
}

// The walk adds to evtNSelectedObjects instead of starting it, so that a qualifier's object infos
// are numbered through; the caller clears it first. stop counts from 1 here, hence the stop + 1
// passed by count_ObjectsFromOiList.
CObject* CEventProgram::countThem(int16_t index, int stop) {
    CObjInfo* oil = oilIndex(index);
    if (oil == nullptr) return nullptr;
    const bool current = isCurrent(oil);
    if (!current && rh4ConditionsFalse) {
        evtNSelectedObjects = 0;
        return nullptr;
    }
    int number = current ? oil->oilListSelected : oil->oilObject;
    while (number >= 0) {
        CObject* o = objectNumber(number);
        if (o == nullptr) return nullptr;
        if (!destroyed(o) && ++evtNSelectedObjects == stop) return o;
        number = current ? o->hoNextSelected : o->hoNumNext;
    }
    return nullptr;
}

CObject* CEventProgram::count_ObjectsFromOiList(int16_t oiList, int stop) {
    evtNSelectedObjects = 0;
    // -1 also has bit 0x8000 set, so it must be caught before the qualifier test or it would be
    // taken for qualifier 0x7FFF.
    if (oiList == -1) return nullptr;
    if ((oiList & 0x8000) == 0) return countThem(oiList, stop + 1);
    CQualToOiList* q = qualifierList(oiList);
    if (q == nullptr) return nullptr;
    // qoiList holds pairs of handle and position; the odd entries are the positions that countThem
    // expects.
    for (int i = 0; i + 1 < q->nQoi; i += 2)
        if (CObject* o = countThem(q->qoiList[static_cast<size_t>(i + 1)], stop + 1)) return o;
    return nullptr;
}

int CEventProgram::czoCountThem(int16_t index, const Zone& zone) {
    CObjInfo* oil = oilIndex(index);
    if (oil == nullptr) return 0;
    const bool current = isCurrent(oil);
    if (!current && rh4ConditionsFalse) return 0;
    int count = 0;
    int number = current ? oil->oilListSelected : oil->oilObject;
    while (number >= 0) {
        CObject* o = objectNumber(number);
        // An empty slot discards what this object info had counted so far, and the total of
        // count_ZoneOneObject gains 0 from it.
        if (o == nullptr) return 0;
        if (!destroyed(o) && czaCompare(zone, o)) count++;
        number = current ? o->hoNextSelected : o->hoNumNext;
    }
    return count;
}

int CEventProgram::count_ZoneOneObject(int16_t oiList, const Zone& zone) {
    if (oiList == -1) return 0;
    if ((oiList & 0x8000) == 0) return czoCountThem(oiList, zone);
    CQualToOiList* q = qualifierList(oiList);
    if (q == nullptr) return 0;
    int count = 0;
    for (int i = 0; i + 1 < q->nQoi; i += 2) count += czoCountThem(q->qoiList[static_cast<size_t>(i + 1)], zone);
    return count;
}

// Keeps in each object info's selection the objects that pass the test; a
// stale object info is rebuilt from all of its objects. Answers the number
// kept.
template <typename Test>
int CEventProgram::selectWhere(int16_t type, Test&& test) {
    int total = 0;
    const int n = rhPtr != nullptr ? rhPtr->rhMaxOI : 0;
    for (int i = 0; i < n; i++) {
        CObjInfo* oil = oilIndex(i);
        if (oil == nullptr || !typeMatches(oil, type)) continue;
        if (isCurrent(oil)) {
            CObject* lastKept = nullptr;
            for (int number = oil->oilListSelected; number >= 0;) {
                CObject* o = objectNumber(number);
                if (o == nullptr) break;
                const int next = o->hoNextSelected;
                if (!destroyed(o)) {
                    if (test(o)) {
                        lastKept = o;
                        total++;
                    } else {
                        // Unlinks a failing object from the single chain. With A, B, C selected
                        // and B failing, A is linked to C; when A fails, no object has been kept
                        // yet and the chain's head moves to B.
                        if (lastKept != nullptr)
                            lastKept->hoNextSelected = o->hoNextSelected;
                        else
                            oil->oilListSelected = o->hoNextSelected;
                        oil->oilNumOfSelected--;
                    }
                }
                number = next;
            }
            continue;
        }
        SelectionChain chain(oil, rh2EventCount);
        if (rh4ConditionsFalse) continue;
        for (int number = oil->oilObject; number >= 0;) {
            CObject* o = objectNumber(number);
            if (o == nullptr) break;
            if (!destroyed(o) && test(o)) {
                chain.append(o);
                total++;
            }
            number = o->hoNumNext;
        }
    }
    return total;
}

int CEventProgram::select_ZoneTypeObjects(const Zone& zone, int16_t type) {
    return selectWhere(type, [&](const CObject* o) { return czaCompare(zone, o); });
}

int CEventProgram::select_LineOfSight(int x1, int y1, int x2, int y2) {
    return selectWhere(0, [&](const CObject* o) { return losCompare(x1, y1, x2, y2, o); });
}
