/*
 * Carries out the movement actions on objects picked by get_ActionObjects: stop, start, bounce,
 * shooting, and the node actions of path movements. An object without the needed movement is
 * passed over. Shooting goes in two steps: act_Shoot checks the parameter and reads the position
 * from it, then act_ShootObject creates the bullet, gives it its movement and selects it for the
 * actions that follow. setMovementRoutines enters the actions in the common table.
 */
#include "events/MovementRoutines.h"

#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/PositionParams.h"
#include "runtime/CLayer.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRSpr.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMoveBullet.h"
#include "runtime/movements/CMovePath.h"

namespace {
constexpr int ANIM_SHOOT = 6;
constexpr int MVTYPE_BULLET = 13;
// The shoot parameter: the position, then the object to create and the
// speed.
constexpr size_t SHOOT_SPEED = 30;
// The speed is a 16-bit word at byte 30, so the data must reach byte 32; with the 4 bytes of
// header the smallest accepted parameter is 36.
constexpr size_t SHOOT_SIZE = 32;
}  // namespace

void act_Stop(tagEVT* evt, CRun* rhPtr) {
    CObject* o = rhPtr->rhEvtProg->get_ActionObjects(evt);
    if (o != nullptr && o->rom) o->rom->movement().stop();
}

void act_Start(tagEVT* evt, CRun* rhPtr) {
    CObject* o = rhPtr->rhEvtProg->get_ActionObjects(evt);
    if (o != nullptr && o->rom) o->rom->movement().start();
}

void act_Bounce(tagEVT* evt, CRun* rhPtr) {
    CObject* o = rhPtr->rhEvtProg->get_ActionObjects(evt);
    if (o != nullptr && o->rom) o->rom->movement().bounce();
}

void act_ShootObject(CRun* rh, CObject* shooter, const eventParam* p, int x, int y, int dir) {
    int layer = shooter->hoLayer;
    int n = rh->f_CreateObject(p->evpW(11), p->evpW(12), x, y, dir, 3, layer, -1);
    // A negative number means nothing was created, so there is no bullet to set up and the
    // shooter's animation does not play.
    if (n < 0) return;
    CObject* bullet = rh->objectAt(n);
    if (bullet == nullptr || !bullet->roc) return;
    // An unset direction keeps the one the creation gave.
    if (dir >= 0) bullet->roc->rcDir = dir & 31;
    if (bullet->rom) {
        // Must come before the cast below, which looks for the bullet movement in rmMovement in
        // order to give it the shooter.
        bullet->rom->initSimple(bullet, MVTYPE_BULLET, false);
        bullet->roc->rcSpeed = p->evpW(SHOOT_SPEED / 2);
        if (auto* mv = dynamic_cast<CMoveBullet*>(bullet->rom->rmMovement.get())) mv->init2(shooter);
    }
    CLayer* l = layer != -1 ? rh->layerAt(layer) : nullptr;
    // A sprite stays visible only if, of these two bits, 0x10 alone is set: 0x10 keeps it, while 0
    // and 0x20010 hide it.
    if (l != nullptr && (bullet->hoOEFlags & OEF_SPRITES) && bullet->ros && (l->dwOptions & 0x20010) != 0x10)
        bullet->ros->obHide();
    rh->rhEvtProg->evt_AddCurrentObject(bullet);
    // The shooting animation is forced for one loop, and only if the shooter has one.
    if ((shooter->hoOEFlags & OEF_ANIMATIONS) && shooter->roa && shooter->roa->anim_Exist(ANIM_SHOOT)) {
        shooter->roa->animation_Force(ANIM_SHOOT);
        shooter->roa->animation_OneLoop();
    }
}

void act_Shoot(tagEVT* evt, CRun* rhPtr) {
    CObject* o = rhPtr->rhEvtProg->get_ActionObjects(evt);
    if (o == nullptr) return;
    eventParam* p = evtParam(evt, 0, isShootParam);
    // The speed lies beyond the position: a shorter parameter (or one of
    // another kind) shoots nothing.
    if (p->evpSize < static_cast<int16_t>(4 + SHOOT_SIZE)) return;
    // A direction still at -1 after the position is read counts as unset in act_ShootObject.
    int x = 0, y = 0, dir = -1;
    // Each shooter shoots once: the parents' repeat is not followed.
    bool repeat = false;
    if (!evt_ReadPositionParam(rhPtr, p, 0x10 | POSOPT_DIRECTION, &x, &y, &dir, &repeat, nullptr)) return;
    act_ShootObject(rhPtr, o, p, x, y, dir);
}

namespace {
// The path movement of an object that has one.
CMovePath* pathOf(CObject* o) {
    // Type and cast are both checked, so the node actions ignore objects that move in another way.
    if (o == nullptr || !o->roc || o->roc->rcMovementType != 5 || !o->rom) return nullptr;
    return dynamic_cast<CMovePath*>(o->rom->rmMovement.get());
}
}  // namespace

void act_BranchNode(tagEVT* evt, CRun* rhPtr) {
    CMovePath* path = pathOf(rhPtr->rhEvtProg->get_ActionObjects(evt));
    if (path == nullptr || evt->evtNParams < 1) return;
    path->mtBranchNode(rhPtr->get_EventExpressionString(evtParam(evt, 0)));
}

void act_GotoNode(tagEVT* evt, CRun* rhPtr) {
    CMovePath* path = pathOf(rhPtr->rhEvtProg->get_ActionObjects(evt));
    if (path == nullptr || evt->evtNParams < 1) return;
    path->mtGotoNode(rhPtr->get_EventExpressionString(evtParam(evt, 0)));
}

void setMovementRoutines(RoutineTables& t) {
    // The index is the action's number. The at call checks it, so a table with fewer than 49
    // entries throws instead of being written past its end.
    t.commonAct.at(4) = act_Stop;
    t.commonAct.at(5) = act_Start;
    t.commonAct.at(9) = act_Bounce;
    t.commonAct.at(29) = act_Shoot;
    t.commonAct.at(46) = act_BranchNode;
    t.commonAct.at(48) = act_GotoNode;
}
