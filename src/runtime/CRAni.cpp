/*
 * Chooses the image an object shows from its animation, direction and speed, and advances it over
 * time. animate runs each step according to raRoutineAnimation: 0 is normal play, 1 appearing, 2
 * disappearing, and -1 marks set-up. The work is done in animIn, which finds the animation record,
 * then the direction record, then the frame, and caches each so that only a change reloads it. The
 * force and restore methods change one field and call animIn(false), which selects records without
 * advancing time. Forced values are stored plus one, so 0 means not forced.
 */
#include "runtime/CRAni.h"

#include <algorithm>

#include "application/CAnimHeader.h"
#include "application/CObjectCommon.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"

namespace {

// The object definition's flag-2 bit that turns direction into rotation.
constexpr int16_t OCF2_AUTOMATICROTATION = 0x40;
// hoOEFlags: the counter survives a change of animation.
constexpr int32_t OEF_KEEPANIMCOUNTER = 0x100000;
// The frame's leFlags: movements and animations follow the timer.
constexpr int LEF_TIMEDMVTS = 0x8000;
// The animation-finished condition of every kind: number -2.
constexpr uint32_t CODE_ANIMFINISHED = 0xFFFEu << 16;

// Null also stands for an empty table, so callers may rely on ahAnimMax being at least 1.
const CAnimHeader* animHeader(const CObject* o) {
    const CAnimHeader* ah = o->hoCommon != nullptr ? o->hoCommon->ocAnimations.get() : nullptr;
    return ah != nullptr && ah->ahAnimMax > 0 ? ah : nullptr;
}

int16_t frameImage(const CAnimDir* d, int frame) {
    if (d == nullptr || frame < 0 || static_cast<size_t>(frame) >= d->adFrames.size()) return -1;
    return d->adFrames[static_cast<size_t>(frame)];
}

}  // namespace

// Needs hoPtr->roc; animIn checks it before coming here.
void CRAni::markChanged() {
    hoPtr->roc->rcChanged = true;
    hoPtr->roc->rcCheckCollides = true;
}

void CRAni::takeImageInfo() {
    if (hoPtr->roc->rcImage >= 0 && hoPtr->hoAdRunHeader != nullptr) hoPtr->hoAdRunHeader->takeImageInfo(hoPtr);
}

