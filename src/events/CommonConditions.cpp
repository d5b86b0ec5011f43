/*
 * Answers conditions about objects by narrowing the event program's current selection: a polled
 * test walks the objects of the event's list, drops those that fail and is true while one remains.
 * Triggered forms with their own routine judge just the object that raised the event. Number tests
 * go through compareObjectsLoop with a small getter, state tests through filterState, the rest
 * through filterSelection. Comparisons of alterable data share one scratch value held by the run
 * object. setCommonConditionRoutines places both forms in the tables by condition number.
 */
#include "events/CommonConditions.h"

#include <cstdint>
#include <memory>
#include <string>

#include "events/CEventProgram.h"
#include "events/CExpression.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/ObjectComparisons.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMove.h"

namespace {
constexpr int32_t EXP_LONG = 0x0000FFFF;

// Parameter kinds whose data are not an expression.
constexpr int PARAM_ANIMATION = 10;
constexpr int PARAM_DIRECTION = 29;
// Kinds whose value or string number is an expression.
constexpr int PARAM_ALTVALUE_EXP = 53;
constexpr int PARAM_ALTSTRING_EXP = 62;

constexpr int MOVETYPE_PATH = 5;

bool isNot(const tagEVT* evt) { return (evt->evtFlags2 & EVFLAG2_NOT) != 0; }

// One value, created on first use and then shared by the comparisons below. The next use
// overwrites it, so a caller must finish with the reference before asking again.
CValue& scratch(CRun* rhPtr) {
    if (!rhPtr->evaTmp) rhPtr->evaTmp = std::make_unique<CValue>();
    return *rhPtr->evaTmp;
}

// Keeps the selected objects that pass; true when one remains.
template <typename Keep>
bool filterSelection(tagEVT* evt, CRun* rhPtr, Keep&& keep) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr) return false;
    CObject* o = ev->evt_FirstObject(evt->evtOiList);
    // Taken once the walk has begun and then lowered by each deletion. With three objects selected
    // and two failing, n ends at 1 and the condition holds.
    int n = ev->evtNSelectedObjects;
    for (; o != nullptr; o = ev->evt_NextObject()) {
        if (!keep(o)) {
            // Deletes the object the walk stands on, so keep must not start a walk of its own over
            // the same event program.
            ev->evt_DeleteCurrentObject();
            n--;
        }
    }
    return n != 0;
}

// A state test with the NOT flag applied; an object without the part the
// test reads (test answers -1) is dropped either way.
template <typename Test>
bool filterState(tagEVT* evt, CRun* rhPtr, Test&& test) {
    const int notBit = isNot(evt) ? 1 : 0;
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        const int result = test(o);
        // Without NOT a result of 1 passes, since it differs from 0; with NOT a result of 0
        // passes, since it differs from 1.
        return result >= 0 && result != notBit;
    });
}

// The getters below share one contract: fill v and return true, or return false with v untouched
// when the object lacks the part that holds the number.
bool animFrameOf(const CObject* o, int32_t& v) {
    if (!o->roa) return false;
    v = o->roa->raAnimFrame;
    return true;
}
bool speedOf(const CObject* o, int32_t& v) {
    if (!o->roc) return false;
    v = o->roc->rcSpeed;
    return true;
}
// The value belongs to the movement object, so both the movement part and the movement inside it
// have to exist.
bool decelerationOf(const CObject* o, int32_t& v) {
    if (!o->rom || !o->rom->rmMovement) return false;
    v = o->rom->rmMovement->rmDec;
    return true;
}
bool accelerationOf(const CObject* o, int32_t& v) {
    if (!o->rom || !o->rom->rmMovement) return false;
    v = o->rom->rmMovement->rmAcc;
    return true;
}
// The creation id fills the high half and the object number the low half: id 2 with number 5 gives
// 0x00020005, or 131077. Going through uint16_t keeps a negative number from spreading its sign
// over the id.
bool fixedValueOf(const CObject* o, int32_t& v) {
    v = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(o->hoCreationId)) << 16 |
                             static_cast<uint16_t>(o->hoNumber));
    return true;
}

bool cnd_CompareAnimFrame(tagEVT* evt, CRun* rhPtr) { return compareObjectsLoop(evt, rhPtr, animFrameOf); }
bool cnd_CompareSpeed(tagEVT* evt, CRun* rhPtr) { return compareObjectsLoop(evt, rhPtr, speedOf); }
bool cnd_CompareDeceleration(tagEVT* evt, CRun* rhPtr) { return compareObjectsLoop(evt, rhPtr, decelerationOf); }
bool cnd_CompareAcceleration(tagEVT* evt, CRun* rhPtr) { return compareObjectsLoop(evt, rhPtr, accelerationOf); }
bool cnd_CompareFixedValue(tagEVT* evt, CRun* rhPtr) { return compareObjectsLoop(evt, rhPtr, fixedValueOf); }

