#pragma once
// The frame (system type -3) and the timer (type -4): leaving the frame by a
// quit request, the frame's sizes, rate and background, the timer's tests
// and named timer events; with them the creation conditions on many objects
// at once, the text's own routines and the question's ask action.
//
// Sizes from the events are checked before anything is made from them: a
// negative frame size is refused, sizes are held below 0x7FFFF000 so that
// the kill bounds never overflow, and a collision mask too large to hold is
// not made.
#include <cstdint>

struct RoutineTables;

// Fills every slot of the frame, timer, text and question kinds, and the
// creation conditions written in CreateConditions.cpp.
void setFrameAndTimerRoutines(RoutineTables& tables);

// The parts, each in its own file.
void setFrameSlots(RoutineTables& tables);
void setTimerSlots(RoutineTables& tables);
void setTextSlots(RoutineTables& tables);
void setCreateConditionSlots(RoutineTables& tables);

// The largest frame or virtual size a game can set: the size of an unbounded
// level.
constexpr int32_t FRAME_SIZE_MAX = 0x7FFFF000;
