#include "extensions/PhysicsHooks.h"

#include <array>

#include "application/CMoveDef.h"
#include "application/CObjectCommon.h"
#include "application/ObjectKinds.h"
#include "extensions/CExtension.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

namespace {
constexpr int MOVEMENT_EXTENSION = 14;

const std::array<const char16_t*, 9> physicsMovements = {u"box2d8directions", u"box2dspring",       u"box2dspaceship",
                                                         u"box2dstatic",      u"box2dracecar",      u"box2daxial",
                                                         u"box2dplatform",    u"box2dbouncingball", u"box2dbackground"};
}  // namespace

tagRDATABASE* GetBase(CRun* rh) {
    if (rh->rh4Box2DSearched) return static_cast<tagRDATABASE*>(rh->rh4Box2DBase);
    rh->rh4Box2DSearched = true;
    rh->rh4Box2DBase = nullptr;
    for (int n = 0; n < rh->rhMaxObjects; n++) {
        CObject* o = rh->objectAt(n);
        if (o == nullptr || o->hoType < OBJ_EXTENSION || o->hoCommon == nullptr ||
            o->hoCommon->ocIdentifier != PHYSICS_BASE_IDENTIFIER)
            continue;
        // Only a physics base's run object holds a base record.
        auto* host = dynamic_cast<CExtension*>(o);
        auto* base = host != nullptr ? dynamic_cast<CRunBox2DParent*>(host->ext.get()) : nullptr;
        if (base == nullptr) continue;
        rh->rh4Box2DBase = base->m_object;
        break;
    }
    return static_cast<tagRDATABASE*>(rh->rh4Box2DBase);
}

void CreateBodies(CRun* rh) {
    // The engine that would make bodies lies outside the player: without a
    // base there is nothing to make, and no base can exist here.
    GetBase(rh);
}

bool hasPhysicsMovementName(CObject* o) {
    if (o == nullptr || !o->rom || !o->roc || o->roc->rcMovementType != MOVEMENT_EXTENSION) return false;
    const CMoveDefList* list = o->hoCommon != nullptr ? o->hoCommon->ocMovements.get() : nullptr;
    const auto* def = list != nullptr ? dynamic_cast<const CMoveDefExtension*>(list->get(o->rom->rmMvtNum)) : nullptr;
    if (def == nullptr) return false;
    std::u16string name = toLower(def->moduleName);
    for (const char16_t* m : physicsMovements)
        if (name == m) return true;
    return false;
}

// Extension movements are never made here (an object named after a physics
// movement moves as a static one), so no object holds a physics movement or
// a body.
CRunMvtPhysics* GetPhysicMovement(CObject*) { return nullptr; }

CRunMBase* GetMBase(CObject*) { return nullptr; }
