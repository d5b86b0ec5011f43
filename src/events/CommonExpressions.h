#pragma once
// The common object expressions: position, box edges, movement, animation,
// the fixed value, alterable flags, values and strings, object counts,
// ink-effect coefficients, the action point and the object's name. Without
// an object, or without the part an expression reads, the answer is the
// default of its kind (integer 0, double 0.0 or the empty string). A value
// or string number outside the object's values or strings, or a token too
// short to hold its number, answers that default too.
struct RoutineTables;
class CRun;

void exp_GetY(CRun* rhPtr);
void exp_GetAnimFrame(CRun* rhPtr);
void exp_GetSpeed(CRun* rhPtr);
void exp_GetAcceleration(CRun* rhPtr);
void exp_GetDeceleration(CRun* rhPtr);
void exp_GetDirection(CRun* rhPtr);
void exp_GetLeft(CRun* rhPtr);
void exp_GetRight(CRun* rhPtr);
void exp_GetTop(CRun* rhPtr);
void exp_GetBottom(CRun* rhPtr);
void exp_GetX(CRun* rhPtr);
void exp_GetFixedValue(CRun* rhPtr);
void exp_GetFlag(CRun* rhPtr);
void exp_GetAnimNumber(CRun* rhPtr);
void exp_CountObjects(CRun* rhPtr);
void exp_GetAltValue(CRun* rhPtr);
void exp_GetSemiTransparency(CRun* rhPtr);
void exp_GetMovementNumber(CRun* rhPtr);
void exp_GetAltString(CRun* rhPtr);
void exp_GetGravity(CRun* rhPtr);
void exp_GetActionPointX(CRun* rhPtr);
void exp_GetActionPointY(CRun* rhPtr);
void exp_GetAlphaCoef(CRun* rhPtr);
void exp_GetRGBCoef(CRun* rhPtr);
void exp_AlwaysZero(CRun* rhPtr);
void exp_GetAltValueByNumber(CRun* rhPtr);
void exp_GetAltStringByNumber(CRun* rhPtr);
void exp_GetWidth(CRun* rhPtr);
void exp_GetHeight(CRun* rhPtr);
void exp_PhysicsQuery42(CRun* rhPtr);
void exp_PhysicsQuery43(CRun* rhPtr);
void exp_GetObjectName(CRun* rhPtr);

// Puts the routines into their slots of the common expression table.
void setCommonExpressionRoutines(RoutineTables& tables);
