#pragma once
// The lookups through which the frame reaches a physics engine supplied by
// extensions. No such extension is built into the player: every lookup
// answers null and every caller takes its path without physics. A data file
// that gives another extension a physics identifier is never called through
// a physics class: the run object's class is checked, not the identifier.
#include <cstdint>

#include "extensions/CRunExtension.h"

class CObject;
class CRun;

constexpr int32_t PHYSICS_BASE_IDENTIFIER = 0x42324547;

// The base record of a physics engine; outside the player.
struct tagRDATABASE;
// A physics movement and a body record; outside the player.
class CRunMvtPhysics;
class CRunMBase;

// The run object of a physics base: never created here.
class CRunBox2DParent : public CRunExtension {
public:
    int handleRunObject() override { return 0; }
    tagRDATABASE* m_object = nullptr;
};

// The frame's physics base, searched once per frame.
tagRDATABASE* GetBase(CRun* rh);
// Creates the frame's bodies; nothing without a base.
void CreateBodies(CRun* rh);
// Whether the object's movement names one of the physics movements.
bool hasPhysicsMovementName(CObject* object);
CRunMvtPhysics* GetPhysicMovement(CObject* object);
CRunMBase* GetMBase(CObject* object);
