#pragma once
// Common object conditions that compare one property of every selected
// object with an expression: the selection keeps the objects that compare
// true; the answer is whether any stays. One comparison loop serves them
// all (the X and Y comparisons here, the others in CommonConditions).
#include <cstdint>

struct tagEVT;
struct eventParam;
class CObject;
class CRun;

// Compares with a comparison code: 0 equal, 1 different, 2 lower or equal,
// 3 lower, 4 greater or equal, 5 greater; any other code is false.
bool compareInts(int32_t left, int32_t right, int code);

// A number parameter read once for all objects when it is a lone constant
// (an integer, or a double truncated toward zero and held in the int range),
// else evaluated again for each object, which the expression may name.
class PerObjectNumber {
public:
    PerObjectNumber(CRun* rhPtr, eventParam* param);
    int32_t get(CRun* rhPtr) const;
    bool isConstant() const { return constant; }

private:
    eventParam* param;
    bool constant = false;
    int32_t value = 0;
};

// The comparison loop: keeps the selected objects of the condition's
// object-list value whose property compares true with the first parameter
// (its comparison code and number); an object without the property (the
// reader answers false) is dropped. An event without the parameter is false.
bool compareObjectsLoop(tagEVT* evt, CRun* rhPtr, bool (*property)(const CObject*, int32_t&));

bool cnd_CompareX(tagEVT* evt, CRun* rhPtr);  // -17: getX
bool cnd_CompareY(tagEVT* evt, CRun* rhPtr);  // -16: getY
