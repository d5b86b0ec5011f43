#pragma once
// The sub-application object's own routines (object type 9): the parent's
// events remote-control the child (frame changes, restart, end, pause,
// visibility, size, global values and strings) and read its state back.
// Objects of another kind named through a qualifier are left alone; without
// a child the actions do nothing and the expressions answer 0 or "".
struct RoutineTables;

// Fills the sub-application slots of the routine tables.
void setSubAppRoutines(RoutineTables& tables);
