#include "graphics/CColMask.h"

namespace {
// Frame sizes come from the data file: a plane is kept to 64 MB.
constexpr int64_t MAX_PLANE_WORDS = int64_t{1} << 25;
}  // namespace

std::unique_ptr<CColMask> CColMask::create(int x1, int y1, int x2, int y2, int flags) {
    int64_t w = int64_t{x2} - x1, h = int64_t{y2} - y1;
    if (w <= 0 || h <= 0) return nullptr;
    int64_t lineWidth = (w + 15) / 16;
    if (lineWidth * h > MAX_PLANE_WORDS) return nullptr;
    auto m = std::make_unique<CColMask>();
    m->lineWidth = static_cast<int>(lineWidth);
    m->width = static_cast<int>(w);
    m->height = static_cast<int>(h);
    m->mX1 = m->mX1Clip = x1;
    m->mY1 = m->mY1Clip = y1;
    m->mX2 = m->mX2Clip = x2;
    m->mY2 = m->mY2Clip = y2;
    size_t words = static_cast<size_t>(lineWidth * h);
    if (flags & 1) m->obstacle.assign(words, 0);
    if (flags & 2) m->platform.assign(words, 0);
    return m;
}
