#pragma once
// The frame's background collision bitmap: an obstacle plane and a platform
// plane of 1-bit pixels over a rectangle of the frame, zeroed when made.
// Filling and testing the planes come with the backdrops and the background
// tests.
#include <cstdint>
#include <memory>
#include <vector>

class CColMask {
public:
    // flags: 1 makes the obstacle plane, 2 the platform plane. Null for an
    // empty rectangle or one too large to hold.
    static std::unique_ptr<CColMask> create(int x1, int y1, int x2, int y2, int flags);

    // Empty when the plane was not asked for; row-major, lineWidth words a row.
    std::vector<uint16_t> obstacle;
    std::vector<uint16_t> platform;
    int lineWidth = 0;
    int width = 0;
    int height = 0;
    int mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
    int mX1Clip = 0, mX2Clip = 0, mY1Clip = 0, mY2Clip = 0;
    int mDxScroll = 0, mDyScroll = 0;
};
