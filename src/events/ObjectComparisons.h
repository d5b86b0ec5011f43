#pragma once
// Common object conditions that compare one property of every selected
// object with an expression: the selection keeps the objects that compare
// true; the answer is whether any stays.
#include <cstdint>

struct tagEVT;
class CRun;

// Compares with a comparison code: 0 equal, 1 different, 2 lower or equal,
// 3 lower, 4 greater or equal, 5 greater; any other code is false.
bool compareInts(int32_t left, int32_t right, int code);

bool cnd_CompareX(tagEVT* evt, CRun* rhPtr);  // -17: getX
bool cnd_CompareY(tagEVT* evt, CRun* rhPtr);  // -16: getY
