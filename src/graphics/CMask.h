#pragma once
// The 1-bit collision shape of an image: one bit per pixel, set where the
// image is opaque. Rows top-down, lineWidth 16-bit words a row, the leftmost
// pixel of a word in its top bit; bits past width are 0 and one zero word
// follows the last row.
//
// Tests clip to the mask: coordinates outside it answer false. An empty mask
// (a failed rotation, a zero scale, an image without pixels) answers false
// to every test.
#include <cstddef>
#include <cstdint>
#include <vector>

class CImage;

class CMask {
public:
    // Edge tables: left(n) = 0xFFFF >> n, right(n) = the n top bits (n 0..16).
    static uint16_t leftEdge(int n);
    static uint16_t rightEdge(int n);

    // flags bit 0: the platform mask (the top 6 opaque pixels of each
    // column). The image's pixels must be loaded; none give an empty mask.
    void createMask(const CImage& image, int flags);
    // The source turned counter-clockwise by angle degrees and scaled; false
    // (and an empty mask) when the result has no pixel or cannot be held.
    bool createRotatedMask(const CMask& source, float angle, float scaleX, float scaleY);
    // The bounding rectangle of a width x height rectangle turned about the
    // hot spot (absent: the origin), and the turned hot spot.
    static void rotateRect(int* pWidth, int* pHeight, int* pHX, int* pHY, float angle);

    // The receiver's row yBase at y1 and column 0 at x1, the other mask's row
    // otherYBase at (x2, y2); rows above the bases take no part.
    bool testMask(int yBase, int x1, int y1, const CMask& other, int otherYBase, int x2, int y2) const;
    // A rectangle in mask coordinates. With yBase not 0 and y >= 0 its rows
    // run from y + yBase to the last row of the mask.
    bool testRect(int yBase, int x, int y, int w, int h) const;
    bool testPoint(int x, int y) const;

    bool empty() const { return width <= 0 || height <= 0; }
    const uint16_t* row(int y) const { return mask.data() + static_cast<size_t>(y) * static_cast<size_t>(lineWidth); }

    std::vector<uint16_t> mask;
    int lineWidth = 0;
    int height = 0;
    int width = 0;
    int xSpot = 0;
    int ySpot = 0;

private:
    void allocate(int w, int h);
    void clear();
};
