/*
 * Reads, compares and changes the players' scores, lives and names, and tests their controls, for
 * the conditions, actions and expressions of the event program. The score and lives routines take
 * the player number from evtOi or from the expression token and reach the number through slot; its
 * null makes a condition answer false, an action do nothing and an expression give 0. A score is
 * written here and then announced to the score objects, while a new number of lives is handed to
 * the run header. The control routines use bit words of the run header and not the application.
 */
#include "events/PlayerRoutines.h"

#include <algorithm>
#include <array>

#include "application/CRunApp.h"
#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CExpression.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/RoutineObjects.h"
#include "runtime/CRun.h"

namespace {

// The name routines index playerNames under this bound too, and it must not grow past the four
// entries of slot's array type.
constexpr int NPLAYERS = 4;

// The player's slot, or null when the number names no player: the data file
// is not trusted to keep it in range.
int32_t* slot(std::array<int32_t, 4>* numbers, int player) {
    if (numbers == nullptr || player < 0 || player >= NPLAYERS) return nullptr;
    return &(*numbers)[static_cast<size_t>(player)];
}
// The pointer leads into the application's array, so writing through it changes the stored score.
int32_t* scoreOf(CRun* rhPtr, int player) {
    return rhPtr->rhApp != nullptr ? slot(&rhPtr->rhApp->getScores(), player) : nullptr;
}
int32_t* livesOf(CRun* rhPtr, int player) {
    return rhPtr->rhApp != nullptr ? slot(&rhPtr->rhApp->getLives(), player) : nullptr;
}

bool negated(const tagEVT* evt) { return (evt->evtFlags2 & EVFLAG2_NOT) != 0; }
// Callers check evtNParams first, since this reads parameter 0 unconditionally. The unsigned type
// keeps a mask with bit 0x8000 positive when it widens to int in the comparisons.
uint16_t joystickMask(tagEVT* evt) { return static_cast<uint16_t>(evtParam(evt, 0)->evpW(0)); }

// The player's number is the left operand, held in the run header's shared evaTmp, and the
// parameter's expression is the right one; the parameter also carries the comparison operator. A
// missing number or parameter answers false before anything is evaluated.
bool compareNumber(tagEVT* evt, CRun* rhPtr, const int32_t* number) {
    if (number == nullptr || evt->evtNParams < 1) return false;
    eventParam* p = evtParam(evt, 0);
    rhPtr->evaTmp->forceInt(*number);
    const CValue& other = rhPtr->get_EventExpressionAnyNoCopy(p);
    return evt_CompareValues(*rhPtr->evaTmp, other, evpComparison(p));
}

// -2, -3.
bool cndPlayer_Score(tagEVT* evt, CRun* rhPtr) { return compareNumber(evt, rhPtr, scoreOf(rhPtr, evt->evtOi)); }
bool cndPlayer_Lives(tagEVT* evt, CRun* rhPtr) { return compareNumber(evt, rhPtr, livesOf(rhPtr, evt->evtOi)); }

// -4: raised with the changed bits, or polled as the bits newly pressed.
bool cndPlayer_JoyPressed(tagEVT* evt, CRun* rhPtr, CObject*) {
    CEventProgram* ev = rhPtr->rhEvtProg;
    // The event is raised for one player, named by rhCurOi, so the conditions of the other players
    // fail here.
    if (ev == nullptr || evt->evtNParams < 1 || ev->rhCurOi != evt->evtOi) return false;
    const uint16_t mask = joystickMask(evt);
    // All the asked bits must be present: with mask 0x30, a parameter of 0x10 fails and 0x70
    // passes.
    return (static_cast<uint16_t>(ev->rhCurParam) & mask) == mask;
}
bool cndPlayer_JoyPressed(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 1) return false;
    const uint16_t mask = joystickMask(evt);
    // A bit counts only when set in both words: with mask 0x10, a bit set in rh2NewPlayer but
    // clear in rhPlayer fails.
    return ((rhPtr->rh2NewPlayer & rhPtr->rhPlayer) & mask) == mask;
}
// The number of arguments picks the overload: passing hoPtr reaches the raised form, while the
// two-argument call in cndPlayer_JoyPolled reaches the polled one.
bool cwoPlayer_JoyPressed(tagEVT* evt, CRun* rhPtr, CObject* hoPtr) { return cndPlayer_JoyPressed(evt, rhPtr, hoPtr); }
bool cndPlayer_JoyPolled(tagEVT* evt, CRun* rhPtr) { return cndPlayer_JoyPressed(evt, rhPtr); }

