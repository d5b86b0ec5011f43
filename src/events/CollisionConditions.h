#pragma once
// The common object conditions on collisions with objects and backdrops, the
// play area, the window, zones, the number of objects and the random pick.
// The triggered collision forms keep a no-repeat memory in the objects so
// that a lasting contact is reported once.
#include <cstdint>

struct RoutineTables;
class CEventProgram;
class CObject;

// Whether a contact key is new for the object: reported neither in this
// frame loop nor in the previous one. Records it for this loop either way.
bool cnd_IsNewCollision(int32_t key, CObject* object);

// Puts the routines into their slots of the common tables.
void setCollisionRoutines(RoutineTables& tables);