void CRAni::initRAni() {
    raRoutineAnimation = -1;
    init_Animation(ANIMID_WALK);
    raRoutineAnimation = 0;
    if (anim_Exist(ANIMID_APPEAR)) {
        raRoutineAnimation = -1;
        animation_Force(ANIMID_APPEAR);
        // The order matters: animation_Force loads the record and its repeat count, and
        // animation_OneLoop then turns an endless count into one pass. Left endless, the animation
        // would not end by itself and the object would stay in the appearing phase.
        animation_OneLoop();
        animations();
        raRoutineAnimation = 1;
        return;
    }
    bool other = false;
    // Animations 3 and 4 are left out of the test. An object with none of those listed, but with
    // ANIMID_DISAPPEAR, goes straight to phase 2 and is destroyed once that animation is over.
    for (int n : {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) other = other || anim_Exist(n);
    if (!other && anim_Exist(ANIMID_DISAPPEAR)) {
        raRoutineAnimation = -1;
        animation_Force(ANIMID_DISAPPEAR);
        animation_OneLoop();
        animations();
        raRoutineAnimation = 2;
    }
}

void CRAni::init_Animation(int n) {
    if (hoPtr->roc) hoPtr->roc->rcAnim = n;
    raAnimStopped = false;
    raAnimForced = raAnimDirForced = raAnimSpeedForced = raAnimFrameForced = 0;
    raAnimCounter = 0;
    raAnimFrame = 0;
    // Clearing the cached records and setting -1 in the keys makes animations() below look
    // everything up again.
    raAnimOffset = nullptr;
    raAnimDirOffset = nullptr;
    raAnimOn = -1;
    raAnimDir = -1;
    raAnimMinSpeed = -1;
    raAnimPreviousDir = -1;
    animations();
}

bool CRAni::animate() {
    switch (raRoutineAnimation) {
        case 0:
            return animations();
        case 1:
            anim_Appear();
            return false;
        case 2:
            anim_Disappear();
            return false;
        default:
            return false;
    }
}

bool CRAni::animations() {
    CObject* o = hoPtr;
    if (!o->roc) return false;
    CRCom& c = *o->roc;
    // The box is saved before the step, which may change the image and with it the size and spot.
    // With hoX 100, a spot of 10 and a width of 32 it runs from 90 to 122.
    c.rcOldX = o->hoX;
    c.rcOldX1 = o->hoX - o->hoImgXSpot;
    c.rcOldX2 = c.rcOldX1 + o->hoImgWidth;
    c.rcOldY = o->hoY;
    c.rcOldY1 = o->hoY - o->hoImgYSpot;
    c.rcOldY2 = c.rcOldY1 + o->hoImgHeight;
    c.rcOldImage = c.rcImage;
    c.rcOldAngle = c.rcAngle;
    return animIn(true);
}

// Returns true only when the end of step 9 is reached, that is when a frame was written. False
// does not mean that nothing changed: loading a direction record may already have set a new image.
bool CRAni::animIn(bool step) {
    CObject* o = hoPtr;
    const CAnimHeader* ah = animHeader(o);
    if (ah == nullptr || !o->roc) return false;
    CRCom& c = *o->roc;
    CRun* rh = o->hoAdRunHeader;

    // 1. Speed and animation.
    int speed = raAnimSpeedForced != 0 ? raAnimSpeedForced - 1 : c.rcSpeed;
    int anim;
    if (raAnimForced != 0) {
        anim = raAnimForced - 1;
    } else {
        anim = c.rcAnim;
        // Walking stands for three animations picked by speed: 0 stops, 1 to 74 walks, 75 and more
        // runs. Other animation numbers and forced ones are taken as they are.
        if (anim == ANIMID_WALK) {
            if (speed == 0) anim = ANIMID_STOP;
            if (speed > 74) anim = ANIMID_RUN;
        }
    }

    // 2. The animation record.
    if (anim != raAnimOn) {
        raAnimOn = anim;
        // Numbers outside the table use its nearest end, so 20 in a table of 16 plays record 15,
        // while raAnimOn keeps 20.
        int index = anim < 0 ? 0 : anim < ah->ahAnimMax ? anim : ah->ahAnimMax - 1;
        CAnim* a = ah->ahAnims[static_cast<size_t>(index)];
        // Two numbers may lead to the same record; the animation then plays on without going back
        // to its first frame.
        if (a != raAnimOffset) {
            raAnimOffset = a;
            raAnimDir = -1;
            raAnimFrame = 0;
            if ((o->hoOEFlags & OEF_KEEPANIMCOUNTER) == 0) raAnimCounter = 0;
        }
    }
    CAnim* a = raAnimOffset;
    if (a == nullptr) return false;

    // 3. The direction record.
    int dir = raAnimDirForced != 0 ? raAnimDirForced - 1 : ((c.rcDir % 32) + 32) % 32;
    // A direction from rcDir has been wrapped into 0 to 31, so -1 becomes 31. A forced one was
    // already masked by animDir_Force.
    bool rotated = false;
    if (dir != raAnimDir) {
        raAnimDir = dir;
        CAnimDir* d = a->anDirs[static_cast<size_t>(dir)].get();
        if (d != nullptr) {
            raAnimPreviousDir = dir;
        } else {
            // The animation has no record for this direction, so a substitute is read from two
            // tables. An entry with bit 0x40 wins; otherwise the side turned from decides. From 8
            // to 4 the difference -4 has bit 0x10 set and anTrigo is used; from 0 to 4 it is clear
            // and anAntiTrigo is used. The mask then removes the flag from the number.
            int t = a->anAntiTrigo[static_cast<size_t>(dir)];
            int u = a->anTrigo[static_cast<size_t>(dir)];
            int v;
            if (t & 0x40)
                v = t;
            else if (u & 0x40)
                v = u;
            else
                v = (raAnimPreviousDir < 0 || ((dir - raAnimPreviousDir) & 0x10)) ? u : t;
            d = a->anDirs[static_cast<size_t>(v & 0x1F)].get();
        }
        if (a->anDirs[0] && o->hoCommon != nullptr && (o->hoCommon->ocFlags2 & OCF2_AUTOMATICROTATION)) {
            // Direction 0 is drawn for all directions and turned instead. The division is on
            // integers, so direction 5 gives 56 degrees, not 56.25. Clearing raAnimDirOffset makes
            // the same record load again below, which marks the object as changed.
            c.rcAngle = static_cast<float>((dir * 360) / 32);
            d = a->anDirs[0].get();
            raAnimDirOffset = nullptr;
            rotated = true;
        }
        // An animation without any direction has nothing to show.
        if (d == nullptr) return false;

        // 4. A new direction record.
        if (d != raAnimDirOffset) {
            raAnimDirOffset = d;
            raAnimRepeat = d->adRepeat;
            raAnimRepeatLoop = d->adRepeatFrame;
            if (d->adMinSpeed != raAnimMinSpeed || d->adMaxSpeed != raAnimMaxSpeed) {
                raAnimMinSpeed = d->adMinSpeed;
                raAnimMaxSpeed = d->adMaxSpeed;
                raAnimDeltaSpeed = raAnimMaxSpeed - raAnimMinSpeed;
                raAnimDelta = raAnimMinSpeed;
                // No speed in normal use equals -1, so step 6 works out the rate again for the new
                // limits.
                raAnimSpeed = -1;
            }
            raAnimNumberOfFrame = static_cast<int32_t>(d->adFrames.size());
            // Being stored plus one, a forced frame above the count lies past the last frame of
            // this direction, and the forcing is dropped.
            if (raAnimFrameForced > raAnimNumberOfFrame) raAnimFrameForced = 0;
            if (raAnimFrame >= raAnimNumberOfFrame) raAnimFrame = 0;
            if (!raAnimStopped && raAnimNumberOfFrame > 0) {
                c.rcImage = frameImage(d, raAnimFrame);
                if (c.rcImage < 0) return false;
                takeImageInfo();
                markChanged();
            }
            // A single image with no minimum speed has nothing to play: a count of 0 marks it as
            // finished, and no event is sent.
            if (raAnimNumberOfFrame == 1) {
                if (raAnimMinSpeed == 0) raAnimNumberOfFrame = 0;
                takeImageInfo();
                return false;
            }
        }
    }
    CAnimDir* d = raAnimDirOffset;
    if (d == nullptr) return false;

    // 5. Only a step or a forced frame goes on.
    if (!step && raAnimFrameForced == 0) return false;
    // A count of 0 marks an animation that has ended, so it rests on its last frame until a
    // direction record is loaded again. The real number of frames is therefore read from the
    // record below.
    if (!rotated && raAnimNumberOfFrame == 0) return false;
    int count = static_cast<int>(d->adFrames.size());
    if (count == 0) return false;

    // 6. Frame rate from the speed.
    if (speed != raAnimSpeed) {
        raAnimSpeed = speed;
        if (raAnimDeltaSpeed == 0) {
            raAnimDelta = raAnimSpeedForced != 0 ? raAnimSpeedForced - 1 : raAnimMinSpeed;
        } else {
            // Spreads the object's speed over the direction's limits: with limits 10 to 50, speed
            // 50 and a speed range of 100, the rate is 10 + 40 * 50 / 100 = 30. Without a range, a
            // forced speed counts out of 100, and otherwise the middle is taken.
            int range = c.rcMaxSpeed - c.rcMinSpeed;
            int delta;
            if (range != 0)
                delta = raAnimMinSpeed + raAnimDeltaSpeed * speed / range;
            else if (raAnimSpeedForced != 0)
                delta = raAnimMinSpeed + raAnimDeltaSpeed * speed / 100;
            else
                delta = raAnimMinSpeed + raAnimDeltaSpeed / 2;
            if (range != 0 || raAnimSpeedForced != 0) delta = std::min(delta, raAnimMaxSpeed);
            raAnimDelta = delta;
        }
    }

    // 7. The frame.
    int frame;
    if (raAnimFrameForced != 0) {
        frame = std::min(raAnimFrameForced - 1, count - 1);
    } else {
        if (raAnimDelta == 0 || raAnimStopped) return false;
        int delta = raAnimDelta;
        // With timed movements the rate follows the timer: 50 at a coefficient of 2 counts as 100.
        if (rh != nullptr && rh->rhFrame != nullptr && (rh->rhFrame->leFlags & LEF_TIMEDMVTS))
            delta = static_cast<int>(delta * rh->rh4MvtTimerCoef);
        int counter = raAnimCounter + delta;
        frame = raAnimFrame;
        // More than 100 makes a frame and the rest is carried over: 90 plus 50 gives one frame and
        // leaves 40, while exactly 100 waits. A high rate can pass several frames in one step.
        while (counter > 100) {
            counter -= 100;
            frame++;
            if (frame < count) continue;
            // A loop frame outside the frames loops to the first.
            frame = raAnimRepeatLoop >= 0 && raAnimRepeatLoop < count ? raAnimRepeatLoop : 0;
            // A repeat count of 0 loops without end; otherwise each pass takes one off, and the
            // one that reaches 0 falls through to the end.
            if (raAnimRepeat == 0) continue;
            if (--raAnimRepeat != 0) continue;

            // 8. The repeat count is used up: the animation ends.
            raAnimFrame = count - 1;
            raAnimNumberOfFrame = 0;
            // Forcing lasts until the animation ends. anim_Appear and anim_Disappear watch
            // raAnimForced to learn that theirs is over.
            if (raAnimForced != 0) raAnimForced = raAnimDirForced = raAnimSpeedForced = 0;
            raAnimCounter = counter;
            int16_t last = frameImage(d, count - 1);
            if (last != c.rcImage) {
                c.rcImage = last;
                markChanged();
            }
            bool quiet = rh == nullptr || (rh->rhGameFlags & GAMEFLAGS_INITIALISING) || rh->rhEvtProg == nullptr;
            int32_t code = static_cast<int32_t>(CODE_ANIMFINISHED | static_cast<uint16_t>(o->hoType));
            // Outside set-up the event is handled at once, and the return keeps the code below
            // from overwriting what a handler changed. During set-up it is queued instead and the
            // loop goes on.
            if (raRoutineAnimation >= 0) {
                if (!quiet) {
                    rh->rhEvtProg->rhCurParam = raAnimOn;
                    rh->rhEvtProg->handle_Event(o, code);
                }
                return false;
            }
            if (!quiet) rh->rhEvtProg->push_Event(1, code, raAnimOn, o, o->hoOi);
        }
        raAnimCounter = counter;
    }

    // 9. Writing the frame.
    raAnimFrame = frame;
    markChanged();
    int16_t image = frameImage(d, frame);
    // The same image at the same angle needs no new size or spot, yet the step still counts as
    // done.
    if (image == c.rcImage && raOldAngle == c.rcAngle) return true;
    c.rcImage = image;
    raOldAngle = c.rcAngle;
    takeImageInfo();
    return true;
}

void CRAni::extAnimations(int n) {
    if (hoPtr->roc) hoPtr->roc->rcAnim = n;
    animate();
}

bool CRAni::anim_Exist(int n) const {
    const CAnimHeader* ah = animHeader(hoPtr);
    return ah != nullptr && n >= 0 && n < ah->ahAnimMax && static_cast<size_t>(n) < ah->ahAnimExists.size() &&
           ah->ahAnimExists[static_cast<size_t>(n)] != 0;
}

void CRAni::animation_OneLoop() {
    // Acts on the count already loaded, so the animation must be selected first. A count above 0
    // is left alone.
    if (raAnimRepeat == 0) raAnimRepeat = 1;
}

void CRAni::animation_Force(int n) {
    raAnimForced = n + 1;
    animIn(false);
}

void CRAni::animation_Restore() {
    raAnimForced = 0;
    animIn(false);
}

void CRAni::animDir_Force(int n) {
    // The mask wraps any number into 0 to 31, so -1 is stored as 32 and read back as 31.
    raAnimDirForced = (n & 31) + 1;
    animIn(false);
}

void CRAni::animDir_Restore() {
    raAnimDirForced = 0;
    animIn(false);
}

void CRAni::animSpeed_Force(int n) {
    raAnimSpeedForced = std::clamp(n, 0, 100) + 1;
    animIn(false);
}

void CRAni::animSpeed_Restore() {
    raAnimSpeedForced = 0;
    animIn(false);
}

void CRAni::anim_Restart() {
    // Forgetting the records too makes the same animation count as new, so
    // it starts again from its first frame with its full repeat count.
    raAnimOn = -1;
    raAnimOffset = nullptr;
    raAnimDirOffset = nullptr;
    animIn(false);
}

void CRAni::animFrame_Force(int n) {
    // Limited to the frames of the current direction: with 4 frames, 9 becomes frame 3 and is
    // stored as 4. The value then lets animIn(false) pass the test in step 5.
    raAnimFrameForced = (raAnimNumberOfFrame > 0 ? std::clamp(n, 0, raAnimNumberOfFrame - 1) : 0) + 1;
    animIn(false);
}

void CRAni::animFrame_Restore() {
    raAnimFrameForced = 0;
    animIn(false);
}

void CRAni::anim_Appear() {
    animIn(true);
    // Still forced means still appearing. Once that is over, an object that can stop, walk or run
    // goes on to normal play, and one that cannot starts to disappear.
    if (raAnimForced == ANIMID_APPEAR + 1) return;
    if (anim_Exist(ANIMID_STOP) || anim_Exist(ANIMID_WALK) || anim_Exist(ANIMID_RUN)) {
        raRoutineAnimation = 0;
        animation_Restore();
    } else {
        raRoutineAnimation = 2;
        if (hoPtr->hoAdRunHeader != nullptr) hoPtr->hoAdRunHeader->init_Disappear(hoPtr);
    }
}

void CRAni::anim_Disappear() {
    animIn(true);
    // The object is queued for destruction as soon as the disappearing animation is no longer the
    // forced one.
    if (raAnimForced != ANIMID_DISAPPEAR + 1 && hoPtr->hoAdRunHeader != nullptr)
        hoPtr->hoAdRunHeader->destroy_Add(hoPtr->hoNumber);
}
