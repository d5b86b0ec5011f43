#pragma once
// The pure rules of a scroll: how far the first layer moved in its own
// (scaled) pixels, and which background redraw that movement asks for.
#include <cstdint>

struct ScrollMove {
    int right = 0, left = 0;  // forward and backward parts, horizontally
    int down = 0, up = 0;     // likewise vertically
    bool movedX = false;      // the scaled positions differ on that axis
    bool movedY = false;
};

// From the last scrolled position to the requested one, with the first
// layer's coefficients in single precision: horizontally rounded (halves away
// from zero) unless the coefficient is exactly 1, vertically truncated.
ScrollMove scaledScroll(int oldX, int newX, float coefX, int oldY, int newY, float coefY);

// The redraw flags after a scroll of a window w x h: 2 (the collision mask
// rebuilt) when less than a quarter of the window stays in view on an axis,
// else 18 (the mask kept).
int scrollRedrawFlags(const ScrollMove& m, int w, int h);
