#pragma once
// The common object actions that drive an object's movement from the
// events: stop, start and bounce.
struct RoutineTables;

// Puts the routines into their slots of the common tables.
void setMovementRoutines(RoutineTables& tables);
