#pragma once
// The side-view player movement: walks left and right with acceleration,
// falls with gravity, jumps, climbs ladders, crouches, lands on obstacles
// and platforms, and rides on the object it stands on. Its state chooses the
// animation.
#include <array>
#include <cstdint>
#include <vector>

#include "runtime/movements/CMove.h"

class CMovePlatform : public CMove {
public:
    enum : int {
        MPTYPE_WALK = 0,
        MPTYPE_CLIMB = 1,
        MPTYPE_JUMP = 2,
        MPTYPE_FALL = 3,
        MPTYPE_CROUCH = 4,
        MPTYPE_UNCROUCH = 5,
    };
    // Animation of each state from 1 (climbing) to 5 (standing up).
    static const std::array<int, 5> PlatformAnims;
    // check_Ladder's answer when there is no ladder.
    static constexpr int NO_LADDER = -2147483647 - 1;

    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void mpStopIt();
    void stop() override;
    void bounce() override { stop(); }
    void setXPosition(int x) override;
    void setYPosition(int y) override;
    void setSpeed(int speed) override;
    void setMaxSpeed(int speed) override;
    void setGravity(int gravity) override;
    int getGravity() override { return MP_Gravity; }
    void setDir(int dir) override;
    void calcMBFoot();
    // The top of the ladder at (x, y) of the layer, or NO_LADDER.
    int check_Ladder(int layer, int x, int y) const;
    // Raises the background collision of the object where it stands.
    void mpHandle_Background();

    int MP_Type = MPTYPE_WALK;
    int MP_Bounce = 0;
    int MP_BounceMu = 0;
    int MP_XSpeed = 0;
    int MP_Gravity = 0;
    int MP_Jump = 0;
    int MP_YSpeed = 0;
    int MP_XMB = 0;
    int MP_YMB = 0;
    int MP_HTFOOT = 0;
    int MP_JumpControl = 0;
    int MP_JumpStopped = 0;
    int MP_PreviousDir = 0;
    // The object stood on, named by slot and creation id (-1: none), so a
    // new object in a freed slot is never taken for it.
    int MP_ObjectUnder = -1;
    int16_t MP_ObjectUnderId = 0;
    int MP_XObjectUnder = 0;
    int MP_YObjectUnder = 0;
    bool MP_NoJump = false;

private:
    // The objects met under the feet, kept between loops so that standing
    // on an object allocates nothing.
    std::vector<CObject*> objectsMet;

    bool ladderAtFoot(int dy) const;
    void objectUnder();
    void takePoint(const CApproach& ap);
    void restoreAfterHit();
};
