/*
 * Turns event codes into routine calls through two levels of tables. callTriggeredCondition,
 * callCondition, callAction and callExpression pick a dispatcher by the code's type, and the
 * dispatcher picks a routine by number, mostly from routineTables. Polled conditions take the
 * event alone, triggered ones an object as well. A type or number outside the tables reaches an
 * invalid routine, which counts it and answers false, does nothing or yields 0. makeRoutineTables
 * fills the second level at start-up, with pending routines first and the real ones over them.
 */
#include "events/CRoutines.h"

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "events/CExpression.h"
#include "events/CValue.h"
#include "events/CollisionConditions.h"
#include "events/CommonActions.h"
#include "events/CommonConditions.h"
#include "events/CounterRoutines.h"
#include "events/CreateRoutines.h"
#include "events/ExtensionRoutines.h"
#include "events/FrameRoutines.h"
#include "events/LoopRoutines.h"
#include "events/MouseRoutines.h"
#include "events/MovementRoutines.h"
#include "events/ObjectActionRoutines.h"
#include "events/ObjectComparisons.h"
#include "events/PlayerRoutines.h"
#include "events/SoundRoutines.h"
#include "events/SubAppRoutines.h"
#include "events/SystemRoutines.h"
#include "events/VectorExpressions.h"
#include "runtime/CRun.h"
#include "services/Log.h"

// Question conditions (QuestionRoutines.cpp).
bool cndQuestion_Answer(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);

// The address of a static is never null and differs from that of every real object, so a
// comparison cannot mistake it for one.
CObject* globalEventObject() {
    // A marker, never dereferenced: routines compare against it.
    static char marker;
    return reinterpret_cast<CObject*>(&marker);
}

// ---- Stubs ----

namespace {
// Codes refused since the last reset, including the evaluator's reports of full stacks.
std::atomic<int> invalidCodes{0};

}  // namespace

void reportInvalid(const char* kind, int32_t code) {
    // fetch_add returns the count before this call, so just the first report after a reset reaches
    // the log, however often a bad event runs. Relaxed order is enough, as no other data depends
    // on the counter.
    if (invalidCodes.fetch_add(1, std::memory_order_relaxed) == 0)
        Log("Event code outside the routine tables: %s %d/%d", kind, codeType(code), codeNum(code));
}

int invalidCodeCount() { return invalidCodes.load(std::memory_order_relaxed); }
void resetInvalidCodes() { invalidCodes.store(0, std::memory_order_relaxed); }

bool cnd_True(tagEVT*, CRun*) { return true; }
bool cnd_True(tagEVT*, CRun*, CObject*) { return true; }
bool cnd_False(tagEVT*, CRun*) { return false; }
bool cnd_False(tagEVT*, CRun*, CObject*) { return false; }
void act_Nothing(tagEVT*, CRun*) {}
// Writes the current slot although there is nothing to compute: getExpression and the operators
// read it next and would otherwise take what an earlier evaluation left there.
void exp_Zero(CRun* rhPtr) { rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile)].forceInt(0); }

// The pending routines give the same answers as the false, nothing and zero ones and, unlike the
// invalid ones, leave the counter alone.
bool cnd_Pending(tagEVT*, CRun*) { return false; }
bool cnd_Pending(tagEVT*, CRun*, CObject*) { return false; }
void act_Pending(tagEVT*, CRun*) {}
void exp_Pending(CRun* rhPtr) { exp_Zero(rhPtr); }

bool cnd_Invalid(tagEVT* evt, CRun*) {
    reportInvalid("condition", evt->evtCode);
    return false;
}
bool cnd_Invalid(tagEVT* evt, CRun*, CObject*) {
    reportInvalid("condition", evt->evtCode);
    return false;
}
void act_Invalid(tagEVT* evt, CRun*) { reportInvalid("action", evt->evtCode); }
// The slot is still filled after the report, so the expression goes on with 0: 5 plus an invalid
// operand gives 5.
void exp_Invalid(CRun* rhPtr) {
    reportInvalid("expression", rhPtr->rh4ExpToken->expCode);
    exp_Zero(rhPtr);
}

// ---- Binary operators ----

namespace {
// getExpression has already lowered rh4PosPile when an operator runs, so the left operand is at
// the index and the right one just above. The result replaces the left operand: for 7 - 2 with 7
// in slot 1, rh4PosPile is 1 and slot 1 becomes 5.
CValue& left(CRun* rhPtr) { return rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile)]; }
const CValue& right(CRun* rhPtr) { return rhPtr->rh4Results[static_cast<size_t>(rhPtr->rh4PosPile + 1)]; }
}  // namespace

void op_Add(CRun* rhPtr) { left(rhPtr).add(right(rhPtr)); }
void op_Sub(CRun* rhPtr) { left(rhPtr).sub(right(rhPtr)); }
void op_Mul(CRun* rhPtr) { left(rhPtr).mul(right(rhPtr)); }
void op_Div(CRun* rhPtr) { left(rhPtr).div(right(rhPtr)); }
void op_Mod(CRun* rhPtr) { left(rhPtr).mod(right(rhPtr)); }
void op_Pow(CRun* rhPtr) { left(rhPtr).pow(right(rhPtr)); }
void op_And(CRun* rhPtr) { left(rhPtr).andLog(right(rhPtr)); }
void op_Or(CRun* rhPtr) { left(rhPtr).orLog(right(rhPtr)); }
void op_Xor(CRun* rhPtr) { left(rhPtr).xorLog(right(rhPtr)); }

