#pragma once
// The movement manager of an object with option flag 0x10 (rom).
// What the frame runtime calls on it: set-up of the first movement at
// creation, the position setters and kill. The movements fill it in.
#include <cstdint>

class CObject;
class CObjectCommon;
struct CCreateObjectInfo;

class CRMvt {
public:
    void init() {}
    // Sets up movement number index of the definition (forcedType -1: the
    // definition's own type).
    void initMovement(int index, CObject* hoPtr, CObjectCommon* oc, CCreateObjectInfo* cob, int forcedType);
    void kill(bool fast) {}
    // One loop of the current movement. Until the movements exist, an object
    // stands still and animates, or, after initSimple with the disappearing
    // type (11), plays its disappearing animation and then goes.
    void move();
    // Replaces the movement by a simple one of the type.
    void initSimple(CObject* ho, int type, bool flag);
    int getDir() const;
    // The current movement's position setters (frame coordinates already
    // converted to the layer's).
    void setXPosition(int x);
    void setYPosition(int y);

    CObject* hoPtr = nullptr;
    // Sides across which the object wraps, from its object info.
    uint8_t rmWrapping = 0;
};
