/*
 * Adapts the engine's movement interface to an extension object: calls are forwarded to it, and
 * this class adds the bookkeeping around them. That bookkeeping is the redraw and collision flags
 * after a change of position or direction, and the test telling whether a stop or bounce answers
 * the object's own collision. initMovement must come first, because it sets hoPtr and gives the
 * extension its data.
 */
#include "runtime/movements/CMoveExtension.h"

#include "application/CMoveDef.h"
#include "application/CRunApp.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

CMoveExtension::CMoveExtension(std::unique_ptr<CRunMvtExtension> mvt) : movement(std::move(mvt)) {}
CMoveExtension::~CMoveExtension() = default;

void CMoveExtension::initMovement(CObject* ho, const CMoveDef* def) {
    hoPtr = ho;
    const auto* m = dynamic_cast<const CMoveDefExtension*>(def);
    static const uint8_t empty = 0;
    // With no data, or a definition of another type, the extension still gets a valid pointer,
    // with a length of zero.
    const uint8_t* bytes = m != nullptr && !m->data.empty() ? m->data.data() : &empty;
    uint64_t length = m != nullptr ? m->data.size() : 0;
    std::unique_ptr<CFile> file = CFile::initWithBytes(bytes, length);
    CRun* rh = ho->hoAdRunHeader;
    // The character mode has to be set before initialize starts reading.
    file->setUnicode(rh != nullptr && rh->rhApp != nullptr && rh->rhApp->bUnicode);
    movement->initialize(*file);
    changed();
}

void CMoveExtension::changed() {
    if (hoPtr->roc) {
        hoPtr->roc->rcChanged = true;
        hoPtr->roc->rcCheckCollides = true;
    }
}

// True while the run's latest collision number is still the one recorded for this movement; a
// later collision of another object makes it false.
bool CMoveExtension::ownCollision() const {
    CRun* rh = hoPtr->hoAdRunHeader;
    return rh != nullptr && rmCollisionCount == rh->rh3CollisionCount;
}

void CMoveExtension::kill() { movement->kill(); }

void CMoveExtension::move() {
    // Here the extension reports whether it moved, and only the redraw flag is set, unlike
    // changed, which also asks for a collision test.
    if (movement->move() && hoPtr->roc) hoPtr->roc->rcChanged = true;
}

void CMoveExtension::stop() { movement->stop(ownCollision()); }
void CMoveExtension::start() { movement->start(); }
void CMoveExtension::bounce() { movement->bounce(ownCollision()); }
void CMoveExtension::reverse() { movement->reverse(); }
void CMoveExtension::setSpeed(int speed) { movement->setSpeed(speed); }
void CMoveExtension::setMaxSpeed(int speed) { movement->setMaxSpeed(speed); }

void CMoveExtension::setXPosition(int x) {
    movement->setXPosition(x);
    changed();
}

void CMoveExtension::setYPosition(int y) {
    movement->setYPosition(y);
    changed();
}

void CMoveExtension::setDir(int dir) {
    movement->setDir(dir);
    changed();
}

void CMoveExtension::setAcc(int acc) {
    // The base class is told as well, so its own acceleration does not fall out of step with the
    // extension's.
    CMove::setAcc(acc);
    movement->setAcc(acc);
}

void CMoveExtension::setDec(int dec) {
    CMove::setDec(dec);
    movement->setDec(dec);
}

void CMoveExtension::setRotSpeed(int speed) { movement->setRotSpeed(speed); }
void CMoveExtension::set8Dirs(int mask) { movement->set8Dirs(mask); }
void CMoveExtension::setGravity(int gravity) { movement->setGravity(gravity); }
int CMoveExtension::getSpeed() { return movement->getSpeed(); }
int CMoveExtension::getDir() { return movement->getDir(); }
int CMoveExtension::getAcc() { return movement->getAcceleration(); }
int CMoveExtension::getDec() { return movement->getDeceleration(); }
int CMoveExtension::getGravity() { return movement->getGravity(); }

double CMoveExtension::callMovement(int action, double param) {
    // actionEntry receives only the action number, so the parameter is stored first. callParam2
    // keeps the value of an earlier call.
    callParam1 = param;
    return movement->actionEntry(action);
}

double CMoveExtension::callMovement2(int action, double param, double param2) {
    callParam1 = param;
    callParam2 = param2;
    return movement->actionEntry(action);
}
