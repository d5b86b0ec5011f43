#include "services/CRect.h"

#include <algorithm>
#include <limits>

#include "services/CFile.h"

namespace {
// A sum or difference of two ints, taken in 64 bits and held to the int
// range: rectangles at the far ends of the coordinates give the widest
// answer that fits instead of wrapping.
int32_t saturated(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

CRect crect_make(int32_t left, int32_t top, int32_t right, int32_t bottom) { return CRect{left, top, right, bottom}; }

CRect crect_from_xywh(int32_t x, int32_t y, int32_t width, int32_t height) {
    return CRect{x, y, saturated(int64_t{x} + width), saturated(int64_t{y} + height)};
}

int32_t crect_width(const CRect& r) { return saturated(int64_t{r.right} - r.left); }
int32_t crect_height(const CRect& r) { return saturated(int64_t{r.bottom} - r.top); }

bool crect_is_nil(const CRect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

bool crect_intersects(const CRect& A, const CRect& B) {
    return A.left <= B.right && A.right >= B.left && A.top <= B.bottom && A.bottom >= B.top;
}

CRect crect_read(CFile& file) {
    CRect r;
    r.left = file.readAInt();
    r.top = file.readAInt();
    r.right = file.readAInt();
    r.bottom = file.readAInt();
    return r;
}
