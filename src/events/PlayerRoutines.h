#pragma once
// The players (system type -7): each player's score, lives and name, kept by
// the application, and the player's controls. A player number outside 0 to 3
// reads 0 and changes nothing.
#include <cstdint>

struct RoutineTables;

// Fills the players' slots of the routine tables.
void setPlayerRoutines(RoutineTables& tables);
