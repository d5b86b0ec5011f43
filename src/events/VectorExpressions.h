#pragma once
// Distances and angles between points and from an object, clamping into a
// range and random numbers in a range. Every argument is evaluated, even
// when the object of the common forms is missing (they then answer 0).
class CRun;

// System expressions -1/62 to -1/65.
void exp_Distance(CRun* rhPtr);
void exp_Angle(CRun* rhPtr);
void exp_Range(CRun* rhPtr);
void exp_RandomRange(CRun* rhPtr);
// Common expressions 32 and 33: from the token's object to a point.
void exp_ObjectDistance(CRun* rhPtr);
void exp_ObjectAngle(CRun* rhPtr);