// Position is operator number / 2 - 1, as callOperator computes it: 2 is op_Add, 4 op_Sub, 18
// op_Xor. Reordering the list changes what existing expressions compute.
const std::array<OpRoutine, 9> routineTable_Operators = {op_Add, op_Sub, op_Mul, op_Div, op_Mod,
                                                         op_Pow, op_And, op_Or,  op_Xor};

// Position is the comparison code given to evt_CompareValues. lower and greater stand where the
// codes mean lower or equal and greater or equal; lowerThan and greaterThan stand at the strict
// ones.
const std::array<CompareSelector, 6> compareSelectorTable = {
    &CValue::equal, &CValue::notEqual, &CValue::lower, &CValue::lowerThan, &CValue::greater, &CValue::greaterThan,
};

// ---- Level-2 tables ----

namespace {
template <typename R, size_t N>
void fill(std::array<R, N>& table, R routine) {
    table.fill(routine);
}
// Conditions numbered -1, -2... (or -81, -82... with own = 80).
template <typename R, size_t N>
void setCnd(std::array<R, N>& table, std::initializer_list<int> nums, R routine, int own = 0) {
    // -1 becomes index 0 and -9 index 8; with own = 80, -81 becomes index 0. at() throws on a
    // number outside the table, which during start-up ends the program instead of writing past the
    // array.
    for (int num : nums) table.at(static_cast<size_t>(-num - 1 - own)) = routine;
}
// A polled condition in a triggered table.
template <CndRoutine Routine>
bool triggered(tagEVT* evt, CRun* rhPtr, CObject*) {
    // The object is dropped, so a routine wrapped this way makes the same test whether raised or
    // polled.
    return Routine(evt, rhPtr);
}
// Actions and expressions numbered from first.
template <typename R, size_t N>
void setNum(std::array<R, N>& table, std::initializer_list<int> nums, R routine, int first = 0) {
    // first is the number kept at index 0: with -3, number 23 goes to index 26; with 80, number 89
    // goes to index 9.
    for (int num : nums) table.at(static_cast<size_t>(num - first)) = routine;
}

RoutineTables makeRoutineTables() {
    // cnd_True, cnd_False and cnd_Pending each name two functions; the pointer type on the left
    // picks the triggered or the polled one.
    const CwoRoutine cwoTrue = cnd_True, cwoFalse = cnd_False, cwoPending = cnd_Pending;
    const CndRoutine cndTrue = cnd_True, cndFalse = cnd_False, cndPending = cnd_Pending;
    const ActRoutine actNothing = act_Nothing, actPending = act_Pending;
    const ExpRoutine expZero = exp_Zero, expPending = exp_Pending, expInvalid = exp_Invalid;

    RoutineTables t;
    // Every slot starts with the routine still to come.
    auto pendingAll = [&](auto&... tables) {
        auto one = [&](auto& table) {
            using R = typename std::remove_reference_t<decltype(table)>::value_type;
            // The table's element type chooses the pending routine that fits. With if constexpr
            // the other branches are not compiled, so their mismatched types cause no error.
            if constexpr (std::is_same_v<R, CwoRoutine>)
                fill(table, cwoPending);
            else if constexpr (std::is_same_v<R, CndRoutine>)
                fill(table, cndPending);
            else if constexpr (std::is_same_v<R, ActRoutine>)
                fill(table, actPending);
            else
                fill(table, expPending);
        };
        (one(tables), ...);
    };
    // Must come before the assignments below, which overwrite single slots. A table left out of
    // this list gets no pending routine.
    pendingAll(t.commonCwo, t.commonCnd, t.commonAct, t.commonExp, t.soundCnd, t.soundAct, t.soundExp, t.mouseCwo,
               t.mouseCnd, t.mouseAct, t.mouseExp, t.timerCwo, t.timerCnd, t.timerAct, t.timerExp, t.frameCwo,
               t.frameCnd, t.frameAct, t.frameExp, t.createCnd, t.createAct, t.createExp, t.playersCwo, t.playersCnd,
               t.playersAct, t.playersExp, t.systemCwo, t.systemCnd, t.systemAct, t.systemExp, t.operatorExp,
               t.activeCwo, t.activeCnd, t.activeAct, t.activeExp, t.textAct, t.textExp, t.questionCwo, t.questionCnd,
               t.questionAct, t.counterCwo, t.counterCnd, t.counterAct, t.counterExp, t.subAppCwo, t.subAppCnd,
               t.subAppAct, t.subAppExp);

    // Common routines.
    setNum(t.commonAct, {0, 62, 64, 67}, actNothing);
    // Number 0 is counted as invalid, whereas a slot left pending would quietly give 0.
    setNum(t.commonExp, {0}, expInvalid);

    // Sound.
    setCnd(t.soundCnd, {-2, -4, -5, -7}, cndFalse);
    setNum(t.soundAct, {2, 3, 5, 9, 10, 18, 22, 23, 26, 27, 28, 29}, actNothing);
    setNum(t.soundExp, {3, 4, 5}, expZero);
    setSoundRoutines(t);

    // Mouse and keyboard.
    setCnd(t.mouseCwo, {-9, -11, -12}, cwoTrue);
    // -10 fails in both kinds, while -9, -11 and -12 hold once raised but fail when polled, as the
    // cndFalse line further down sets.
    setCnd(t.mouseCwo, {-10}, cwoFalse);
    // -5, -6 and -7 have a version for each kind, and the cast selects it; -1 to -4 and -8 put
    // their polled version in both tables, wrapped by triggered for this one.
    setCnd(t.mouseCwo, {-5}, CwoRoutine{cndMouse_Click});
    setCnd(t.mouseCnd, {-5}, CndRoutine{cndMouse_Click});
    setCnd(t.mouseCwo, {-6}, CwoRoutine{cndMouse_ClickInZone});
    setCnd(t.mouseCnd, {-6}, CndRoutine{cndMouse_ClickInZone});
    setCnd(t.mouseCwo, {-7}, CwoRoutine{cndMouse_ClickOnObject});
    setCnd(t.mouseCnd, {-7}, CndRoutine{cndMouse_ClickOnObject});
    setCnd(t.mouseCwo, {-1, -2}, CwoRoutine{triggered<cndMouse_NotFlag>});
    setCnd(t.mouseCnd, {-1, -2}, CndRoutine{cndMouse_NotFlag});
    setCnd(t.mouseCwo, {-3}, CwoRoutine{triggered<cndMouse_InZone>});
    setCnd(t.mouseCnd, {-3}, CndRoutine{cndMouse_InZone});
    setCnd(t.mouseCwo, {-4}, CwoRoutine{triggered<cndMouse_OnObject>});
    setCnd(t.mouseCnd, {-4}, CndRoutine{cndMouse_OnObject});
    setCnd(t.mouseCwo, {-8}, CwoRoutine{triggered<cndMouse_ButtonDown>});
    setCnd(t.mouseCnd, {-8}, CndRoutine{cndMouse_ButtonDown});
    setNum(t.mouseExp, {0}, ExpRoutine{expMouse_X});
    setNum(t.mouseExp, {1}, ExpRoutine{expMouse_Y});
    setCnd(t.mouseCnd, {-9, -10, -11, -12}, cndFalse);
    setNum(t.mouseAct, {0, 1}, actNothing);
    setNum(t.mouseExp, {2}, expInvalid);

    // Object creation.
    setCnd(t.createCnd, {-9, -10}, cndFalse);
    // createCnd is read by both kinds, through dispatchCwoShared for raised events, so polled
    // routines are enough here.
    setCnd(t.createCnd, {-15}, CndRoutine{cndCreate_CompareObjectCount});
    setCnd(t.createCnd, {-1}, CndRoutine{cndCreate_NoActiveInZone});
    setCnd(t.createCnd, {-13}, CndRoutine{cndCreate_NoObjectInZone});
    setCnd(t.createCnd, {-2}, CndRoutine{cndCreate_CompareActivesInZone});
    setCnd(t.createCnd, {-14}, CndRoutine{cndCreate_CompareObjectsInZone});
    setCnd(t.createCnd, {-3}, CndRoutine{cndCreate_CompareActiveCount});
    setCnd(t.createCnd, {-4}, CndRoutine{cndCreate_PickActiveInZone});
    setCnd(t.createCnd, {-16}, CndRoutine{cndCreate_PickObjectInZone});
    setCnd(t.createCnd, {-5}, CndRoutine{cndCreate_PickActive});
    setCnd(t.createCnd, {-17}, CndRoutine{cndCreate_PickObject});
    setCnd(t.createCnd, {-6}, CndRoutine{cndCreate_SelectActivesInZone});
    setCnd(t.createCnd, {-18}, CndRoutine{cndCreate_SelectObjectsInZone});
    setCnd(t.createCnd, {-7, -19}, CndRoutine{cndCreate_PickFromFixed});
    setNum(t.createAct, {0}, ActRoutine{act_CreateObject});
    setNum(t.createAct, {1}, ActRoutine{act_CreateObjectByName});
    setNum(t.createExp, {0}, ExpRoutine{expCreate_ObjectCount});

    // Players.
    setCnd(t.playersCwo, {-1}, cwoFalse);
    setCnd(t.playersCnd, {-1}, cndFalse);
    setNum(t.playersAct, {8, 9}, actNothing);
    setNum(t.playersExp, {2, 3}, expInvalid);

    // System. The block and OR markers answer false when asked as conditions.
    setCnd(t.systemCwo, {-1, -15}, cwoTrue);
    // -15 is not listed, as it holds when raised and fails when polled. -22 fails when raised, but
    // its polled slot gets cnd_Clipboard below. -16 is left for cnd_OnLoop.
    setCnd(t.systemCwo, {-2, -9, -10, -11, -13, -14, -17, -18, -19, -21, -22, -24, -25, -27}, cwoFalse);
    setCnd(t.systemCnd, {-1}, cndTrue);
    setCnd(t.systemCnd, {-2, -9, -10, -11, -13, -14, -15, -16, -17, -18, -19, -21, -24, -25, -27}, cndFalse);
    setNum(t.systemAct, {0, 1, 2, 8, 9, 10, 11, 12, 13, 18, 22, 23, 24}, actNothing);
    // Numbers start at -3 here, so the index is number + 3. The system entry in routineTable_Exp
    // passes the same 3 as Bias, and the two must change together.
    setNum(t.systemExp, {-3, -2, 36, 37, 38, 39, 56, 57}, expInvalid, -3);
    // Number -1 lands in slot 2. This and the three constants below are the operands from
    // CExpression.cpp; getExpression reaches them through callExpression like any other routine.
    setNum(t.systemExp, {-1}, ExpRoutine{exp_Parenthesis}, -3);
    setNum(t.systemExp, {0}, ExpRoutine{exp_Long}, -3);
    setNum(t.systemExp, {3}, ExpRoutine{exp_String}, -3);
    setNum(t.systemExp, {23}, ExpRoutine{exp_Double}, -3);
    // Takes one number for both tables, so the two kinds stay in step. Conditions whose kinds
    // differ, such as -16 and -22, are set one table at a time.
    auto bothCnd = [&](int num, CndRoutine polled, CwoRoutine raised) {
        setCnd(t.systemCnd, {num}, polled);
        setCnd(t.systemCwo, {num}, raised);
    };
    bothCnd(-3, cnd_Compare, triggered<cnd_Compare>);
    bothCnd(-4, cnd_Every, triggered<cnd_Every>);
    bothCnd(-5, cnd_Repeat, triggered<cnd_Repeat>);
    bothCnd(-6, cnd_Once, triggered<cnd_Once>);
    bothCnd(-7, cnd_NotAlways, triggered<cnd_NotAlways>);
    bothCnd(-8, cnd_CompareGlobalValue, triggered<cnd_CompareGlobalValue>);
    bothCnd(-12, cnd_GroupActivated, triggered<cnd_GroupActivated>);
    bothCnd(-20, cnd_CompareGlobalString, triggered<cnd_CompareGlobalString>);
    setCnd(t.systemCnd, {-22}, CndRoutine{cnd_Clipboard});
    bothCnd(-23, cnd_OnGroupActivation, triggered<cnd_OnGroupActivation>);
    bothCnd(-26, cnd_Chance, triggered<cnd_Chance>);
    bothCnd(-28, cnd_GlobalEqualInt, triggered<cnd_GlobalEqualInt>);
    bothCnd(-29, cnd_GlobalNotEqualInt, triggered<cnd_GlobalNotEqualInt>);
    bothCnd(-30, cnd_GlobalLowerInt, triggered<cnd_GlobalLowerInt>);
    bothCnd(-31, cnd_GlobalLowerThanInt, triggered<cnd_GlobalLowerThanInt>);
    bothCnd(-32, cnd_GlobalGreaterInt, triggered<cnd_GlobalGreaterInt>);
    bothCnd(-33, cnd_GlobalGreaterThanInt, triggered<cnd_GlobalGreaterThanInt>);
    bothCnd(-34, cnd_GlobalEqualDouble, triggered<cnd_GlobalEqualDouble>);
    bothCnd(-35, cnd_GlobalNotEqualDouble, triggered<cnd_GlobalNotEqualDouble>);
    bothCnd(-36, cnd_GlobalLowerDouble, triggered<cnd_GlobalLowerDouble>);
    bothCnd(-37, cnd_GlobalLowerThanDouble, triggered<cnd_GlobalLowerThanDouble>);
    bothCnd(-38, cnd_GlobalGreaterDouble, triggered<cnd_GlobalGreaterDouble>);
    bothCnd(-39, cnd_GlobalGreaterThanDouble, triggered<cnd_GlobalGreaterThanDouble>);
    bothCnd(-40, cnd_Platform, triggered<cnd_Platform>);
    // The polled slot was set to false above, so this condition cannot hold when polled.
    setCnd(t.systemCwo, {-16}, CwoRoutine{cnd_OnLoop});
    auto sysAct = [&](int num, ActRoutine routine) { setNum(t.systemAct, {num}, routine); };
    sysAct(3, act_SetGlobalValue);
    sysAct(4, act_SubGlobalValue);
    sysAct(5, act_AddGlobalValue);
    sysAct(6, act_ActivateGroup);
    sysAct(7, act_DeactivateGroup);
    sysAct(14, act_StartLoop);
    sysAct(15, act_StopLoop);
    sysAct(16, act_SetLoopIndex);
    sysAct(17, act_RandomSeed);
    sysAct(19, act_SetGlobalString);
    sysAct(20, act_SetClipboard);
    sysAct(21, act_ClearClipboard);
    sysAct(25, act_Return);
    sysAct(26, act_Return);
    sysAct(27, act_SetGlobalInt);
    sysAct(28, act_SetGlobalIntNumExp);
    sysAct(29, act_SetGlobalDouble);
    sysAct(30, act_SetGlobalDoubleNumExp);
    sysAct(31, act_AddGlobalInt);
    sysAct(32, act_AddGlobalIntNumExp);
    sysAct(33, act_AddGlobalDouble);
    sysAct(34, act_AddGlobalDoubleNumExp);
    sysAct(35, act_SubGlobalInt);
    sysAct(36, act_SubGlobalIntNumExp);
    sysAct(37, act_SubGlobalDouble);
    sysAct(38, act_SubGlobalDoubleNumExp);
    // Supplies the -3 offset that the system expressions need; without it number 1 would land in
    // the slot of number -2.
    auto sysExp = [&](std::initializer_list<int> nums, ExpRoutine routine) { setNum(t.systemExp, nums, routine, -3); };
    sysExp({1}, exp_Random);
    sysExp({2}, exp_GlobalValue);
    sysExp({4}, exp_Str);
    sysExp({5}, exp_Val);
    sysExp({6, 7, 8, 9, 61}, exp_EmptyString);
    sysExp({10}, exp_Sin);
    sysExp({11}, exp_Cos);
    sysExp({12}, exp_Tan);
    sysExp({13}, exp_Sqr);
    sysExp({14}, exp_Log);
    sysExp({15}, exp_Ln);
    sysExp({16}, exp_Hex);
    sysExp({17}, exp_Bin);
    sysExp({18}, exp_Exp);
    sysExp({19}, exp_Left);
    sysExp({20}, exp_Right);
    sysExp({21}, exp_Mid);
    sysExp({22}, exp_Len);
    sysExp({24}, exp_GlobalValueNamed);
    sysExp({25, 26, 27, 60}, expZero);
    sysExp({28}, exp_Int);
    sysExp({29}, exp_Abs);
    sysExp({30}, exp_Ceil);
    sysExp({31}, exp_Floor);
    sysExp({32}, exp_Acos);
    sysExp({33}, exp_Asin);
    sysExp({34}, exp_Atan);
    sysExp({35}, exp_Not);
    sysExp({40}, exp_Min);
    sysExp({41}, exp_Max);
    sysExp({42}, exp_GetRGB);
    sysExp({43}, exp_GetRed);
    sysExp({44}, exp_GetGreen);
    sysExp({45}, exp_GetBlue);
    sysExp({47}, exp_NewLine);
    sysExp({48}, exp_Round);
    sysExp({49}, exp_GlobalString);
    sysExp({50}, exp_GlobalStringNamed);
    sysExp({51}, exp_Lower);
    sysExp({52}, exp_Upper);
    sysExp({53}, exp_Find);
    sysExp({54}, exp_ReverseFind);
    sysExp({55}, exp_GetClipboard);
    sysExp({58}, exp_FloatToString);
    sysExp({59}, exp_Atan2);
    sysExp({67}, exp_Platform);
    sysExp({46}, exp_LoopIndex);
    sysExp({66}, exp_LoopIndexNumber);
    sysExp({62}, exp_Distance);
    sysExp({63}, exp_Angle);
    sysExp({64}, exp_Range);
    sysExp({65}, exp_RandomRange);

    // Common loop routines and measures from an object.
    setCnd(t.commonCwo, {-41}, CwoRoutine{cnd_OnEachOne});
    setCnd(t.commonCnd, {-41}, CndRoutine{cnd_OnEachOne});
    setNum(t.commonAct, {76}, ActRoutine{act_ForEach});
    setNum(t.commonAct, {77}, ActRoutine{act_ForEachPair});
    setNum(t.commonExp, {32}, ExpRoutine{exp_ObjectDistance});
    setNum(t.commonExp, {33}, ExpRoutine{exp_ObjectAngle});
    setNum(t.commonExp, {34}, ExpRoutine{exp_ForEachIndex});

    // Operators met as operands: only the minus sign is one.
    fill(t.operatorExp, expInvalid);
    // Indexed by number / 2, the way dispatch_Exp_Operator reads it, without the 1 that
    // callOperator takes off: number 4 is slot 2 here and slot 1, op_Sub, there.
    t.operatorExp[EXPOP_MINUS / 2] = exp_UnaryMinus;

    // Own routines.
    setCnd(t.activeCwo, {-81}, cwoFalse, NUM_OWN);
    setCnd(t.activeCnd, {-81}, cndFalse, NUM_OWN);
    setNum(t.activeAct, {89}, actNothing, NUM_OWN);
    // This and the set functions further down run after pendingAll, so a slot that nothing sets
    // stays pending, and the later call wins if two set the same one.
    setSubAppRoutines(t);
    setMovementRoutines(t);
    // A question's answer raises them; they never hold when polled.
    setCnd(t.questionCwo, {-81, -82}, cwoTrue, NUM_OWN);
    setCnd(t.questionCwo, {-83}, CwoRoutine{cndQuestion_Answer}, NUM_OWN);
    setCnd(t.questionCnd, {-81, -82, -83}, cndFalse, NUM_OWN);
    setCnd(t.counterCnd, {-81}, CndRoutine{cndCounter_Compare}, NUM_OWN);
    setCnd(t.counterCwo, {-81}, CwoRoutine{triggered<cndCounter_Compare>}, NUM_OWN);
    const ActRoutine counterActs[] = {actCounter_Set,    actCounter_Add,       actCounter_Sub,      actCounter_SetMin,
                                      actCounter_SetMax, actCounter_SetColor1, actCounter_SetColor2};
    // counterActs[0] becomes action 80 in own slot 0, and counterActs[6] action 86 in slot 6. The
    // bound is written out, so a routine added to the array needs a higher bound too.
    for (int i = 0; i < 7; i++) setNum(t.counterAct, {80 + i}, counterActs[i], NUM_OWN);
    const ExpRoutine counterExps[] = {expCounter_Value, expCounter_Min, expCounter_Max, expCounter_Color1,
                                      expCounter_Color2};
    for (int i = 0; i < 5; i++) setNum(t.counterExp, {80 + i}, counterExps[i], NUM_OWN);
    setCollisionRoutines(t);
    setCommonConditionRoutines(t);
    setCommonActionRoutines(t);
    setPlayerRoutines(t);
    setObjectActionRoutines(t);
    setFrameAndTimerRoutines(t);
    return t;
}
}  // namespace

