// The physics lookups: nothing in the player is a physics base or has a
// physics movement, whatever identifiers and names a data file gives.
#include "extensions/PhysicsHooks.h"

#include <gtest/gtest.h>

#include <memory>

#include "application/CMoveDef.h"
#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "extensions/CExtension.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

namespace extensions_PhysicsHooks_test {

namespace {

// Any run object but a physics base.
struct Plain : CRunExtension {};

// The object matches a base in its identifier alone: hoCommon points to an oc holding
// PHYSICS_BASE_IDENTIFIER, while its ext is a Plain. A lookup that went by the identifier would
// return this object.
TEST(PhysicsHooks, AnIdentifierAloneMakesNoBase) {
    CRunApp app;
    CRun run{&app};
    CObjectCommon oc;
    oc.ocIdentifier = PHYSICS_BASE_IDENTIFIER;
    auto e = std::make_unique<CExtension>();
    e->ext = std::make_unique<Plain>();
    e->hoType = 32;
    e->hoCommon = &oc;
    run.rhObjectList.push_back(std::move(e));
    // Filling the list directly updates no count, so both are set by hand to agree with the one
    // object in it.
    run.rhMaxObjects = 1;
    run.rhNObjects = 1;
    EXPECT_EQ(GetBase(&run), nullptr) << "a built-in extension given the base identifier is not called as a base";
    // A search that finds nothing is still recorded as done, and CreateBodies after it leaves the
    // base null.
    EXPECT_TRUE(run.rh4Box2DSearched);
    CreateBodies(&run);
    EXPECT_EQ(run.rh4Box2DBase, nullptr);
}

// The first three names count as physics names whatever their case, and "mymovement" does not.
// Even for a matching name both lookups give null, because rom is a plain CRMvt.
TEST(PhysicsHooks, PhysicsMovementNamesInAnyCaseHoldNoPhysicsMovement) {
    for (const char16_t* name : {u"box2dplatform", u"Box2DPlatform", u"BOX2DBACKGROUND", u"mymovement"}) {
        CObjectCommon oc;
        oc.ocMovements = std::make_unique<CMoveDefList>();
        auto def = std::make_unique<CMoveDefExtension>();
        def->moduleName = name;
        oc.ocMovements->moveList.push_back(std::move(def));
        oc.ocMovements->nMovements = 1;
        CObject o;
        o.hoCommon = &oc;
        o.roc = std::make_unique<CRCom>();
        o.roc->rcMovementType = 14;
        o.rom = std::make_unique<CRMvt>();
        EXPECT_EQ(hasPhysicsMovementName(&o), std::u16string(name) != u"mymovement");
        EXPECT_EQ(GetPhysicMovement(&o), nullptr);
        EXPECT_EQ(GetMBase(&o), nullptr);
        // The definition keeps its name here, so the changed type alone turns the answer to false.
        o.roc->rcMovementType = 2;
        EXPECT_FALSE(hasPhysicsMovementName(&o)) << "only an extension movement is named";
    }
}

}  // namespace

}  // namespace extensions_PhysicsHooks_test
