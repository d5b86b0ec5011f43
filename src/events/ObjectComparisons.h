#pragma once
// Common object conditions that compare one property of every selected
// object with an expression: the selection keeps the objects that compare
// true; the answer is whether any stays.
struct tagEVT;
class CRun;

bool cnd_CompareX(tagEVT* evt, CRun* rhPtr);  // -17: getX
bool cnd_CompareY(tagEVT* evt, CRun* rhPtr);  // -16: getY