// Built during static initialisation, so no event may be dispatched before main starts. The
// dispatchers read a slot at each call, so a slot changed later takes effect at once.
RoutineTables routineTables = makeRoutineTables();

// ---- Extension routes ----

ExtensionRoutes extensionRoutes = extensionHostRoutes();

// ---- Dispatchers ----

namespace {
template <typename R, size_t N>
R pick(const std::array<R, N>& table, int index, R invalid) {
    // The cast turns a negative index into a large number, so one test covers both ends: condition
    // number 0 gives index -1, which becomes 4294967295 and gets the invalid routine.
    return static_cast<unsigned>(index) < N ? table[static_cast<size_t>(index)] : invalid;
}

const CwoRoutine cwoInvalid = cnd_Invalid;
const CndRoutine cndInvalid = cnd_Invalid;

// System types: conditions at -num - 1, actions and expressions at num + bias.
template <auto Table>
bool dispatchCwoSystemType(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    // Table is a pointer to a member of RoutineTables, so one template serves several types and
    // the slot is read when the event runs. Condition -3 reads slot 2.
    return pick(routineTables.*Table, -evt->evtNum() - 1, cwoInvalid)(evt, rhPtr, hoPtr);
}
// A condition table shared by both kinds holds polled routines.
template <auto Table>
bool dispatchCwoShared(tagEVT* evt, CRun* rhPtr, CObject*) {
    // The object is not passed on, as the shared tables hold two-argument routines; createCnd and
    // soundCnd are reached this way.
    return pick(routineTables.*Table, -evt->evtNum() - 1, cndInvalid)(evt, rhPtr);
}
template <auto Table>
bool dispatchCndSystemType(tagEVT* evt, CRun* rhPtr) {
    return pick(routineTables.*Table, -evt->evtNum() - 1, cndInvalid)(evt, rhPtr);
}
template <auto Table>
void dispatchActSystemType(tagEVT* evt, CRun* rhPtr) {
    pick(routineTables.*Table, evt->evtNum(), ActRoutine{act_Invalid})(evt, rhPtr);
}
template <auto Table, int Bias = 0>
void dispatchExpSystemType(CRun* rhPtr) {
    // The number comes from the current token, not from an event. With Bias 3, number -3 reads
    // slot 0; with no bias, a negative number gets the invalid routine.
    pick(routineTables.*Table, rhPtr->rh4ExpToken->expNum() + Bias, ExpRoutine{exp_Invalid})(rhPtr);
}

// Object kinds: numbers below 80 go to the common routines, the others to
// the kind's own table (none when Own is nullptr).
template <auto Own>
bool dispatchCwoObject(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    // -1 gives 0 and -81 gives 80, the first own slot. A number of 0 or more makes n negative,
    // which takes the common branch and fails in pick.
    int n = -evt->evtNum() - 1;
    if (n < NUM_OWN) return pick(routineTables.commonCwo, n, cwoInvalid)(evt, rhPtr, hoPtr);
    // nullptr cannot be used with .*, so the choice has to be made at compile time. For such kinds
    // every own number is invalid.
    if constexpr (std::is_null_pointer_v<decltype(Own)>)
        return cnd_Invalid(evt, rhPtr, hoPtr);
    else
        return pick(routineTables.*Own, n - NUM_OWN, cwoInvalid)(evt, rhPtr, hoPtr);
}
template <auto Own>
bool dispatchCndObject(tagEVT* evt, CRun* rhPtr) {
    int n = -evt->evtNum() - 1;
    if (n < NUM_OWN) return pick(routineTables.commonCnd, n, cndInvalid)(evt, rhPtr);
    if constexpr (std::is_null_pointer_v<decltype(Own)>)
        return cnd_Invalid(evt, rhPtr);
    else
        return pick(routineTables.*Own, n - NUM_OWN, cndInvalid)(evt, rhPtr);
}
template <auto Own>
void dispatchActObject(tagEVT* evt, CRun* rhPtr) {
    // Action numbers count up from 0, so the sign is kept: 79 belongs to the common table and 80
    // is the first own one.
    int n = evt->evtNum();
    if (n < NUM_OWN) return pick(routineTables.commonAct, n, ActRoutine{act_Invalid})(evt, rhPtr);
    if constexpr (std::is_null_pointer_v<decltype(Own)>)
        act_Invalid(evt, rhPtr);
    else
        pick(routineTables.*Own, n - NUM_OWN, ActRoutine{act_Invalid})(evt, rhPtr);
}
template <auto Own>
void dispatchExpObject(CRun* rhPtr) {
    int n = rhPtr->rh4ExpToken->expNum();
    if (n < NUM_OWN) return pick(routineTables.commonExp, n, ExpRoutine{exp_Invalid})(rhPtr);
    if constexpr (std::is_null_pointer_v<decltype(Own)>)
        exp_Invalid(rhPtr);
    else
        pick(routineTables.*Own, n - NUM_OWN, ExpRoutine{exp_Invalid})(rhPtr);
}

// Extensions: their own numbers go to the extension object.
bool dispatch_Cwo_Extension(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    // Common numbers work as they do for the built-in kinds. From -81 on, the route gets a number
    // counted from 0, so -83 reaches it as 2.
    int n = -evt->evtNum() - 1;
    if (n < NUM_OWN) return pick(routineTables.commonCwo, n, cwoInvalid)(evt, rhPtr, hoPtr);
    return extensionRoutes.triggered(evt, rhPtr, hoPtr, n - NUM_OWN);
}
bool dispatch_Cnd_Extension(tagEVT* evt, CRun* rhPtr) {
    int n = -evt->evtNum() - 1;
    if (n < NUM_OWN) return pick(routineTables.commonCnd, n, cndInvalid)(evt, rhPtr);
    return extensionRoutes.polled(evt, rhPtr, n - NUM_OWN);
}
void dispatch_Act_Extension(tagEVT* evt, CRun* rhPtr) {
    int n = evt->evtNum();
    if (n < NUM_OWN) return pick(routineTables.commonAct, n, ActRoutine{act_Invalid})(evt, rhPtr);
    extensionRoutes.action(evt, rhPtr, n - NUM_OWN);
}
void dispatch_Exp_Extension(CRun* rhPtr) {
    int n = rhPtr->rh4ExpToken->expNum();
    if (n < NUM_OWN) return pick(routineTables.commonExp, n, ExpRoutine{exp_Invalid})(rhPtr);
    extensionRoutes.expression(rhPtr, n - NUM_OWN);
}

// Operator tokens met where an operand is expected: number / 2.
void dispatch_Exp_Operator(CRun* rhPtr) {
    int num = rhPtr->rh4ExpToken->expNum();
    // Without this test the division would drop the low bit, and number 5 would be taken for
    // number 4, the minus.
    if (num & 1) return exp_Invalid(rhPtr);
    pick(routineTables.operatorExp, num / 2, ExpRoutine{exp_Invalid})(rhPtr);
}

using T = RoutineTables;

// The index is type - ROUTINE_TYPE_MIN. Types given no entry, such as 8 or 10 to 31, keep the
// invalid routine. The extension loop runs last, so an entry for a type from 32 to 127 would be
// overwritten.
template <typename R>
std::array<R, ROUTINE_TYPE_COUNT> level1(R invalid, std::initializer_list<std::pair<int, R>> entries, R extension) {
    std::array<R, ROUTINE_TYPE_COUNT> table;
    table.fill(invalid);
    for (const auto& [type, routine] : entries) table[static_cast<size_t>(type - ROUTINE_TYPE_MIN)] = routine;
    for (int type = 32; type <= 127; type++) table[static_cast<size_t>(type - ROUTINE_TYPE_MIN)] = extension;
    return table;
}
}  // namespace

