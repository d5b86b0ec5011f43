#pragma once
// The common object actions that drive an object's movement from the
// events: stop, start, bounce, shoot and the path's nodes.
struct RoutineTables;
class CRun;
class CObject;
struct tagEVT;
struct eventParam;

void act_Stop(tagEVT* evt, CRun* rhPtr);
void act_Start(tagEVT* evt, CRun* rhPtr);
void act_Bounce(tagEVT* evt, CRun* rhPtr);
void act_Shoot(tagEVT* evt, CRun* rhPtr);
void act_BranchNode(tagEVT* evt, CRun* rhPtr);
void act_GotoNode(tagEVT* evt, CRun* rhPtr);
// Creates the projectile of a shoot parameter at (x, y), heading dir (-1:
// the creation's own), with the bullet movement; selects it for the event's
// next actions and plays the shooter's shooting animation once.
void act_ShootObject(CRun* rhPtr, CObject* shooter, const eventParam* shoot, int x, int y, int dir);

// Puts the routines into their slots of the common tables.
void setMovementRoutines(RoutineTables& tables);
