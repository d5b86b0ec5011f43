#pragma once
// The movement manager of an object with option flag 0x10 (rom): creates the
// object's movement from its definition list, switches between them and runs
// the current one once per loop.
#include <cstdint>
#include <memory>

#include "runtime/movements/CMove.h"
#include "services/PoolAllocated.h"

class CObject;
class CObjectCommon;
class CMoveDef;
struct CCreateObjectInfo;

class CRMvt : public PoolAllocated<CRMvt> {
public:
    CRMvt();
    ~CRMvt();
    void init();
    // Sets up movement number index of the definition (forcedType -1: the
    // definition's own type).
    void initMovement(int index, CObject* hoPtr, CObjectCommon* oc, CCreateObjectInfo* cob, int forcedType);
    // No extension movement exists: always null.
    CMove* loadMvtExtension(CObject* ho, const CMoveDef* def) { return nullptr; }
    // Replaces the movement by a simple one of the type (11 disappear).
    void initSimple(CObject* ho, int type, bool flag);
    void kill(bool fast);
    // One loop of the current movement; then the replaced one is released.
    void move();
    void nextMovement(CObject* ho);
    void previousMovement(CObject* ho);
    void selectMovement(CObject* ho, int n);
    int dirAtStart(CObject* ho, int32_t dirAtStart, int dir);
    // The current movement; a do-nothing movement stands in when the object
    // has none, so callers never send to nothing.
    CMove& movement() { return rmMovement ? *rmMovement : none; }

    int getDir();
    // The current movement's position setters (frame coordinates already
    // converted to the layer's).
    void setXPosition(int x);
    void setYPosition(int y);

    CObject* hoPtr = nullptr;
    int rmMvtNum = 0;
    std::unique_ptr<CMove> rmMovement;
    std::unique_ptr<CMove> rmMovementBackup;
    // Sides across which the object wraps, from its object info.
    uint8_t rmWrapping = 0;
    bool rmMoveFlag = false;
    int rmReverse = 0;
    bool rmBouncing = false;
    uint16_t rmEventFlags = 0;

private:
    void keepBackup();
    void switchTo(CObject* ho, int n);
    CMoveNone none;
};
