#pragma once
// The eight-direction movement: follows the joystick within a mask of
// permitted directions, accelerating while a direction is held and
// decelerating when none is; after a bounce it backs away until its speed
// runs out.
#include <array>
#include <cstdint>

#include "runtime/movements/CMove.h"

class CMoveGeneric : public CMove {
public:
    // Direction of the four joystick bits (1 up, 2 down, 4 left, 8 right);
    // -1 where opposite keys cancel or nothing is held.
    static const std::array<int8_t, 16> JoyDirections;
    // Backward moves tried within one loop at most, whatever the events do.
    static constexpr int MAX_BACK_AWAY_MOVES = 32;

    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void bounce() override;
    void stop() override;
    void start() override;
    void setMaxSpeed(int speed) override;
    void setSpeed(int speed) override;
    void set8Dirs(int mask) override { MG_OkDirs = mask; }
    void setXPosition(int x) override;
    void setYPosition(int y) override;

    int MG_Bounce = 0;
    int MG_OkDirs = 0;
    int MG_BounceMu = 0;
    int MG_Speed = 0;
    int MG_LastBounce = -1;
    int MG_DirMask = 0;

private:
    void backAway();
    bool movementReplaced() const;
};
