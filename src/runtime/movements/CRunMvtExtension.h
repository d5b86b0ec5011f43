#pragma once
// What a movement provided by an extension implements: overridable
// operations with do-nothing defaults, and services that give it the
// object, the collision handling and the background.
#include "runtime/movements/CMove.h"

class CObject;
class CRun;
class CFile;

class CRunMvtExtension {
public:
    virtual ~CRunMvtExtension() = default;

    void setObject(CObject* object);

    // Overridden by a movement extension.
    virtual void initialize(CFile& file) {}
    virtual void kill() {}
    // True tells the caller that the object changed.
    virtual bool move() { return false; }
    virtual void setPosition(int x, int y) {}
    virtual void setXPosition(int x) {}
    virtual void setYPosition(int y) {}
    // ownMove: the collision came from this object's move.
    virtual void stop(bool ownMove) {}
    virtual void bounce(bool ownMove) {}
    virtual void reverse() {}
    virtual void start() {}
    virtual void setSpeed(int speed) {}
    virtual void setMaxSpeed(int speed) {}
    virtual void setDir(int dir) {}
    virtual void setAcc(int acc) {}
    virtual void setDec(int dec) {}
    virtual void setRotSpeed(int speed) {}
    virtual void set8Dirs(int mask) {}
    virtual void setGravity(int gravity) {}
    virtual int extension(int p1, int p2) { return 0; }
    virtual double actionEntry(int action) { return 0.0; }
    virtual int getSpeed() { return 0; }
    virtual int getAcceleration() { return 0; }
    virtual int getDeceleration() { return 0; }
    virtual int getGravity() { return 0; }
    virtual int getDir();

    // Services.
    int dirAtStart(int mask);
    void animations(int anim);
    void collisions();
    // Frame coordinates in and out.
    CApproach approachObject(int destX, int destY, int originX, int originY, int foot, int plane);
    bool moveIt();
    bool testPosition(int x, int y, int foot, int plane, bool flag);
    int getJoystick();
    // True when the background is free there (the frame's collision mask).
    bool colMaskTestRect(int x, int y, int width, int height, int layer, int plane);
    bool colMaskTestPoint(int x, int y, int layer, int plane);
    double getParamDouble();
    double getParam1() { return getParamDouble(); }
    double getParam2();

    CObject* ho = nullptr;
    CRun* rh = nullptr;
};
