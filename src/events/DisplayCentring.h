#pragma once
// Centring the display on a frame position: asks the frame runtime to scroll
// so that the position comes to the middle of the window, within the level.
class CRun;

// Axes bits of evt_CenterDisplayAt.
constexpr int CENTER_HORIZONTAL = 0x01;
constexpr int CENTER_VERTICAL = 0x02;

// layer: a layer index whose scroll coefficients above 1 slow the request
// down, or -1 (an index the frame does not have is ignored). The scroll
// happens at the next screen update.
void evt_CenterDisplayAt(CRun* rhPtr, int x, int y, int layer, int axes);
