/*
 * Declares the adapter that owns one extension object for its whole life and passes the movement
 * calls on to it, with two fields carrying the parameters of custom actions.
 */
#pragma once
// A movement supplied by an extension: every operation goes to its
// movement-extension object.
#include <memory>

#include "runtime/movements/CMove.h"
#include "runtime/movements/CRunMvtExtension.h"

class CMoveExtension : public CMove {
public:
    explicit CMoveExtension(std::unique_ptr<CRunMvtExtension> mvt);
    ~CMoveExtension() override;

    // Hands the definition's private data to the extension in the
    // application's character mode.
    void initMovement(CObject* ho, const CMoveDef* def) override;
    void kill() override;
    void move() override;
    void stop() override;
    void start() override;
    void bounce() override;
    void reverse() override;
    void setSpeed(int speed) override;
    void setMaxSpeed(int speed) override;
    void setXPosition(int x) override;
    void setYPosition(int y) override;
    void setDir(int dir) override;
    void setAcc(int acc) override;
    void setDec(int dec) override;
    void setRotSpeed(int speed) override;
    void set8Dirs(int mask) override;
    void setGravity(int gravity) override;
    int getSpeed() override;
    int getDir() override;
    int getAcc() override;
    int getDec() override;
    int getGravity() override;
    double callMovement(int action, double param);
    double callMovement2(int action, double param, double param2);

    // Owned here and used without a null check by the forwarding methods, so the constructor must
    // be given a real object.
    std::unique_ptr<CRunMvtExtension> movement;
    // Parameters of the latest callMovement or callMovement2; they stay set after the call
    // returns.
    double callParam1 = 0;
    double callParam2 = 0;

private:
    bool ownCollision() const;
    // Asks for both a redraw and a collision test; does nothing when the object has no roc.
    void changed();
};
