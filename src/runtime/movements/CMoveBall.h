#pragma once
// The ball: straight lines at a constant or decelerating speed; a bounce
// picks the rebound from the blocked corners around the object, searches a
// free direction near it, may deviate at random and breaks endless
// horizontal or vertical bouncing.
#include <array>
#include <cstdint>

#include "runtime/movements/CMove.h"

class CMoveBall : public CMove {
public:
    static const std::array<int, 3> BallMasks;
    static const std::array<int, 6> BallSearchSteps;
    static const std::array<int, 6> BallSecurityTurns;
    // Row: blocked corners (1 top-left, 2 top-right, 4 bottom-right,
    // 8 bottom-left); column: the current direction.
    static const std::array<std::array<int16_t, 32>, 16> BallRebounds;

    // An angle setting outside 0..2 is taken as the nearest one.
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void stop() override;
    void start() override;
    void bounce() override;
    // True when the object could stand one 2048-unit sub-step ahead.
    bool mvb_Test(int dir);
    void setSpeed(int speed) override;
    void setMaxSpeed(int speed) override;
    void reverse() override;
    void setXPosition(int x) override;
    void setYPosition(int y) override;

    int MB_StartDir = 0;
    int MB_Angles = 0;
    int MB_Securite = 0;
    int MB_SecuCpt = 0;
    int MB_Bounce = 0;
    int MB_Speed = 0;
    int MB_MaskBounce = -1;
    int MB_LastBounce = -1;
    bool MB_Blocked = false;
};
