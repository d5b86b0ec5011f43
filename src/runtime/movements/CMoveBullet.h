#pragma once
// The bullet of a shoot action: hidden and without collisions while the
// shooter plays its shooting animation, then a straight flight; destroyed
// once it lies more than 64 pixels beyond the frame.
#include "runtime/movements/CMove.h"

class CMoveBullet : public CMove {
public:
    static constexpr int MARGIN = 64;

    void initMovement(CObject* ho, const CMoveDef* def) override;
    // Takes the shooter; the speed limits follow the bullet's speed.
    void init2(CObject* shooter);
    void move() override;
    void startBullet();
    void kill() override;
    void setXPosition(int x) override;
    void setYPosition(int y) override;

    // Counted in the run's rhWaitingBullets while true.
    bool MBul_Wait = false;
    // Only while waiting: the run starts the bullet before the shooter goes.
    CObject* MBul_ShootObject = nullptr;

private:
    void stopWaiting();
};
