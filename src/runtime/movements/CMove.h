#pragma once
// The movement base: fixed-point stepping along 32 directions with the
// collision handling after each sub-step, the position tests and approaches
// after a collision, and the operations the events send to any movement.
#include <array>
#include <cstdint>

#include "services/PoolAllocated.h"

class CObject;
class CMoveDef;

// Result of the dichotomic approach. The point is held in full so that
// positions beyond 16 bits are not cut.
struct CApproach {
    bool isFound = false;
    int32_t x = 0;
    int32_t y = 0;
};

class CMove : public PoolAllocated<CMove> {
public:
    static const std::array<int, 32> Cosinus32;
    static const std::array<int, 32> Sinus32;
    static const std::array<int16_t, 101> Accelerators;
    // For each octant, nine (dx, dy) offsets ended by (0, 0).
    static const std::array<std::array<std::array<int8_t, 2>, 9>, 8> ApproachOffsets;

    virtual ~CMove() = default;

    virtual void kill() {}
    // One move at speed and direction; true when the movement was replaced
    // or changed by the collision events.
    bool newMake_Move(int speed, int dir);
    void moveAtStart(const CMoveDef* def);
    static int getAccelerator(int setting);
    void mv_Approach(bool flag);
    void mb_Approach(bool flag);
    bool tst_SpritePosition(int x, int y, int16_t foot, int16_t plane, bool flag);
    bool tst_Position(int x, int y, bool flag);
    CApproach mpApproachSprite(int destX, int destY, int maxX, int maxY, int16_t foot, int16_t plane);
    CApproach mbApproachSprite(int destX, int destY, int maxX, int maxY, bool flag);
    virtual void setAcc(int acc);
    virtual void setDec(int dec);
    virtual void setRotSpeed(int speed) {}
    virtual void set8Dirs(int mask) {}
    virtual void setGravity(int gravity) {}
    virtual int getSpeed();
    virtual int getDir();
    virtual int getAcc() { return rmAcc; }
    virtual int getDec() { return rmDec; }
    virtual int getGravity() { return 0; }
    virtual void initMovement(CObject* ho, const CMoveDef* def) {}
    virtual void move() {}
    virtual void stop() {}
    virtual void start() {}
    virtual void bounce() {}
    virtual void reverse() {}
    virtual void setXPosition(int x) {}
    virtual void setYPosition(int y) {}
    virtual void setSpeed(int speed) {}
    virtual void setMaxSpeed(int speed) {}
    virtual void setDir(int dir) {}
    static int getDeltaX(int speed, int dir);
    static int getDeltaY(int speed, int dir);

    CObject* hoPtr = nullptr;
    int rmAcc = 0;
    int rmDec = 0;
    int16_t rmCollisionCount = 0;
    int rmStopSpeed = 0;
    int rmAccValue = 0;
    int rmDecValue = 0;
    uint8_t rmOpt = 0;

protected:
    // Shared pattern of the position setters.
    void storeXPosition(int x, bool checkCollides);
    void storeYPosition(int y, bool checkCollides);
    void restoreOldPosition();
    void approachByOffsets(bool flag, bool restore);
    void approachPlayArea();
    bool runCollisions();
};

// Stands in for a movement of a type the manager does not know: does
// nothing and answers 0.
class CMoveNone : public CMove {
public:
    int getSpeed() override { return 0; }
    int getDir() override { return 0; }
    int getAcc() override { return 0; }
    int getDec() override { return 0; }
    void setAcc(int) override {}
    void setDec(int) override {}
};
