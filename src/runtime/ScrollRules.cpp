/*
 * Turns a scroll into distances in scaled pixels, then picks the redraw flags from how much of the
 * window stays in view.
 */
#include "runtime/ScrollRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "services/IntRange.h"

namespace {

int scaleRounded(int v, float coef) {
    // A float holds every integer only up to 2^24, so without this shortcut 16777217 would come
    // back as 16777216.
    if (coef == 1.0f) return v;
    return doubleToInt(std::round(static_cast<float>(v) * coef));
}

int scaleTruncated(int v, float coef) { return doubleToInt(static_cast<float>(v) * coef); }

int positivePart(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, std::numeric_limits<int>::max())); }

}  // namespace

ScrollMove scaledScroll(int oldX, int newX, float coefX, int oldY, int newY, float coefY) {
    ScrollMove m;
    int64_t ox = scaleRounded(oldX, coefX), nx = scaleRounded(newX, coefX);
    int64_t oy = scaleTruncated(oldY, coefY), ny = scaleTruncated(newY, coefY);
    m.movedX = ox != nx;
    m.movedY = oy != ny;
    m.right = positivePart(nx - ox);
    m.left = positivePart(ox - nx);
    m.down = positivePart(ny - oy);
    m.up = positivePart(oy - ny);
    return m;
}

int scrollRedrawFlags(const ScrollMove& m, int w, int h) {
    int64_t rw = static_cast<int64_t>(w) - m.right - m.left;
    int64_t rh = static_cast<int64_t>(h) - m.down - m.up;
    // Exactly a quarter left also gives 2: a width of 640 moved by 480 keeps 160 and gives 2,
    // while 479 gives 18.
    if (rw <= w / 4 || rh <= h / 4 || rw < 1 || rh < 1) return 2;
    return 18;
}
