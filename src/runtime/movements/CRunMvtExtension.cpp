/*
 * Passes an extension's service calls on to the object's current movement, its run header and the
 * frame. setObject has to be called with an object first, since most services go through ho
 * directly. Without a run header, the joystick reads as 0, collisions does nothing and the
 * background counts as free.
 */
#include "runtime/movements/CRunMvtExtension.h"

#include "application/CRunFrame.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMoveExtension.h"

void CRunMvtExtension::setObject(CObject* object) {
    ho = object;
    rh = object != nullptr ? object->hoAdRunHeader : nullptr;
}

int CRunMvtExtension::getDir() { return ho != nullptr && ho->roc ? ho->roc->rcDir : 0; }

int CRunMvtExtension::dirAtStart(int mask) { return ho->rom ? ho->rom->dirAtStart(ho, mask, 32) : 0; }

void CRunMvtExtension::animations(int anim) {
    if (ho->roc) ho->roc->rcAnim = anim;
    if (ho->roa) ho->roa->animate();
}

void CRunMvtExtension::collisions() {
    if (rh == nullptr) return;
    // A new collision number is stamped on the movement before the handlers run. CMoveRace's
    // bounce and stop compare the two numbers to tell whether a collision comes from the object's
    // own move.
    rh->rh3CollisionCount++;
    if (ho->rom) ho->rom->movement().rmCollisionCount = rh->rh3CollisionCount;
    rh->newHandle_Collisions(ho);
}

CApproach CRunMvtExtension::approachObject(int destX, int destY, int originX, int originY, int foot, int plane) {
    // The movement is given window coordinates, so the scroll position is taken off on the way in
    // and added back to the result. With rhWindowX at 100, a destX of 250 is passed as 150, and an
    // answer of 140 comes back as 240.
    int wx = rh != nullptr ? rh->rhWindowX : 0;
    int wy = rh != nullptr ? rh->rhWindowY : 0;
    CApproach a = ho->rom->movement().mpApproachSprite(destX - wx, destY - wy, originX - wx, originY - wy,
                                                       static_cast<int16_t>(foot), static_cast<int16_t>(plane));
    a.x += wx;
    a.y += wy;
    return a;
}

bool CRunMvtExtension::moveIt() {
    return ho->rom->movement().newMake_Move(ho->roc ? ho->roc->rcSpeed : 0, ho->roc ? ho->roc->rcDir : 0);
}

bool CRunMvtExtension::testPosition(int x, int y, int foot, int plane, bool flag) {
    return ho->rom->movement().tst_SpritePosition(x, y, static_cast<int16_t>(foot), static_cast<int16_t>(plane), flag);
}

int CRunMvtExtension::getJoystick() { return rh != nullptr ? rh->rhPlayer : 0; }

bool CRunMvtExtension::colMaskTestRect(int x, int y, int width, int height, int layer, int plane) {
    CRunFrame* frame = rh != nullptr ? rh->rhFrame : nullptr;
    // The frame's test answers true for an obstacle, so it is inverted here.
    return frame == nullptr || !frame->bkdCol_TestRect(x, y, width, height, layer, plane);
}

bool CRunMvtExtension::colMaskTestPoint(int x, int y, int layer, int plane) {
    CRunFrame* frame = rh != nullptr ? rh->rhFrame : nullptr;
    return frame == nullptr || !frame->bkdCol_TestPoint(x, y, layer, plane);
}

namespace {
CMoveExtension* extensionOf(CObject* ho) {
    // The cast gives null when the object is run by another kind of movement, and the parameter
    // getters then answer 0.0.
    return ho != nullptr && ho->rom ? dynamic_cast<CMoveExtension*>(&ho->rom->movement()) : nullptr;
}
}  // namespace

double CRunMvtExtension::getParamDouble() {
    CMoveExtension* m = extensionOf(ho);
    return m != nullptr ? m->callParam1 : 0.0;
}

double CRunMvtExtension::getParam2() {
    CMoveExtension* m = extensionOf(ho);
    return m != nullptr ? m->callParam2 : 0.0;
}
