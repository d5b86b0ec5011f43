#pragma once
// The common object actions that drive an object's movement from the
// events: stop, start, bounce, shoot and the path's nodes.
struct RoutineTables;
class CRun;
class CObject;
struct tagEVT;

void act_Stop(tagEVT* evt, CRun* rhPtr);
void act_Start(tagEVT* evt, CRun* rhPtr);
void act_Bounce(tagEVT* evt, CRun* rhPtr);
void act_Shoot(tagEVT* evt, CRun* rhPtr);
void act_BranchNode(tagEVT* evt, CRun* rhPtr);
void act_GotoNode(tagEVT* evt, CRun* rhPtr);

// Puts the routines into their slots of the common tables.
void setMovementRoutines(RoutineTables& tables);
