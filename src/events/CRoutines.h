#pragma once
// The routine tables of the event system. Every condition, action and
// expression operand is reached from its code in two steps: a level-1 table,
// chosen by the kind of call and indexed by object type + 7, gives the type's
// dispatcher; the dispatcher indexes the type's level-2 table by the number,
// routes it to the routines common to all object kinds, or hands it to the
// extension object.
//
// A code the tables do not cover (a type without an entry, a number beyond
// its table, an empty slot) never reads outside a table: it reaches a stub
// that answers false, does nothing or writes integer 0, and the first such
// code is logged.
#include <array>
#include <cstdint>

#include "events/EventRecords.h"

class CRun;
class CObject;
class CValue;

// Routine shapes. A triggered condition gets the object that raised the
// event, or globalEventObject() for a global event.
using CndRoutine = bool (*)(tagEVT* evt, CRun* rhPtr);
using CwoRoutine = bool (*)(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);
using ActRoutine = void (*)(tagEVT* evt, CRun* rhPtr);
// Writes its value into rh4Results[rh4PosPile]; the token is rh4ExpToken.
using ExpRoutine = void (*)(CRun* rhPtr);
// Combines rh4Results[rh4PosPile] with the entry above it into the first.
using OpRoutine = void (*)(CRun* rhPtr);

// The object argument of a triggered condition raised without an object.
CObject* globalEventObject();

// Level-1 tables: one entry per object type from -7 to 127.
constexpr int ROUTINE_TYPE_MIN = -7;
constexpr int ROUTINE_TYPE_COUNT = 135;
// Numbers below this (conditions: -1 to -80) go to the common routines.
constexpr int NUM_OWN = 80;

extern const std::array<CwoRoutine, ROUTINE_TYPE_COUNT> routineTable_Cwo;
extern const std::array<CndRoutine, ROUTINE_TYPE_COUNT> routineTable_Cnd;
extern const std::array<ActRoutine, ROUTINE_TYPE_COUNT> routineTable_Act;
extern const std::array<ExpRoutine, ROUTINE_TYPE_COUNT> routineTable_Exp;

// The level-2 tables, slot by slot. Slots whose routine is not written yet
// hold the *_Pending stubs; the slots the tables leave empty hold the
// *_Invalid stubs.
struct RoutineTables {
    // Common routines of the object kinds (types 2 and above).
    std::array<CwoRoutine, 43> commonCwo;  // -1 to -43
    std::array<CndRoutine, 43> commonCnd;
    std::array<ActRoutine, 80> commonAct;  // 0 to 79
    std::array<ExpRoutine, 45> commonExp;  // 0 to 44

    // System types. One condition table serves both kinds for sound and
    // object creation.
    std::array<CndRoutine, 9> soundCnd;
    std::array<ActRoutine, 34> soundAct;
    std::array<ExpRoutine, 12> soundExp;
    std::array<CwoRoutine, 12> mouseCwo;
    std::array<CndRoutine, 12> mouseCnd;
    std::array<ActRoutine, 2> mouseAct;
    std::array<ExpRoutine, 3> mouseExp;
    std::array<CwoRoutine, 8> timerCwo;
    std::array<CndRoutine, 8> timerCnd;
    std::array<ActRoutine, 3> timerAct;
    std::array<ExpRoutine, 6> timerExp;
    std::array<CwoRoutine, 10> frameCwo;
    std::array<CndRoutine, 10> frameCnd;
    std::array<ActRoutine, 37> frameAct;
    std::array<ExpRoutine, 19> frameExp;
    std::array<CndRoutine, 23> createCnd;
    std::array<ActRoutine, 2> createAct;
    std::array<ExpRoutine, 1> createExp;
    std::array<CwoRoutine, 6> playersCwo;
    std::array<CndRoutine, 6> playersCnd;
    std::array<ActRoutine, 11> playersAct;
    std::array<ExpRoutine, 5> playersExp;
    std::array<CwoRoutine, 40> systemCwo;
    std::array<CndRoutine, 40> systemCnd;
    std::array<ActRoutine, 39> systemAct;
    std::array<ExpRoutine, 71> systemExp;  // -3 to 67, index num + 3
    // Operator tokens met where an operand is expected, index num / 2.
    std::array<ExpRoutine, 10> operatorExp;

