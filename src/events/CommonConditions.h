#pragma once
// The common object conditions on values and states: animations, movement
// states, facing, flags, fixed values, alterable values and strings,
// visibility and path nodes. Each filters the selection of its object-list
// value and answers whether an object remains; the triggered forms of the
// comparisons are the polled ones.
//
// An object that lacks the part a condition reads (animations, movement,
// display, alterable data) fails it, whatever the NOT flag says.
#include <cstdint>

struct RoutineTables;
struct eventParam;
class CRun;

// A number parameter read once for all objects when it is a lone constant
// (an integer, or a double truncated toward zero), else evaluated again for
// each object, which the expression may name.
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

// Puts the routines into their slots of the common condition tables.
void setCommonConditionRoutines(RoutineTables& tables);
