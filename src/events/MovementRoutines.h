#pragma once
// The common object routines that drive an object's movement from the
// events: stop, start and bounce, and the backdrop collision that answers
// them.
struct RoutineTables;

// Puts the routines into their slots of the common tables.
void setMovementRoutines(RoutineTables& tables);
