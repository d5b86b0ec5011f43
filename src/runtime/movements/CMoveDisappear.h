#pragma once
// Plays the disappearing animation, then destroys the object.
#include "runtime/movements/CMove.h"

class CMoveDisappear : public CMove {
public:
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void move() override;
    void setXPosition(int x) override;
    void setYPosition(int y) override;
};