// ---- Animations ----

// An animation number: the kind-10 word, or a number read as the loop does.
class AnimationNumber {
public:
    // The general reader is built for either kind, but get ignores it once the fixed word has been
    // taken.
    AnimationNumber(CRun* rhPtr, eventParam* p) : number(rhPtr, p) {
        if (p->evpCode == PARAM_ANIMATION) {
            fixed = true;
            value = p->evpW(0);
        }
    }
    int32_t get(CRun* rhPtr) const { return fixed ? value : number.get(rhPtr); }

private:
    PerObjectNumber number;
    bool fixed = false;
    int32_t value = 0;
};

bool cnd_OnAnimOver(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    // Both a missing object and the global placeholder are refused before anything is selected.
    if (ev == nullptr || hoPtr == nullptr || hoPtr == globalEventObject()) return false;
    const AnimationNumber number(rhPtr, evtParam(evt, 0));
    // rhCurParam holds the animation number the event was raised with. Only a match selects the
    // object, so the event's actions then apply to it.
    if (number.get(rhPtr) != ev->rhCurParam) return false;
    ev->evt_AddCurrentObject(hoPtr);
    return true;
}

// Over means that the asked animation is still the current one but its frame count has dropped to
// 0. The NOT flag is not consulted here.
bool cnd_AnimIsOver(tagEVT* evt, CRun* rhPtr) {
    const AnimationNumber number(rhPtr, evtParam(evt, 0));
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        // Read before the animation part is tested, so the number is taken once for each object
        // visited, including those that fail.
        const int32_t n = number.get(rhPtr);
        return o->roa && o->roa->raAnimOn == n && o->roa->raAnimNumberOfFrame == 0;
    });
}

// Counterpart of cnd_AnimIsOver: same current animation, but with a frame count other than 0.
// Under NOT, an object that shows a different animation passes.
bool cnd_AnimIsPlaying(tagEVT* evt, CRun* rhPtr) {
    const AnimationNumber number(rhPtr, evtParam(evt, 0));
    return filterState(evt, rhPtr, [&](CObject* o) {
        const int32_t n = number.get(rhPtr);
        if (!o->roa) return -1;
        return o->roa->raAnimOn == n && o->roa->raAnimNumberOfFrame != 0 ? 1 : 0;
    });
}

// ---- Movement states ----

bool cnd_IsReversed(tagEVT* evt, CRun* rhPtr) {
    return filterState(evt, rhPtr, [](CObject* o) { return o->rom ? (o->rom->rmReverse != 0 ? 1 : 0) : -1; });
}

bool cnd_IsBouncing(tagEVT* evt, CRun* rhPtr) {
    return filterState(evt, rhPtr, [](CObject* o) { return o->rom ? (o->rom->rmBouncing ? 1 : 0) : -1; });
}

// Looks at the speed alone, so an object whose movement is active but has speed 0 counts as
// stopped.
bool cnd_IsStopped(tagEVT* evt, CRun* rhPtr) {
    return filterState(evt, rhPtr, [](CObject* o) { return o->roc ? (o->roc->rcSpeed == 0 ? 1 : 0) : -1; });
}

bool cnd_IsFacing(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = evtParam(evt, 0);
    if (p->evpCode == PARAM_DIRECTION) {
        // Each bit stands for one of 32 directions: a mask of 0x101 accepts directions 0 and 8.
        const uint32_t mask = static_cast<uint32_t>(p->evpL(0));
        return filterState(evt, rhPtr, [&](CObject* o) {
            const int dir = rhPtr->getDir(o);
            // The range test must come before the shift, which is undefined for 32 or more. A
            // direction outside the range answers 0, so it passes under NOT.
            return dir >= 0 && dir < 32 && ((mask >> dir) & 1) != 0 ? 1 : 0;
        });
    }
    const PerObjectNumber number(rhPtr, p);
    // The number wraps into the 32 directions: 40 means 8 and -1 means 31.
    return filterState(evt, rhPtr, [&](CObject* o) { return (number.get(rhPtr) & 31) == rhPtr->getDir(o) ? 1 : 0; });
}

// ---- Path nodes ----

// Reached in this loop or the one before.
bool pathMarkRecent(const CRun* rhPtr, const CObject* o, int32_t mark) {
    // A mark of 0 means not reached. Without this test such an object would match during loops 0
    // and 1.
    if (!o->roc || o->roc->rcMovementType != MOVETYPE_PATH || mark == 0) return false;
    // A mark of 120 passes in loops 120 and 121 and fails from 122 on. The extra loop lets a
    // polled event see a node that was reached after its turn in the previous loop.
    return rhPtr->rhLoopCount == mark || rhPtr->rhLoopCount == mark + 1;
}

