#pragma once
// The frame's background collision bitmap: an obstacle plane and a platform
// plane of 1-bit pixels over a rectangle of the frame, zeroed when made, laid
// out as a CMask (lineWidth words a row, leftmost pixel in the top bit).
//
// Every fill, or and test clips to the clip rectangle (right and bottom edges
// exclusive): nothing outside the planes is read or written, and what lies
// wholly outside changes nothing and answers false. Tests name a plane: 0 the
// obstacle plane, 1 the platform plane (the obstacle plane when there is no
// platform plane); any other number, or a plane not made, answers false.
#include <cstdint>
#include <memory>
#include <vector>

class CMask;

class CColMask {
public:
    // flags: 1 makes the obstacle plane, 2 the platform plane. Null for an
    // empty rectangle or one too large to hold.
    static std::unique_ptr<CColMask> create(int x1, int y1, int x2, int y2, int flags);

    // Scroll offsets added to the coordinates of fills and tests.
    void setOrigin(int dx, int dy);
    // Every word of both planes takes the value (0 clears, -1 sets all).
    void fill(int16_t value);
    // [x1, x2) x [y1, y2) in frame coordinates; value bit 0 sets (1) or
    // clears (0) the obstacle plane, bit 1 the platform plane.
    void fillRectangle(int x1, int y1, int x2, int y2, int value);
    // The set bits of the mask, column 0 at frame x and row 0 at frame y, set
    // or clear the planes chosen by planes (bit 0 obstacle, bit 1 platform)
    // as the matching bit of value says.
    void orMask(const CMask& mask, int x, int y, int planes, int value);
    // Sets on the platform plane the top 6 set pixels of each column of the
    // mask (from the first visible row down).
    void orPlatformMask(const CMask& mask, int x, int y);

    bool testPoint(int x, int y, int plane) const;
    bool testRect(int x, int y, int width, int height, int plane) const;
    // The mask's row yBase at frame y, column 0 at frame x; rows above yBase
    // take no part.
    bool testMask(const CMask& mask, int yBase, int x, int y, int plane) const;

    // Empty when the plane was not asked for; row-major, lineWidth words a row.
    std::vector<uint16_t> obstacle;
    std::vector<uint16_t> platform;
    int lineWidth = 0;
    int width = 0;
    int height = 0;
    int mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
    int mX1Clip = 0, mX2Clip = 0, mY1Clip = 0, mY2Clip = 0;
    int mDxScroll = 0, mDyScroll = 0;

private:
    using Plane = std::vector<uint16_t>;
    const Plane* selectPlane(int plane) const;
    // Workers in plane coordinates (fillRect) or frame coordinates.
    void fillRect(Plane& plane, int x1, int y1, int x2, int y2, bool set);
    void orIt(Plane& plane, const CMask& mask, int x, int y, bool set);
    bool testPt(const Plane& plane, int x, int y) const;
    bool testRc(const Plane& plane, int x, int y, int width, int height) const;
    bool testIt(const Plane& plane, const CMask& mask, int yBase, int x, int y) const;
};
