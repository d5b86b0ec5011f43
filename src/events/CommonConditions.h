#pragma once
// The common object conditions on values and states: animations, movement
// states, facing, flags, fixed values, alterable values and strings,
// visibility and path nodes. Each filters the selection of its object-list
// value and answers whether an object remains; the triggered forms of the
// comparisons are the polled ones.
//
// An object that lacks the part a condition reads (animations, movement,
// display, alterable data) fails it, whatever the NOT flag says.
struct RoutineTables;

// Puts the routines into their slots of the common condition tables.
void setCommonConditionRoutines(RoutineTables& tables);
