#pragma once
// The sound object (system type -2): conditions, actions and expressions
// forwarded to the application's sound mixer. Channels are 1 to 32 in the
// events and 0 to 31 in the mixer; without a mixer conditions are false,
// actions do nothing and expressions give 0.
struct RoutineTables;

// Fills the sound slots of the routine tables.
void setSoundRoutines(RoutineTables& tables);
