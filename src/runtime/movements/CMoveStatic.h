#pragma once
// The object does not move by itself: it animates and tests its collisions
// after it was placed.
#include "runtime/movements/CMove.h"

class CMoveStatic : public CMove {
public:
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void setXPosition(int x) override;
    void setYPosition(int y) override;
};
