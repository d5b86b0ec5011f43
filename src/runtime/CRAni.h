#pragma once
// The animation state of an object with option flag 0x20 (roa): turns the
// animation, direction and speed the movement asks for in the common record
// into the image to show, steps the frames, and raises the animation-finished
// condition when a direction with a repeat count has played out.
//
// An object whose definition has no animations, a direction without frames or
// a loop frame beyond the frame count never reads outside the tables: nothing
// is shown or stepped for them (the loop frame falls back to frame 0).
#include <cstdint>

#include "services/PoolAllocated.h"

class CObject;
class CAnim;
class CAnimDir;

// Animation numbers the runtime itself plays.
enum : int {
    ANIMID_STOP = 0,
    ANIMID_WALK = 1,
    ANIMID_RUN = 2,
    ANIMID_APPEAR = 3,
    ANIMID_DISAPPEAR = 4,
};

class CRAni : public PoolAllocated<CRAni> {
public:
    void initWithHO(CObject* ho) { hoPtr = ho; }
    void initRAni();
    void init_Animation(int n);
    bool animate();
    bool animations();
    bool animIn(bool step);
    void check_Animate() { animIn(false); }
    void extAnimations(int n);
    bool anim_Exist(int n) const;
    void animation_OneLoop();
    void animation_Force(int n);
    void animation_Restore();
    void animDir_Force(int n);
    void animDir_Restore();
    void animSpeed_Force(int n);
    void animSpeed_Restore();
    void anim_Restart();
    void animFrame_Force(int n);
    void animFrame_Restore();
    void anim_Appear();
    void anim_Disappear();
    void kill(bool fast) {}

    CObject* hoPtr = nullptr;
    int32_t raAnimForced = 0;
    int32_t raAnimDirForced = 0;
    int32_t raAnimSpeedForced = 0;
    bool raAnimStopped = false;
    int32_t raAnimOn = -1;
    CAnim* raAnimOffset = nullptr;
    int32_t raAnimDir = -1;
    int32_t raAnimPreviousDir = -1;
    CAnimDir* raAnimDirOffset = nullptr;
    int32_t raAnimSpeed = -1;
    int32_t raAnimMinSpeed = -1;
    int32_t raAnimMaxSpeed = 0;
    int32_t raAnimDeltaSpeed = 0;
    int32_t raAnimCounter = 0;
    int32_t raAnimDelta = 0;
    int32_t raAnimRepeat = 0;
    int32_t raAnimRepeatLoop = 0;
    int32_t raAnimFrame = 0;
    int32_t raAnimNumberOfFrame = 0;
    int32_t raAnimFrameForced = 0;
    int32_t raRoutineAnimation = 0;
    float raOldAngle = 0.0f;

private:
    void markChanged();
    void takeImageInfo();
};
