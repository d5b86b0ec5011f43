#pragma once
// The common object actions that place and turn objects and drive their
// movements and animations: set position, X, Y and direction, look at, speed
// and movement control, animation forcing and restoring, swapping positions
// and shooting toward a place. An object without the part an action drives
// (movement, animation, common record) is left as it is.
struct RoutineTables;
struct tagEVT;
class CRun;

void act_SetPosition(tagEVT* evt, CRun* rhPtr);
void act_SetX(tagEVT* evt, CRun* rhPtr);
void act_SetY(tagEVT* evt, CRun* rhPtr);
void act_SetSpeed(tagEVT* evt, CRun* rhPtr);
void act_SetMaxSpeed(tagEVT* evt, CRun* rhPtr);
void act_SetMovementEventFlag(tagEVT* evt, CRun* rhPtr);
void act_Reverse(tagEVT* evt, CRun* rhPtr);
void act_NextMovement(tagEVT* evt, CRun* rhPtr);
void act_PreviousMovement(tagEVT* evt, CRun* rhPtr);
void act_SelectMovement(tagEVT* evt, CRun* rhPtr);
void act_LookAt(tagEVT* evt, CRun* rhPtr);
void act_StopAnimation(tagEVT* evt, CRun* rhPtr);
void act_StartAnimation(tagEVT* evt, CRun* rhPtr);
void act_ForceAnimation(tagEVT* evt, CRun* rhPtr);
void act_ForceDirection(tagEVT* evt, CRun* rhPtr);
void act_ForceAnimSpeed(tagEVT* evt, CRun* rhPtr);
void act_RestoreAnimation(tagEVT* evt, CRun* rhPtr);
void act_RestoreDirection(tagEVT* evt, CRun* rhPtr);
void act_RestoreAnimSpeed(tagEVT* evt, CRun* rhPtr);
void act_SetDirection(tagEVT* evt, CRun* rhPtr);
void act_SwapPosition(tagEVT* evt, CRun* rhPtr);
void act_ShootToward(tagEVT* evt, CRun* rhPtr);
void act_ForceFrame(tagEVT* evt, CRun* rhPtr);
void act_RestoreFrame(tagEVT* evt, CRun* rhPtr);
void act_SetAcceleration(tagEVT* evt, CRun* rhPtr);
void act_SetDeceleration(tagEVT* evt, CRun* rhPtr);
void act_SetRotatingSpeed(tagEVT* evt, CRun* rhPtr);
void act_SetDirections(tagEVT* evt, CRun* rhPtr);
void act_SetGravity(tagEVT* evt, CRun* rhPtr);

// Puts the routines into their slots of the common action table.
void setCommonMotionRoutines(RoutineTables& tables);