// -5.
bool cndPlayer_NoLives(tagEVT* evt, CRun* rhPtr) {
    const int32_t* lives = livesOf(rhPtr, evt->evtOi);
    // Without a slot there are no lives to test, so the answer is false rather than "none left".
    return lives != nullptr && *lives == 0;
}
bool cwoPlayer_NoLives(tagEVT* evt, CRun* rhPtr, CObject*) { return cndPlayer_NoLives(evt, rhPtr); }

// -6.
bool cndPlayer_Joystick(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 1) return false;
    const uint16_t mask = joystickMask(evt);
    // With mask 0x30 and 0x10 held the test is false, and NOT makes it true; a missing parameter
    // is false either way.
    return ((rhPtr->rhPlayer & mask) == mask) != negated(evt);
}
bool cwoPlayer_Joystick(tagEVT* evt, CRun* rhPtr, CObject*) { return cndPlayer_Joystick(evt, rhPtr); }

bool cwoPlayer_Score(tagEVT* evt, CRun* rhPtr, CObject*) { return cndPlayer_Score(evt, rhPtr); }
bool cwoPlayer_Lives(tagEVT* evt, CRun* rhPtr, CObject*) { return cndPlayer_Lives(evt, rhPtr); }

// A missing parameter counts as 0, so a set action then stores 0.
int32_t actionValue(tagEVT* evt, CRun* rhPtr) {
    return evt->evtNParams >= 1 ? rhPtr->get_EventExpressionInt(evtParam(evt, 0)) : 0;
}

// Wrapping arithmetic, as the numbers are plain 32-bit integers.
int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t lowerNotBelowZero(int32_t a, int32_t b) {
    // The 64-bit difference cannot overflow, and the result is held between 0 and INT32_MAX: 5 - 8
    // gives 0, and 2000000000 - (-2000000000) gives INT32_MAX.
    const int64_t r = static_cast<int64_t>(a) - b;
    return r > 0 ? static_cast<int32_t>(std::min<int64_t>(r, INT32_MAX)) : 0;
}

// The change function gets the old score first and the parameter second. The parameter is
// evaluated before the slot is looked up, so that happens even when the player number names
// nobody.
void setScore(tagEVT* evt, CRun* rhPtr, int32_t (*change)(int32_t, int32_t)) {
    const int32_t value = actionValue(evt, rhPtr);
    int32_t* score = scoreOf(rhPtr, evt->evtOi);
    if (score == nullptr) return;
    *score = change(*score, value);
    rhPtr->update_PlayerObjects(evt->evtOi, OBJ_SCORE, *score);
}

void setLives(tagEVT* evt, CRun* rhPtr, int32_t (*change)(int32_t, int32_t)) {
    const int32_t value = actionValue(evt, rhPtr);
    int32_t* lives = livesOf(rhPtr, evt->evtOi);
    if (lives == nullptr) return;
    // The slot still holds the old number at this call; the new one is only passed on.
    rhPtr->actPla_FinishLives(evt->evtOi, change(*lives, value));
}

int32_t replace(int32_t, int32_t v) { return v; }