bool cnd_PathNodeReached(tagEVT* evt, CRun* rhPtr) {
    return filterSelection(evt, rhPtr, [&](CObject* o) { return pathMarkRecent(rhPtr, o, o->hoMark1); });
}

bool cnd_PathEndReached(tagEVT* evt, CRun* rhPtr) {
    return filterSelection(evt, rhPtr, [&](CObject* o) { return pathMarkRecent(rhPtr, o, o->hoMark2); });
}

// Compares the name only and leaves the selection alone. The placeholder test has to stay ahead of
// the first access to the object.
bool cnd_OnNamedNodeReached(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    if (hoPtr == nullptr || hoPtr == globalEventObject() || hoPtr->hoMT_NodeName == nullptr) return false;
    return rhPtr->get_EventExpressionStringNoCopy(evtParam(evt, 0)) == *hoPtr->hoMT_NodeName;
}

bool cnd_NamedNodeReached(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = evtParam(evt, 0);
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        // The mark and the name pointer are checked first, so the expression is evaluated only for
        // objects that reached a node recently.
        if (!pathMarkRecent(rhPtr, o, o->hoMark1) || o->hoMT_NodeName == nullptr) return false;
        return rhPtr->get_EventExpressionStringNoCopy(p) == *o->hoMT_NodeName;
    });
}

// ---- Flags ----

template <bool On>
bool cnd_Flag(tagEVT* evt, CRun* rhPtr) {
    const PerObjectNumber number(rhPtr, evtParam(evt, 0));
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        // Wraps as in the flag actions, so 33 tests flag 1.
        const int bit = number.get(rhPtr) & 31;
        // Without alterable data all flags count as off: such an object passes the "off" form and
        // fails the "on" form.
        const bool set = o->rov && ((static_cast<uint32_t>(o->rov->rvValueFlags) >> bit) & 1) != 0;
        return On ? set : !set;
    });
}

// ---- Alterable values and strings ----

int valueNumber(CRun* rhPtr, eventParam* p, int expressionKind) {
    // Same choice as for the actions, but made anew for each object by the comparisons that call
    // it.
    return p->evpCode == expressionKind ? rhPtr->get_EventExpressionInt(p) : p->evpW(0);
}

// The object's value n in the scratch value: a copy, or integer 0 beyond
// its values.
CValue& valueInScratch(CRun* rhPtr, CRVal& values, int n) {
    CValue& left = scratch(rhPtr);
    // Reading never grows the object: with 3 values, number 3 compares as 0. Callers must have
    // refused negative numbers, which would pass this test.
    if (n < values.rvNumberOfValues)
        left.forceValue(values.getValue(n));
    else
        left.forceInt(0);
    return left;
}

bool cnd_CompareAltValue(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    // Leaves early on an empty selection, before any parameter is read. filterSelection then
    // starts its own walk from the first object.
    if (ev == nullptr || ev->evt_FirstObject(evt->evtOiList) == nullptr) return false;
    eventParam* number = evtParam(evt, 0);
    eventParam* value = evtParam(evt, 1);
    const int code = evpComparison(value);
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        const int n = valueNumber(rhPtr, number, PARAM_ALTVALUE_EXP);
        if (n < 0 || !o->rov) return false;
        CValue& left = valueInScratch(rhPtr, *o->rov, n);
        // The right side is evaluated again for each object and used at once, as the reference is
        // not a copy.
        const CValue& right = rhPtr->get_EventExpressionAnyNoCopy(value);
        return evt_CompareValues(left, right, code);
    });
}

// Faster form for a fixed value number and a constant operand: both are read once before the walk
// and no expression is evaluated.
bool cnd_CompareAltValueConst(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr || ev->evt_FirstObject(evt->evtOiList) == nullptr) return false;
    const int n = evtParam(evt, 0)->evpW(0);
    eventParam* value = evtParam(evt, 1);
    const int code = evpComparison(value);
    // Read without evaluating; a stream that holds no constant (a damaged
    // file) compares with 0.
    const tagEXP* constant = evpFirstConstant(value);
    const bool isInt = constant != nullptr && constant->expCode == EXP_LONG;
    const int32_t i = isInt ? constant->expLong() : 0;
    // A constant that is not an integer is read as a double, so the switch below only has to
    // choose between two types.
    const double d = constant != nullptr && !isInt ? constant->expDouble() : 0.0;
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        if (n < 0 || !o->rov) return false;
        const CValue& left = valueInScratch(rhPtr, *o->rov, n);
        switch (code) {
            case 0:
                return isInt ? left.equalInt(i) : left.equalDouble(d);
            case 1:
                return isInt ? left.notEqualInt(i) : left.notEqualDouble(d);
            case 2:
                return isInt ? left.lowerInt(i) : left.lowerDouble(d);
            case 3:
                return isInt ? left.lowerThanInt(i) : left.lowerThanDouble(d);
            case 4:
                return isInt ? left.greaterInt(i) : left.greaterDouble(d);
            case 5:
                return isInt ? left.greaterThanInt(i) : left.greaterThanDouble(d);
            // A comparison code outside 0 to 5 lets no object pass.
            default:
                return false;
        }
    });
}

