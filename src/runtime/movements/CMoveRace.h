#pragma once
// The race car: left and right turn it, up accelerates, down brakes and,
// when allowed, drives it backwards from a standstill; after a bounce it
// backs away against its heading until its speed runs out.
#include <array>

#include "runtime/movements/CMove.h"

class CMoveRace : public CMove {
public:
    static const std::array<int, 4> RaceMasks;
    // Bounces within one back-away after which the car stops.
    static constexpr int MAX_BOUNCES = 12;
    static constexpr int MAX_BACKAWAY_MOVES = 64;

    // An angle setting outside 0..3 is taken as the nearest one.
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void bounce() override;
    void stop() override;
    void start() override;
    void setSpeed(int speed) override;
    void setMaxSpeed(int speed) override;
    void setRotSpeed(int speed) override { MR_RotSpeed = speed; }
    void setDir(int dir) override;
    void setXPosition(int x) override;
    void setYPosition(int y) override;

    int MR_Bounce = 0;
    int MR_BounceMu = 0;
    int MR_Speed = 0;
    int MR_RotSpeed = 0;
    int MR_RotCpt = 0;
    int MR_RotPos = 0;
    int MR_RotMask = -1;
    int MR_OkReverse = 0;
    int MR_OldJoy = 0;
    int MR_LastBounce = -1;
    // Bounces of the back-away under way.
    int MR_BounceCount = 0;

private:
    int timed(int value) const;
    // Turns by rot for every 100 of the rotation counter above 100.
    void turn(int rot);
    bool backAway();
};