void actPlayer_SetScore(tagEVT* evt, CRun* rhPtr) { setScore(evt, rhPtr, replace); }
void actPlayer_AddScore(tagEVT* evt, CRun* rhPtr) { setScore(evt, rhPtr, wrapAdd); }
void actPlayer_SubScore(tagEVT* evt, CRun* rhPtr) { setScore(evt, rhPtr, lowerNotBelowZero); }
void actPlayer_SetLives(tagEVT* evt, CRun* rhPtr) { setLives(evt, rhPtr, replace); }
void actPlayer_AddLives(tagEVT* evt, CRun* rhPtr) { setLives(evt, rhPtr, wrapAdd); }
void actPlayer_SubLives(tagEVT* evt, CRun* rhPtr) { setLives(evt, rhPtr, lowerNotBelowZero); }
// evtOi is not looked at: the mask is one field of the run header, and the restoring action sets
// its low eight bits whatever it held before.
void actPlayer_IgnoreControls(tagEVT*, CRun* rhPtr) { rhPtr->rh2InputMask = 0; }
void actPlayer_RestoreControls(tagEVT*, CRun* rhPtr) { rhPtr->rh2InputMask = 255; }

void actPlayer_SetName(tagEVT* evt, CRun* rhPtr) {
    if (evt->evtNParams < 1) return;
    const std::u16string& name = rhPtr->get_EventExpressionString(evtParam(evt, 0));
    // playerNames is indexed directly and not through slot, so the range is tested again here.
    if (rhPtr->rhApp == nullptr || evt->evtOi < 0 || evt->evtOi >= NPLAYERS) return;
    rhPtr->rhApp->playerNames[static_cast<size_t>(evt->evtOi)] = name;
}

// Valid only while rh4ExpToken is still at the routine's own token; the player expressions take no
// argument and do not move it.
int tokenPlayer(CRun* rhPtr) { return rhPtr->rh4ExpToken->expOi(); }

void expPlayer_Score(CRun* rhPtr) {
    const int32_t* score = scoreOf(rhPtr, tokenPlayer(rhPtr));
    result(rhPtr).forceInt(score != nullptr ? *score : 0);
}
void expPlayer_Lives(CRun* rhPtr) {
    const int32_t* lives = livesOf(rhPtr, tokenPlayer(rhPtr));
    result(rhPtr).forceInt(lives != nullptr ? *lives : 0);
}
void expPlayer_Name(CRun* rhPtr) {
    const int player = tokenPlayer(rhPtr);
    if (rhPtr->rhApp == nullptr || player < 0 || player >= NPLAYERS) {
        result(rhPtr).forceString(u"");
        return;
    }
    result(rhPtr).forceString(rhPtr->rhApp->playerNames[static_cast<size_t>(player)]);
}

}  // namespace

void setPlayerRoutines(RoutineTables& t) {
    // Conditions -2 to -6 sit at 1 to 5.
    t.playersCnd.at(1) = cndPlayer_Score;
    t.playersCwo.at(1) = cwoPlayer_Score;
    t.playersCnd.at(2) = cndPlayer_Lives;
    t.playersCwo.at(2) = cwoPlayer_Lives;
    // The two tables differ here: this entry polls the controls, while its partner checks the bits
    // of the raised event.
    t.playersCnd.at(3) = cndPlayer_JoyPolled;
    t.playersCwo.at(3) = cwoPlayer_JoyPressed;
    t.playersCnd.at(4) = cndPlayer_NoLives;
    t.playersCwo.at(4) = cwoPlayer_NoLives;
    t.playersCnd.at(5) = cndPlayer_Joystick;
    t.playersCwo.at(5) = cwoPlayer_Joystick;

    // Action numbers are used as indexes directly; 8 and 9 are not filled here.
    t.playersAct.at(0) = actPlayer_SetScore;
    t.playersAct.at(1) = actPlayer_SetLives;
    t.playersAct.at(2) = actPlayer_IgnoreControls;
    t.playersAct.at(3) = actPlayer_RestoreControls;
    t.playersAct.at(4) = actPlayer_AddScore;
    t.playersAct.at(5) = actPlayer_AddLives;
    t.playersAct.at(6) = actPlayer_SubScore;
    t.playersAct.at(7) = actPlayer_SubLives;
    t.playersAct.at(10) = actPlayer_SetName;

    t.playersExp.at(0) = expPlayer_Score;
    t.playersExp.at(1) = expPlayer_Lives;
    t.playersExp.at(4) = expPlayer_Name;
}