    // Own routines of the object kinds: conditions from -81, actions and
    // expressions from 80. Score and lives have none.
    std::array<CwoRoutine, 1> activeCwo;
    std::array<CndRoutine, 1> activeCnd;
    std::array<ActRoutine, 10> activeAct;
    std::array<ExpRoutine, 4> activeExp;
    std::array<ActRoutine, 9> textAct;
    std::array<ExpRoutine, 5> textExp;
    std::array<CwoRoutine, 3> questionCwo;
    std::array<CndRoutine, 3> questionCnd;
    std::array<ActRoutine, 1> questionAct;
    std::array<CwoRoutine, 1> counterCwo;
    std::array<CndRoutine, 1> counterCnd;
    std::array<ActRoutine, 7> counterAct;
    std::array<ExpRoutine, 5> counterExp;
    std::array<CwoRoutine, 4> subAppCwo;
    std::array<CndRoutine, 4> subAppCnd;
    std::array<ActRoutine, 15> subAppAct;
    std::array<ExpRoutine, 3> subAppExp;
};
// Later routines fill their slots here.
extern RoutineTables routineTables;

// Calls on extension objects (types 32 to 127) with the extension's own
// number (the event's number - 80, or -81 - number for conditions).
struct ExtensionRoutes {
    void (*action)(tagEVT* evt, CRun* rhPtr, int num);
    bool (*triggered)(tagEVT* evt, CRun* rhPtr, CObject* hoPtr, int num);
    bool (*polled)(tagEVT* evt, CRun* rhPtr, int num);
    void (*expression)(CRun* rhPtr, int num);
};
extern ExtensionRoutes extensionRoutes;

// What evaluation calls: the routine of a code through both levels.
bool callTriggeredCondition(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);
bool callCondition(tagEVT* evt, CRun* rhPtr);
void callAction(tagEVT* evt, CRun* rhPtr);
// The operand routine of the token at rh4ExpToken.
void callExpression(CRun* rhPtr);
// The binary operator of an operator code (type 0, numbers 2 to 18).
void callOperator(int32_t code, CRun* rhPtr);

// Stubs.
bool cnd_True(tagEVT* evt, CRun* rhPtr);
bool cnd_True(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);
bool cnd_False(tagEVT* evt, CRun* rhPtr);
bool cnd_False(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);
void act_Nothing(tagEVT* evt, CRun* rhPtr);
void exp_Zero(CRun* rhPtr);
// Slots whose routines are not written yet: false, nothing, integer 0.
bool cnd_Pending(tagEVT* evt, CRun* rhPtr);
bool cnd_Pending(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);
void act_Pending(tagEVT* evt, CRun* rhPtr);
void exp_Pending(CRun* rhPtr);
// Codes outside the tables: as the stubs above, and logged once.
bool cnd_Invalid(tagEVT* evt, CRun* rhPtr);
bool cnd_Invalid(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);
void act_Invalid(tagEVT* evt, CRun* rhPtr);
void exp_Invalid(CRun* rhPtr);
// Counts an invalid code (an operator, an expression refused...) and logs
// the first one.
void reportInvalid(const char* kind, int32_t code);
// The number of invalid codes met since the start (or the last reset);
// only the first is logged.
int invalidCodeCount();
void resetInvalidCodes();

// Binary operators, indexed by operator number / 2 - 1.
void op_Add(CRun* rhPtr);
void op_Sub(CRun* rhPtr);
void op_Mul(CRun* rhPtr);
void op_Div(CRun* rhPtr);
void op_Mod(CRun* rhPtr);
void op_Pow(CRun* rhPtr);
void op_And(CRun* rhPtr);
void op_Or(CRun* rhPtr);
void op_Xor(CRun* rhPtr);
extern const std::array<OpRoutine, 9> routineTable_Operators;

// The CValue comparisons of the comparison codes 0 to 5: equal, different,
// lower or equal, lower, greater or equal, greater.
using CompareSelector = bool (CValue::*)(const CValue&) const;
extern const std::array<CompareSelector, 6> compareSelectorTable;
