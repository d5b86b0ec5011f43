#pragma once
// Positions chosen in the editor: absolute frame coordinates, or a place
// relative to an object the event selected (its parent), read into frame
// coordinates, a direction, a layer and whether more parents remain.
#include <cstdint>

class CRun;
struct eventParam;

// Option bits of evt_ReadPositionParam.
constexpr int POSOPT_DIRECTION = 0x01;  // a relative position gives a direction
constexpr int POSOPT_KILLAREA = 0x02;   // refuse a place outside the kill area

// False when the position cannot be made: a parameter that is not a position
// (the empty one of an absent parameter), no parent object for this pass, or
// outside the kill area with POSOPT_KILLAREA; the outputs must not be used
// then. Any options give an absolute position a direction (which may draw a
// random number). layer may be null; the direction is -1 for "none given".
bool evt_ReadPositionParam(CRun* rhPtr, eventParam* position, int options, int* x, int* y, int* dir, bool* repeat,
                           int* layer);