// -5 and -2 go through the shared form because their tables hold polled routines. Kinds 3, 5 and 6
// have no own conditions: -81 and beyond are invalid for them, while the common numbers still
// work.
const std::array<CwoRoutine, ROUTINE_TYPE_COUNT> routineTable_Cwo =
    level1<CwoRoutine>(cwoInvalid,
                       {
                           {-7, dispatchCwoSystemType<&T::playersCwo>},
                           {-6, dispatchCwoSystemType<&T::mouseCwo>},
                           {-5, dispatchCwoShared<&T::createCnd>},
                           {-4, dispatchCwoSystemType<&T::timerCwo>},
                           {-3, dispatchCwoSystemType<&T::frameCwo>},
                           {-2, dispatchCwoShared<&T::soundCnd>},
                           {-1, dispatchCwoSystemType<&T::systemCwo>},
                           {2, dispatchCwoObject<&T::activeCwo>},
                           {3, dispatchCwoObject<nullptr>},
                           {4, dispatchCwoObject<&T::questionCwo>},
                           {5, dispatchCwoObject<nullptr>},
                           {6, dispatchCwoObject<nullptr>},
                           {7, dispatchCwoObject<&T::counterCwo>},
                           {9, dispatchCwoObject<&T::subAppCwo>},
                       },
                       dispatch_Cwo_Extension);

