#pragma once
// Integer rectangle: right and bottom edges are exclusive where a caller
// says so; width = right - left, height = bottom - top.
#include <cstdint>

#include "services/IntRange.h"

class CFile;

struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

CRect crect_make(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The rectangle moved by (dx, dy), its edges held to the int range.
CRect crect_offset(const CRect& r, int32_t dx, int32_t dy);
// Edges, width and height beyond the int range are held at its ends.
CRect crect_from_xywh(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t crect_width(const CRect& r);
int32_t crect_height(const CRect& r);
// All four fields 0.
bool crect_is_nil(const CRect& r);
// Rectangles touching along an edge count as intersecting.
bool crect_intersects(const CRect& A, const CRect& B);
// Four ints: left, top, right, bottom. Past the end of the data the reader's
// zeros are returned and the reader is marked overrun.
CRect crect_read(CFile& file);
