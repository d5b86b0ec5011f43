#pragma once
// Fast loops and for-each loops: the system routines that start, stop and
// index named fast loops, and the common object routines that collect
// objects under a loop name and run the on-each groups for each of them once
// the action list ends.
//
// A missing name, a zero count or a loop number that names no loop does
// nothing (or answers 0). A negative count loops until a stop action in the
// iterations stops it. Loops started inside one another deeper than
// MAX_LOOP_NESTING are refused (logged once), so a loop that starts itself
// without end cannot exhaust the stack.
#include <cstdint>
#include <string>

struct tagEVT;
class CRun;
class CObject;
class CLoop;

constexpr int MAX_LOOP_NESTING = 200;

// The names of loops and for-each records compare without regard to case.
bool sameLoopName(const std::u16string& a, const std::u16string& b);

// Runs the iterations of a loop: count times, or until stopped when count
// is negative. pairs: the groups of an on-loop entry ((group offset, OR
// flag) pairs ended by -1), or null to raise the global on-loop event.
void runFastLoop(CRun* rhPtr, CLoop* loop, int32_t count, const int32_t* pairs);

// Adds an object to the for-each record of a name and object-info handle,
// making the record (and asking for the run at the end of the action list)
// when it is new.
void evt_AddForEachObject(const std::u16string& name, CObject* object, int16_t oi, CRun* rhPtr);

// -1/-16 on loop (triggered form).
bool cnd_OnLoop(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);
// -1/14 start loop, -1/15 stop loop, -1/16 set loop index.
void act_StartLoop(tagEVT* evt, CRun* rhPtr);
void act_StopLoop(tagEVT* evt, CRun* rhPtr);
void act_SetLoopIndex(tagEVT* evt, CRun* rhPtr);
// -1/46 loop index, -1/66 its form with the loop number in the data.
void exp_LoopIndex(CRun* rhPtr);
void exp_LoopIndexNumber(CRun* rhPtr);

// Common -41 on each one, common actions 76 and 77, common expression 34.
bool cnd_OnEachOne(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);
bool cnd_OnEachOne(tagEVT* evt, CRun* rhPtr);
void act_ForEach(tagEVT* evt, CRun* rhPtr);
void act_ForEachPair(tagEVT* evt, CRun* rhPtr);
void exp_ForEachIndex(CRun* rhPtr);