// Lists the same types as the triggered table. -5 and -2 read the same createCnd and soundCnd
// slots, so a change to one of those slots affects both kinds.
const std::array<CndRoutine, ROUTINE_TYPE_COUNT> routineTable_Cnd =
    level1<CndRoutine>(cndInvalid,
                       {
                           {-7, dispatchCndSystemType<&T::playersCnd>},
                           {-6, dispatchCndSystemType<&T::mouseCnd>},
                           {-5, dispatchCndSystemType<&T::createCnd>},
                           {-4, dispatchCndSystemType<&T::timerCnd>},
                           {-3, dispatchCndSystemType<&T::frameCnd>},
                           {-2, dispatchCndSystemType<&T::soundCnd>},
                           {-1, dispatchCndSystemType<&T::systemCnd>},
                           {2, dispatchCndObject<&T::activeCnd>},
                           {3, dispatchCndObject<nullptr>},
                           {4, dispatchCndObject<&T::questionCnd>},
                           {5, dispatchCndObject<nullptr>},
                           {6, dispatchCndObject<nullptr>},
                           {7, dispatchCndObject<&T::counterCnd>},
                           {9, dispatchCndObject<&T::subAppCnd>},
                       },
                       dispatch_Cnd_Extension);

// Kind 3 has own actions although it has no own conditions; kinds 5 and 6 have neither.
const std::array<ActRoutine, ROUTINE_TYPE_COUNT> routineTable_Act =
    level1<ActRoutine>(act_Invalid,
                       {
                           {-7, dispatchActSystemType<&T::playersAct>},
                           {-6, dispatchActSystemType<&T::mouseAct>},
                           {-5, dispatchActSystemType<&T::createAct>},
                           {-4, dispatchActSystemType<&T::timerAct>},
                           {-3, dispatchActSystemType<&T::frameAct>},
                           {-2, dispatchActSystemType<&T::soundAct>},
                           {-1, dispatchActSystemType<&T::systemAct>},
                           {2, dispatchActObject<&T::activeAct>},
                           {3, dispatchActObject<&T::textAct>},
                           {4, dispatchActObject<&T::questionAct>},
                           {5, dispatchActObject<nullptr>},
                           {6, dispatchActObject<nullptr>},
                           {7, dispatchActObject<&T::counterAct>},
                           {9, dispatchActObject<&T::subAppAct>},
                       },
                       dispatch_Act_Extension);

