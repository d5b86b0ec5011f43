/*
 * Builds, moves, measures and reads integer rectangles, with sums taken in 64 bits and then
 * clamped, so extreme edges saturate instead of overflowing.
 */
#include "services/CRect.h"

#include "services/CFile.h"

CRect crect_make(int32_t left, int32_t top, int32_t right, int32_t bottom) { return CRect{left, top, right, bottom}; }

// Each edge clamps separately, so a rectangle pushed against the range shrinks: left 2147483640
// and right 2147483647 moved by 5 leave a width of 2.
CRect crect_offset(const CRect& r, int32_t dx, int32_t dy) {
    return CRect{clampToInt(int64_t{r.left} + dx), clampToInt(int64_t{r.top} + dy), clampToInt(int64_t{r.right} + dx),
                 clampToInt(int64_t{r.bottom} + dy)};
}

CRect crect_from_xywh(int32_t x, int32_t y, int32_t width, int32_t height) {
    return CRect{x, y, clampToInt(int64_t{x} + width), clampToInt(int64_t{y} + height)};
}

// Negative when right lies before left; nothing reorders the edges.
int32_t crect_width(const CRect& r) { return clampToInt(int64_t{r.right} - r.left); }
int32_t crect_height(const CRect& r) { return clampToInt(int64_t{r.bottom} - r.top); }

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
