// The frame's own routines (system type -3): quit requests, centring, sizes,
// rate, background and what the events read of the frame.
#include "events/FrameRoutines.h"

#include <algorithm>
#include <cstdint>

#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/DisplayCentring.h"
#include "events/EventRecords.h"
#include "events/PositionParams.h"
#include "events/RoutineObjects.h"
#include "runtime/CLayer.h"
#include "runtime/CRun.h"
#include "runtime/QuitCodes.h"
#include "services/IntRange.h"

namespace {

// Parameter codes that mark a value stored in the parameter itself, a colour or a frame handle,
// rather than an expression to evaluate.
constexpr int PARAM_COLOUR = 24;
constexpr int PARAM_FRAME = 26;
// Distances added beyond the virtual right and bottom edges to get rh3XMaximumKill and
// rh3YMaximumKill.
constexpr int KILL_MARGIN_X = 480;
constexpr int KILL_MARGIN_Y = 300;

bool negated(const tagEVT* evt) { return (evt->evtFlags2 & EVFLAG2_NOT) != 0; }

// Takes 64 bits so that callers can add without overflow; the clamp then brings the sum into the
// int range.
void answer(CRun* rhPtr, int64_t v) { result(rhPtr).forceInt(clampToInt(v)); }
// Each argument starts after the token at the pointer.
int32_t argInt(CRun* rhPtr) {
    // The pointer is moved before evaluation, so successive calls read successive arguments.
    // Calling this in another order would swap them.
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    return rhPtr->get_ExpressionInt();
}
int32_t paramInt(tagEVT* evt, CRun* rhPtr, int n) { return rhPtr->get_EventExpressionInt(evtParam(evt, n)); }
int32_t colourParam(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = evtParam(evt, 0);
    return p->evpCode == PARAM_COLOUR ? p->evpL(0) : rhPtr->get_EventExpressionInt(p);
}

// ---- Conditions ----

bool cndFrame_Start(tagEVT*, CRun* rhPtr) { return rhPtr->rhLoopCount < 3; }
bool cwoFrame_Start(tagEVT* evt, CRun* rhPtr, CObject*) { return cndFrame_Start(evt, rhPtr); }

bool cndFrame_Obstacle(tagEVT* evt, CRun* rhPtr) {
    const int x = paramInt(evt, rhPtr, 0);
    const int y = paramInt(evt, rhPtr, 1);
    // Without a frame there is no hit, so the plain condition is false and the negated one true.
    const bool hit = rhPtr->rhFrame != nullptr && rhPtr->rhFrame->bkdCol_TestPoint(x, y, -1, 0);
    return hit != negated(evt);
}
bool cwoFrame_Obstacle(tagEVT* evt, CRun* rhPtr, CObject*) { return cndFrame_Obstacle(evt, rhPtr); }

bool ladderAt(CRun* rhPtr, int x, int y) {
    const CRect r = rhPtr->y_GetLadderAt_Absolute(-1, x, y);
    // y_GetLadderAt_Absolute reports a miss as an all-zero rectangle, so one nonzero side is
    // enough to count as a ladder.
    return r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0;
}
bool cndFrame_Ladder(tagEVT* evt, CRun* rhPtr) {
    const int x = paramInt(evt, rhPtr, 0);
    const int y = paramInt(evt, rhPtr, 1);
    return ladderAt(rhPtr, x, y) != negated(evt);
}
bool cwoFrame_Ladder(tagEVT* evt, CRun* rhPtr, CObject*) { return cndFrame_Ladder(evt, rhPtr); }

// True for one loop only, the one right after the count stored in rh4EndOfPause.
bool cndFrame_EndOfPause(tagEVT*, CRun* rhPtr) { return rhPtr->rhLoopCount == rhPtr->rh4EndOfPause + 1; }

// The player loads and saves no frame state: these stay false.
bool cndFrame_Loaded(tagEVT* evt, CRun* rhPtr) {
    // Compares with the loop after the stored count, then applies the NOT flag.
    return (rhPtr->rhLoopCount == rhPtr->rh4LoadCount + 1) != negated(evt);
}
bool cwoFrame_Loaded(tagEVT* evt, CRun* rhPtr, CObject*) { return cndFrame_Loaded(evt, rhPtr); }
bool cndFrame_Saved(tagEVT* evt, CRun* rhPtr) {
    return (rhPtr->rhLoopCount == rhPtr->rh4SaveFrameCount + 1) != negated(evt);
}
bool cwoFrame_Saved(tagEVT* evt, CRun* rhPtr, CObject*) { return cndFrame_Saved(evt, rhPtr); }

// ---- Quit requests: the last one written in a loop wins ----

void quit(CRun* rhPtr, int code) { rhPtr->rhQuit = static_cast<int16_t>(code); }
void actFrame_Next(tagEVT*, CRun* rhPtr) { quit(rhPtr, LOOPEXIT_NEXTLEVEL); }
void actFrame_Previous(tagEVT*, CRun* rhPtr) { quit(rhPtr, LOOPEXIT_PREVLEVEL); }
void actFrame_Pause(tagEVT*, CRun* rhPtr) { quit(rhPtr, LOOPEXIT_PAUSEGAME); }
void actFrame_End(tagEVT*, CRun* rhPtr) { quit(rhPtr, LOOPEXIT_ENDGAME); }
void actFrame_RestartApplication(tagEVT*, CRun* rhPtr) { quit(rhPtr, LOOPEXIT_NEWGAME); }
void actFrame_RestartFrame(tagEVT*, CRun* rhPtr) { quit(rhPtr, LOOPEXIT_RESTARTFRAME); }

void actFrame_Jump(tagEVT* evt, CRun* rhPtr) {
    eventParam* p = evtParam(evt, 0);
    // The frame may be given as a stored handle or as a number from an expression. Each form
    // leaves a different kind of value in rhQuitParam.
    if (p->evpCode == PARAM_FRAME) {
        const int handle = p->evpW(0);
        // An unknown handle returns before quit is called, so a request made earlier in the loop
        // stands.
        if (rhPtr->rhApp == nullptr || rhPtr->rhApp->HCellToNCell(handle) == -1) return;
        quit(rhPtr, LOOPEXIT_GOTOLEVEL);
        // The handle itself: the end of the frame maps it again.
        rhPtr->rhQuitParam = handle;
        return;
    }
    const int32_t n = rhPtr->get_EventExpressionInt(p);
    // Unsigned arithmetic lets one comparison check both ends: 1 gives index 0, while 0 wraps to
    // 4294967295 and is refused like the other values outside 1 to 4096.
    const uint32_t index = static_cast<uint32_t>(n) - 1u;
    if (index > 4095u) return;
    quit(rhPtr, LOOPEXIT_GOTOLEVEL);
    // Bit 0x8000 marks the value as a frame index rather than a handle; frame number 3 is stored
    // as 0x8002.
    rhPtr->rhQuitParam = static_cast<int32_t>(index | 0x8000u);
}

// ---- Centring ----

void actFrame_CenterAt(tagEVT* evt, CRun* rhPtr) {
    int x = 0, y = 0, dir = 0, layer = -1;
    bool repeat = false;
    // An unreadable position leaves the display where it is. The layer starts at -1 and is passed
    // on as the reader leaves it.
    if (evt_ReadPositionParam(rhPtr, evtParam(evt, 0), 0, &x, &y, &dir, &repeat, &layer))
        evt_CenterDisplayAt(rhPtr, x, y, layer, CENTER_HORIZONTAL | CENTER_VERTICAL);
}
void actFrame_CenterX(tagEVT* evt, CRun* rhPtr) {
    // The 0 given for y is a filler, because only the horizontal flag is set; actFrame_CenterY
    // mirrors this.
    evt_CenterDisplayAt(rhPtr, paramInt(evt, rhPtr, 0), 0, -1, CENTER_HORIZONTAL);
}
void actFrame_CenterY(tagEVT* evt, CRun* rhPtr) {
    evt_CenterDisplayAt(rhPtr, 0, paramInt(evt, rhPtr, 0), -1, CENTER_VERTICAL);
}

// ---- Frame properties ----

void actFrame_EvaluateColour(tagEVT* evt, CRun* rhPtr) { colourParam(evt, rhPtr); }

void actFrame_SetFrameRate(tagEVT* evt, CRun* rhPtr) {
    const int32_t n = paramInt(evt, rhPtr, 0);
    // Rates outside 1 to 1000 are ignored rather than clamped, so the previous rate stays.
    if (n >= 1 && n <= 1000 && rhPtr->rhApp != nullptr) rhPtr->rhApp->setFrameRate(n);
}

// A size from the events: negative stands for an unbounded level.
int32_t virtualSize(int32_t v) { return v < 0 || v > FRAME_SIZE_MAX ? FRAME_SIZE_MAX : v; }

// The virtual width is held in the run, in the frame and in the kill limit, and the three must
// change together. A width of 640 puts the limit at 1120. Callers must have checked rhFrame, which
// is used here without a test.
void setVirtualWidth(CRun* rhPtr, int32_t v) {
    rhPtr->rhLevelSx = v;
    rhPtr->rhFrame->leVirtualRect.right = v;
    rhPtr->rh3XMaximumKill = v + KILL_MARGIN_X;
}
// Same rule for the height: 480 puts the kill limit at 780.
void setVirtualHeight(CRun* rhPtr, int32_t v) {
    rhPtr->rhLevelSy = v;
    rhPtr->rhFrame->leVirtualRect.bottom = v;
    rhPtr->rh3YMaximumKill = v + KILL_MARGIN_Y;
}

void actFrame_SetVirtualWidth(tagEVT* evt, CRun* rhPtr) {
    const int32_t v = virtualSize(paramInt(evt, rhPtr, 0));
    // An unchanged size is skipped. The frame's real width, its mask and its layers are not
    // touched by the virtual size.
    if (rhPtr->rhFrame != nullptr && v != rhPtr->rhFrame->leVirtualRect.right) setVirtualWidth(rhPtr, v);
}
void actFrame_SetVirtualHeight(tagEVT* evt, CRun* rhPtr) {
    const int32_t v = virtualSize(paramInt(evt, rhPtr, 0));
    if (rhPtr->rhFrame != nullptr && v != rhPtr->rhFrame->leVirtualRect.bottom) setVirtualHeight(rhPtr, v);
}

// The frame took a new size: its collision mask, its redraw and the layers'
// zones follow. A mask too large to hold is not made.
void frameResized(CRun* rhPtr) {
    CRunFrame* fr = rhPtr->rhFrame;
    // Only a frame that already has a mask gets a new one. The old mask is released before the new
    // one is created, so the two need not be in memory together.
    if (fr->colMask) {
        fr->colMask.reset();
        // The mask reaches 64 beyond the left and right edges and 16 beyond the top and bottom. A
        // 640 by 480 frame gets the range -64 to 704 by -16 to 496.
        fr->colMask = CColMask::create(-64, -16, fr->leWidth + 64, fr->leHeight + 16, fr->getMaskBits());
    }
    rhPtr->ohRedrawLevel(true);
    for (int i = 0; i < fr->nLayers; i++)
        if (CLayer* layer = rhPtr->layerAt(i)) layer->resetZones();
}

// A negative frame size is refused; a huge one is held to the unbounded size.
bool frameSize(tagEVT* evt, CRun* rhPtr, int32_t* v) {
    *v = paramInt(evt, rhPtr, 0);
    // On false the caller must stop: v may hold a negative number, or there may be no frame to
    // change.
    if (*v < 0 || rhPtr->rhFrame == nullptr) return false;
    *v = std::min(*v, FRAME_SIZE_MAX);
    return true;
}

void actFrame_SetWidth(tagEVT* evt, CRun* rhPtr) {
    int32_t v = 0;
    if (!frameSize(evt, rhPtr, &v)) return;
    CRunFrame* fr = rhPtr->rhFrame;
    const int old = fr->leWidth;
    fr->leWidth = v;
    // The virtual width follows only if it was equal to the old frame width. Going from 640 to
    // 800, a virtual width of 640 becomes 800 but one of 1000 stays. The old width has to be saved
    // before leWidth is overwritten.
    if (old == fr->leVirtualRect.right) setVirtualWidth(rhPtr, v);
    frameResized(rhPtr);
}
void actFrame_SetHeight(tagEVT* evt, CRun* rhPtr) {
    int32_t v = 0;
    if (!frameSize(evt, rhPtr, &v)) return;
    CRunFrame* fr = rhPtr->rhFrame;
    const int old = fr->leHeight;
    fr->leHeight = v;
    // The height follows the same rule, compared with the bottom of the virtual rectangle.
    if (old == fr->leVirtualRect.bottom) setVirtualHeight(rhPtr, v);
    frameResized(rhPtr);
}

void actFrame_SetBackground(tagEVT* evt, CRun* rhPtr) {
    // Read before the frame test, so the parameter is evaluated even when there is no frame to
    // colour.
    const int32_t colour = colourParam(evt, rhPtr);
    if (rhPtr->rhFrame == nullptr) return;
    rhPtr->rhFrame->leBackground = colour;
    rhPtr->ohRedrawLevel(false);
}

void actFrame_DeleteBackdropsAt(tagEVT* evt, CRun* rhPtr) {
    const int32_t layer = paramInt(evt, rhPtr, 0);
    const int32_t x = paramInt(evt, rhPtr, 1);
    const int32_t y = paramInt(evt, rhPtr, 2);
    const int32_t fine = paramInt(evt, rhPtr, 3);
    // Events number layers from 1 and the run from 0, so 1 becomes 0 and 0 becomes -1. The
    // subtraction is done in 64 bits because the lowest int would overflow.
    rhPtr->deleteBackdrop2At(static_cast<int>(int64_t{layer} - 1), x, y, fine != 0);
}
void actFrame_DeleteAllBackdrops(tagEVT* evt, CRun* rhPtr) {
    rhPtr->deleteAllBackdrop2(static_cast<int>(int64_t{paramInt(evt, rhPtr, 0)} - 1));
}

// ---- Expressions ----

int currentFrame(CRun* rhPtr) { return rhPtr->rhApp != nullptr ? rhPtr->rhApp->currentFrame : 0; }
void expFrame_Index(CRun* rhPtr) { answer(rhPtr, currentFrame(rhPtr)); }
// The same frame as expFrame_Index but counted from 1; without an application it gives 1 where the
// index gives 0.
void expFrame_Number(CRun* rhPtr) { answer(rhPtr, int64_t{currentFrame(rhPtr)} + 1); }
void expFrame_Players(CRun* rhPtr) { answer(rhPtr, rhPtr->rhNPlayers); }

// While bit 0x01 of rh3Scrolling is set the origin comes from rh3DisplayX, otherwise from
// rhWindowX. The four edge expressions share this choice, here and in the vertical form, so they
// agree within a loop.
int displayOriginX(const CRun* rhPtr) {
    return (rhPtr->rh3Scrolling & 0x01) != 0 ? rhPtr->rh3DisplayX : rhPtr->rhWindowX;
}
int displayOriginY(const CRun* rhPtr) {
    return (rhPtr->rh3Scrolling & 0x01) != 0 ? rhPtr->rh3DisplayY : rhPtr->rhWindowY;
}
// The left and top edges are never reported below 0, even if the origin is negative.
void expFrame_Left(CRun* rhPtr) { answer(rhPtr, std::max(displayOriginX(rhPtr), 0)); }
void expFrame_Top(CRun* rhPtr) { answer(rhPtr, std::max(displayOriginY(rhPtr), 0)); }
void expFrame_Right(CRun* rhPtr) {
    // The right edge stops at the level's end: origin 500 with a window 640 wide would be 1140,
    // but a level 1000 wide gives 1000. The sum is 64-bit so it cannot overflow before the minimum
    // is taken.
    answer(rhPtr, std::min<int64_t>(rhPtr->rhLevelSx, int64_t{displayOriginX(rhPtr)} + rhPtr->rh3WindowSx));
}
void expFrame_Bottom(CRun* rhPtr) {
    answer(rhPtr, std::min<int64_t>(rhPtr->rhLevelSy, int64_t{displayOriginY(rhPtr)} + rhPtr->rh3WindowSy));
}
void expFrame_Width(CRun* rhPtr) { answer(rhPtr, rhPtr->rhFrame != nullptr ? rhPtr->rhFrame->leWidth : 0); }
void expFrame_Height(CRun* rhPtr) { answer(rhPtr, rhPtr->rhFrame != nullptr ? rhPtr->rhFrame->leHeight : 0); }
void expFrame_VirtualWidth(CRun* rhPtr) {
    answer(rhPtr, rhPtr->rhFrame != nullptr ? rhPtr->rhFrame->leVirtualRect.right : 0);
}
void expFrame_VirtualHeight(CRun* rhPtr) {
    answer(rhPtr, rhPtr->rhFrame != nullptr ? rhPtr->rhFrame->leVirtualRect.bottom : 0);
}
void expFrame_Background(CRun* rhPtr) { answer(rhPtr, rhPtr->rhFrame != nullptr ? rhPtr->rhFrame->leBackground : 0); }
void expFrame_CollisionAt(CRun* rhPtr) {
    // Separate statements fix the order of the reads; as arguments of one call, x and y could be
    // evaluated in either order.
    const int x = argInt(rhPtr);
    const int y = argInt(rhPtr);
    // Ladders are tested first, so a point that is both ladder and obstacle gives 2. An obstacle
    // alone gives 1, and neither gives 0.
    if (ladderAt(rhPtr, x, y))
        answer(rhPtr, 2);
    else
        answer(rhPtr, rhPtr->rhFrame != nullptr && rhPtr->rhFrame->bkdCol_TestPoint(x, y, -1, 0) ? 1 : 0);
}
void expFrame_FrameRate(CRun* rhPtr) { answer(rhPtr, rhPtr->getFrameRate()); }
void expFrame_Four(CRun* rhPtr) { answer(rhPtr, 4); }
void expFrame_Two(CRun* rhPtr) { answer(rhPtr, 2); }
void expFrame_White(CRun* rhPtr) { answer(rhPtr, 0xFFFFFF); }

}  // namespace