// Type 0 appears in this table alone, since an operator token can stand where an operand is
// expected. Type -1 carries the offset that setNum applied with first = -3. Kind 4 has no own
// expressions, so 80 and above are invalid for it.
const std::array<ExpRoutine, ROUTINE_TYPE_COUNT> routineTable_Exp =
    level1<ExpRoutine>(exp_Invalid,
                       {
                           {-7, dispatchExpSystemType<&T::playersExp>},
                           {-6, dispatchExpSystemType<&T::mouseExp>},
                           {-5, dispatchExpSystemType<&T::createExp>},
                           {-4, dispatchExpSystemType<&T::timerExp>},
                           {-3, dispatchExpSystemType<&T::frameExp>},
                           {-2, dispatchExpSystemType<&T::soundExp>},
                           {-1, dispatchExpSystemType<&T::systemExp, 3>},
                           {0, dispatch_Exp_Operator},
                           {2, dispatchExpObject<&T::activeExp>},
                           {3, dispatchExpObject<&T::textExp>},
                           {4, dispatchExpObject<nullptr>},
                           {5, dispatchExpObject<nullptr>},
                           {6, dispatchExpObject<nullptr>},
                           {7, dispatchExpObject<&T::counterExp>},
                           {9, dispatchExpObject<&T::subAppExp>},
                       },
                       dispatch_Exp_Extension);