bool cnd_CompareAltString(tagEVT* evt, CRun* rhPtr) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    if (ev == nullptr || ev->evt_FirstObject(evt->evtOiList) == nullptr) return false;
    eventParam* number = evtParam(evt, 0);
    eventParam* value = evtParam(evt, 1);
    const int code = evpComparison(value);
    return filterSelection(evt, rhPtr, [&](CObject* o) {
        const int n = valueNumber(rhPtr, number, PARAM_ALTSTRING_EXP);
        // The number of strings is fixed, so one out of range drops the object, where a value
        // number beyond the end would read as 0.
        if (n < 0 || n >= CRVal::kStrings || !o->rov) return false;
        // The scratch value's storage is reused: no allocation once it has
        // held a string as long.
        CValue& left = scratch(rhPtr);
        left.forceString(o->rov->getString(n));
        const CValue& right = rhPtr->get_EventExpressionAnyNoCopy(value);
        return evt_CompareValues(left, right, code);
    });
}

// ---- Visibility ----

bool cnd_IsInvisible(tagEVT* evt, CRun* rhPtr) {
    return filterSelection(evt, rhPtr, [](CObject* o) { return o->ros && (o->ros->rsFlags & RSFLAG_HIDDEN) != 0; });
}

// Not the exact opposite of cnd_IsInvisible: an object without a display part fails both.
bool cnd_IsVisible(tagEVT* evt, CRun* rhPtr) {
    return filterSelection(evt, rhPtr, [](CObject* o) { return o->ros && (o->ros->rsFlags & RSFLAG_HIDDEN) == 0; });
}

// Adapts a polled routine to the triggered signature. The raising object is ignored, so the test
// still covers the whole selection.
template <CndRoutine Routine>
bool polledAsTriggered(tagEVT* evt, CRun* rhPtr, CObject*) {
    return Routine(evt, rhPtr);
}

void both(RoutineTables& t, int num, CwoRoutine raised, CndRoutine polled) {
    // Condition numbers are negative and count down from -1, so -1 goes to slot 0 and -43 to slot
    // 42, the same slot in both tables.
    t.commonCwo.at(static_cast<size_t>(-num - 1)) = raised;
    t.commonCnd.at(static_cast<size_t>(-num - 1)) = polled;
}
// One routine for both forms.
template <CndRoutine Routine>
void same(RoutineTables& t, int num) {
    both(t, num, polledAsTriggered<Routine>, Routine);
}
}  // namespace

void setCommonConditionRoutines(RoutineTables& t) {
    same<cnd_CompareAnimFrame>(t, -1);
    both(t, -2, cnd_OnAnimOver, cnd_AnimIsOver);
    same<cnd_AnimIsPlaying>(t, -3);
    same<cnd_IsReversed>(t, -5);
    same<cnd_IsBouncing>(t, -6);
    same<cnd_IsStopped>(t, -7);
    same<cnd_IsFacing>(t, -8);
    same<cnd_CompareSpeed>(t, -15);
    same<cnd_CompareY>(t, -16);
    same<cnd_CompareX>(t, -17);
    same<cnd_CompareDeceleration>(t, -18);
    same<cnd_CompareAcceleration>(t, -19);
    // Raised by the path movement: the triggered forms select nothing.
    both(t, -20, cnd_True, cnd_PathNodeReached);
    both(t, -21, cnd_True, cnd_PathEndReached);
    same<cnd_Flag<false>>(t, -24);
    same<cnd_Flag<true>>(t, -25);
    same<cnd_CompareFixedValue>(t, -26);
    same<cnd_CompareAltValue>(t, -27);
    same<cnd_IsInvisible>(t, -28);
    same<cnd_IsVisible>(t, -29);
    // Unlike the two path conditions above, the triggered form has a real test, because the raised
    // event must still be matched against the name.
    both(t, -35, cnd_OnNamedNodeReached, cnd_NamedNodeReached);
    same<cnd_CompareAltString>(t, -36);
    // Both numbers can share the routine, since it finds out from the token whether the constant
    // is an integer or a double.
    same<cnd_CompareAltValueConst>(t, -42);
    same<cnd_CompareAltValueConst>(t, -43);
}