void setFrameSlots(RoutineTables& t) {
    // Conditions -1 to -10 sit at 0 to 9.
    auto both = [&](int num, CndRoutine polled, CwoRoutine raised) {
        // Both tables take the same slot, and at() throws if a number falls outside the table.
        t.frameCnd.at(static_cast<size_t>(-num - 1)) = polled;
        t.frameCwo.at(static_cast<size_t>(-num - 1)) = raised;
    };
    // The typed constants select the form of cnd_True and cnd_False that matches each table's
    // signature.
    const CndRoutine cndTrue = cnd_True, cndFalse = cnd_False;
    const CwoRoutine cwoTrue = cnd_True, cwoFalse = cnd_False;
    both(-1, cndFrame_Start, cwoFrame_Start);
    both(-2, cndTrue, cwoTrue);
    both(-3, cndFalse, cwoFalse);
    // Conditions whose polled and raised entries differ, here and at -8, depend on how they are
    // reached: a raised -4 is true at once, while polling it gives false.
    both(-4, cndFalse, cwoTrue);
    both(-5, cndFrame_Obstacle, cwoFrame_Obstacle);
    both(-6, cndFrame_Ladder, cwoFrame_Ladder);
    both(-7, cndFalse, cwoFalse);
    both(-8, cndFrame_EndOfPause, cwoTrue);
    both(-9, cndFrame_Loaded, cwoFrame_Loaded);
    both(-10, cndFrame_Saved, cwoFrame_Saved);

    const ActRoutine nothing = act_Nothing;
    // These numbers do nothing when run. Together with the assignments below they cover 0 to 36
    // without a gap, so a newly implemented action should leave this list.
    for (int n : {10, 11, 13, 14, 15, 19, 20, 28, 29, 30, 31, 32, 33, 34, 35, 36})
        t.frameAct.at(static_cast<size_t>(n)) = nothing;
    t.frameAct.at(0) = actFrame_Next;
    t.frameAct.at(1) = actFrame_Previous;
    t.frameAct.at(2) = actFrame_Jump;
    // Actions 3, 17 and 18 share one routine and all request the same pause.
    t.frameAct.at(3) = actFrame_Pause;
    t.frameAct.at(17) = actFrame_Pause;
    t.frameAct.at(18) = actFrame_Pause;
    t.frameAct.at(4) = actFrame_End;
    t.frameAct.at(5) = actFrame_RestartApplication;
    t.frameAct.at(6) = actFrame_RestartFrame;
    t.frameAct.at(7) = actFrame_CenterAt;
    t.frameAct.at(8) = actFrame_CenterX;
    t.frameAct.at(9) = actFrame_CenterY;
    t.frameAct.at(12) = actFrame_EvaluateColour;
    t.frameAct.at(16) = actFrame_SetFrameRate;
    t.frameAct.at(21) = actFrame_SetVirtualWidth;
    t.frameAct.at(22) = actFrame_SetVirtualHeight;
    t.frameAct.at(23) = actFrame_SetBackground;
    t.frameAct.at(24) = actFrame_DeleteBackdropsAt;
    t.frameAct.at(25) = actFrame_DeleteAllBackdrops;
    t.frameAct.at(26) = actFrame_SetWidth;
    t.frameAct.at(27) = actFrame_SetHeight;

    // Position is the expression number: expFrame_Index answers 0 and expFrame_Number answers 8.
    // The two exp_Zero entries hold places so that later numbers do not shift.
    const ExpRoutine exps[] = {expFrame_Index,
                               expFrame_Players,
                               expFrame_Left,
                               expFrame_Right,
                               expFrame_Top,
                               expFrame_Bottom,
                               expFrame_Width,
                               expFrame_Height,
                               expFrame_Number,
                               expFrame_CollisionAt,
                               expFrame_FrameRate,
                               expFrame_VirtualWidth,
                               expFrame_VirtualHeight,
                               expFrame_Background,
                               expFrame_Four,
                               expFrame_Two,
                               exp_Zero,
                               expFrame_White,
                               exp_Zero};
    // Since the sizes must match at compile time, the unchecked indexing below stays in range and
    // no slot is left unset.
    static_assert(std::size(exps) == std::tuple_size_v<decltype(t.frameExp)>);
    for (size_t i = 0; i < std::size(exps); i++) t.frameExp[i] = exps[i];
}

// Fills the frame slots first, then hands the same tables to the timer, text and create-condition
// setters.
void setFrameAndTimerRoutines(RoutineTables& t) {
    setFrameSlots(t);
    setTimerSlots(t);
    setTextSlots(t);
    setCreateConditionSlots(t);
}