// ---- Calls ----

namespace {
template <typename R>
R level1Entry(const std::array<R, ROUTINE_TYPE_COUNT>& table, int type, R invalid) {
    return pick(table, type - ROUTINE_TYPE_MIN, invalid);
}
}  // namespace

// A condition of type 2 and number -81 goes to dispatchCwoObject, which reads slot 0 of activeCwo.
// The object is handed on to the second level, except where the table is shared.
bool callTriggeredCondition(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) {
    return level1Entry(routineTable_Cwo, evt->evtType(), cwoInvalid)(evt, rhPtr, hoPtr);
}
bool callCondition(tagEVT* evt, CRun* rhPtr) {
    return level1Entry(routineTable_Cnd, evt->evtType(), cndInvalid)(evt, rhPtr);
}
void callAction(tagEVT* evt, CRun* rhPtr) {
    level1Entry(routineTable_Act, evt->evtType(), ActRoutine{act_Invalid})(evt, rhPtr);
}
// The operand routines in CExpression.cpp leave their value in rh4Results at rh4PosPile and
// rh4ExpToken on the last token they used, so the caller steps past it with expNext afterwards.
void callExpression(CRun* rhPtr) {
    level1Entry(routineTable_Exp, rhPtr->rh4ExpToken->expType(), ExpRoutine{exp_Invalid})(rhPtr);
}
// Needs rh4PosPile on the left operand and the right one a slot above. A refused code leaves the
// left operand untouched as the result, and evaluation goes on.
void callOperator(int32_t code, CRun* rhPtr) {
    int num = codeNum(code);
    // isOperator in the evaluator tests just a range, so a code with an odd number can still
    // arrive here.
    if (codeType(code) != OBJ_OPERATOR || (num & 1) != 0) {
        reportInvalid("operator", code);
        return;
    }
    int index = num / 2 - 1;
    // Number 0 gives index -1 and number 20 gives index 9; the unsigned comparison rejects both.
    if (static_cast<unsigned>(index) >= routineTable_Operators.size()) {
        reportInvalid("operator", code);
        return;
    }
    routineTable_Operators[static_cast<size_t>(index)](rhPtr);
}
