#pragma once
// The common routines that pass numbered requests to a movement supplied by
// an extension. No such movement exists in this player (an object whose
// definition names one moves as a static object), so no object has the
// movement base they need: the actions change nothing and evaluate no
// parameter, and the expressions answer 0 (integer, or double for 38).
struct RoutineTables;
struct tagEVT;
class CRun;

void act_ExtensionMovementRequest(tagEVT* evt, CRun* rhPtr);
void exp_ExtensionMovementInt(CRun* rhPtr);
void exp_ExtensionMovementDouble(CRun* rhPtr);

// Puts the routines into their slots of the common tables.
void setMvtExtensionRoutines(RoutineTables& tables);
