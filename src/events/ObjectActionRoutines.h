#pragma once
// The routines of the objects on position, direction, movement, animation,
// shooting, fonts, display order, layers and extension movements; the active
// object's own routines; and the common object expressions.
struct RoutineTables;

// Puts them all into their slots.
void setObjectActionRoutines(RoutineTables& tables);
