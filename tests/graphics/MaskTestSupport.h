/*
 * Builds collision masks of one bit per pixel, packed in 16-bit words with the leftmost pixel in
 * the highest bit, and reads single bits back. The builders start from makeMask's cleared mask and
 * set bits through setMaskBit.
 */
#pragma once
// Masks for the collision tests: built bit by bit, full, or random.
#include <random>
#include <utility>
#include <vector>

#include "graphics/CMask.h"

// Points outside the mask read as clear. For x = 17 the bit is 0x4000 in word 1 of the row.
inline bool maskBit(const CMask& m, int x, int y) {
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return false;
    return (m.row(y)[x / 16] & (0x8000u >> (x % 16))) != 0;
}

// Does no range check, unlike maskBit: the caller must keep x and y inside the mask.
inline void setMaskBit(CMask& m, int x, int y) {
    m.mask[static_cast<size_t>(y) * static_cast<size_t>(m.lineWidth) + static_cast<size_t>(x / 16)] |=
        static_cast<uint16_t>(0x8000u >> (x % 16));
}

inline CMask makeMask(int w, int h, const std::vector<std::pair<int, int>>& bits) {
    CMask m;
    m.width = w;
    m.height = h;
    m.lineWidth = (w + 15) / 16;
    // Rows round up to whole words and one spare word follows the last row: 17 x 2 takes 2 * 2 + 1
    // = 5 words.
    m.mask.assign(static_cast<size_t>(m.lineWidth) * static_cast<size_t>(h) + 1, 0);
    for (auto [x, y] : bits) setMaskBit(m, x, y);
    return m;
}

inline CMask makeFull(int w, int h) {
    CMask m = makeMask(w, h, {});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) setMaskBit(m, x, y);
    return m;
}

// Sizes across word boundaries; densities from a few bits to nearly full.
inline CMask randomMask(std::mt19937& rng, int maxWidth = 70, int maxHeight = 24) {
    int w = std::uniform_int_distribution<int>(1, maxWidth)(rng);
    int h = std::uniform_int_distribution<int>(1, maxHeight)(rng);
    static const double densities[] = {0.01, 0.05, 0.2, 0.5, 0.95};
    std::bernoulli_distribution on(densities[std::uniform_int_distribution<int>(0, 4)(rng)]);
    CMask m = makeMask(w, h, {});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (on(rng)) setMaskBit(m, x, y);
    return m;
}
