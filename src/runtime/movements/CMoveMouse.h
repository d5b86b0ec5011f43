#pragma once
// The mouse movement: the object jumps to the pointer, held inside a box
// around its start position, and shows a speed and a direction made from the
// jump.
#include <array>
#include <utility>

#include "runtime/movements/CMove.h"

class CMoveMouse : public CMove {
public:
    // (threshold, direction) pairs for a jump to the lower right, scanned in
    // order: the first threshold at most the slope gives the direction.
    static const std::array<std::pair<int, int>, 9> MouseSlopes;
    // The direction of a jump of (dx, dy) pixels, y growing downward.
    static int directionOf(int dx, int dy);

    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void stop() override;
    void start() override;
    void setXPosition(int x) override;
    void setYPosition(int y) override;

    int MM_DXMouse = 0;
    int MM_DYMouse = 0;
    int MM_FXMouse = 0;
    int MM_FYMouse = 0;
    int MM_Stopped = 0;
    int MM_OldSpeed = 0;
};
