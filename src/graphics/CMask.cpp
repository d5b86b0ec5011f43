/*
 * Builds one-bit collision masks and tests them against other masks, rectangles and points. A row
 * is a run of 16-bit words with the leftmost pixel in the highest bit, and the unused bits at the
 * end of a row stay zero, which lets the tests compare whole words. createMask() fills a mask from
 * image pixels, and createRotatedMask() samples such a mask into a turned or scaled copy whose
 * size and hot spot come from rotateRect(). Both start by clearing, so a refused request leaves an
 * empty mask that hits nothing.
 */
#include "graphics/CMask.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/CImage.h"
#include "services/CRect.h"

namespace {

// A rotated or scaled copy larger than this (in words) is refused: scales
// come from the game and could ask for any size.
constexpr int64_t kMaxMaskWords = int64_t{1} << 24;
// Checked before the turn and again after it, because the box around a turned shape can be longer
// than the shape itself.
constexpr int kMaxMaskSide = 1 << 20;
// Number of rows, counted down from the first opaque pixel of a column, that a platform mask looks
// at.
constexpr int kPlatformDepth = 6;
constexpr float kDegreesToRadians = 0.017453292f;

// Opaque test per pixel format; formats 3 and 4 have no alpha.
bool opaqueAt(const uint8_t* rowBytes, int x, int format, int bytesPrPixel) {
    const uint8_t* p = rowBytes + static_cast<size_t>(x) * static_cast<size_t>(bytesPrPixel);
    // Any alpha above zero counts as solid, however faint. In formats 1 and 2 the alpha bits are
    // in the low byte of the pixel, which is stored first, so p[0] is enough.
    switch (format) {
        case 0:
            return p[3] != 0;
        case 1:
            return (p[0] & 0x0F) != 0;
        case 2:
            return (p[0] & 0x01) != 0;
        default:
            return true;
    }
}

}  // namespace

// Bits of a word from column n rightwards: leftEdge(3) is 0x1FFF. Together with rightEdge() it
// cuts a word down to a span.
uint16_t CMask::leftEdge(int n) { return n <= 0 ? 0xFFFF : n >= 16 ? 0 : static_cast<uint16_t>(0xFFFFu >> n); }

// Bits of the first n columns: rightEdge(5) is 0xF800. Combined with leftEdge(3) it gives 0x1800,
// which is columns 3 and 4.
uint16_t CMask::rightEdge(int n) { return n <= 0 ? 0 : n >= 16 ? 0xFFFF : static_cast<uint16_t>(0xFFFF0000u >> n); }

void CMask::clear() {
    mask.clear();
    mask.shrink_to_fit();
    lineWidth = height = width = 0;
}

void CMask::allocate(int w, int h) {
    width = w;
    height = h;
    // Rounds up to whole words, so a width of 17 takes two words a row.
    lineWidth = (w + 15) / 16;
    mask.assign(static_cast<size_t>(lineWidth) * static_cast<size_t>(h) + 1, 0);
}

void CMask::createMask(const CImage& image, int flags) {
    clear();
    int w = image.width, h = image.height;
    int format = image.format;
    if (w <= 0 || h <= 0 || image.data == nullptr || format < 0 || format > 4 || image.bytesPrPixel <= 0) return;
    // Format 0 rows are width x 4 bytes; the others are padded to 4 bytes.
    size_t pitch = format == 0 ? static_cast<size_t>(w) * 4 : static_cast<size_t>(image.bLineWidth);
    // The row length and the buffer size are checked here once, since the pixel reads below have
    // no bounds checks.
    if (pitch < static_cast<size_t>(w) * static_cast<size_t>(image.bytesPrPixel) ||
        image.dataLength < pitch * static_cast<size_t>(h))
        return;
    allocate(w, h);
    const uint8_t* pixels = image.data.get();
    auto opaque = [&](int x, int y) {
        return opaqueAt(pixels + static_cast<size_t>(y) * pitch, x, format, image.bytesPrPixel);
    };
    auto set = [&](int x, int y) {
        // Column 18 goes to word 1 with the bit 0x8000 >> 2 = 0x2000.
        mask[static_cast<size_t>(y) * static_cast<size_t>(lineWidth) + static_cast<size_t>(x / 16)] |=
            static_cast<uint16_t>(0x8000u >> (x % 16));
    };
    if ((flags & 1) == 0) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (opaque(x, y)) set(x, y);
        return;
    }
    // In a platform mask only the top of each column is solid. If the first opaque pixel is in row
    // 10, the opaque pixels of rows 10 to 15 are set and everything below is left out. An empty
    // column ends with top equal to h and sets nothing.
    for (int x = 0; x < w; x++) {
        int top = 0;
        while (top < h && !opaque(x, top)) top++;
        for (int y = top; y < std::min(h, top + kPlatformDepth); y++)
            if (opaque(x, y)) set(x, y);
    }
}

// Replaces a size and hot spot by those of the box around the turned rectangle. A 10 by 4 box with
// its hot spot at (0, 0), turned by 90 degrees, becomes 4 by 10 with the hot spot at (0, 10).
void CMask::rotateRect(int* pWidth, int* pHeight, int* pHX, int* pHY, float angle) {
    float s, c;
    // Quarter turns use exact values. The computed sine and cosine would be slightly off, and
    // truncation could then lose a whole pixel.
    if (angle == 90.f) {
        s = 1.f, c = 0.f;
    } else if (angle == 180.f) {
        s = 0.f, c = -1.f;
    } else if (angle == 270.f) {
        s = -1.f, c = 0.f;
    } else {
        float rad = angle * kDegreesToRadians;
        s = std::sin(rad);
        c = std::cos(rad);
    }
    int hx = pHX != nullptr ? *pHX : 0;
    int hy = pHY != nullptr ? *pHY : 0;
    // Products in single precision, sums in double, truncated toward zero.
    auto turn = [&](int px, int py, int64_t& ox, int64_t& oy) {
        double x = static_cast<double>(c * static_cast<float>(px)) + static_cast<double>(s * static_cast<float>(py));
        double y = static_cast<double>(-s * static_cast<float>(px)) + static_cast<double>(c * static_cast<float>(py));
        ox = std::isfinite(x) ? static_cast<int64_t>(std::clamp(x, -4e18, 4e18)) : 0;
        oy = std::isfinite(y) ? static_cast<int64_t>(std::clamp(y, -4e18, 4e18)) : 0;
    };
    int64_t x1, y1, x2, y2, x3, y3;
    turn(-hx, -hy, x1, y1);
    turn(*pWidth - hx, -hy, x2, y2);
    turn(*pWidth - hx, *pHeight - hy, x3, y3);
    // The turned rectangle is a parallelogram, so its fourth corner follows from the other three.
    int64_t x4 = x1 + x3 - x2, y4 = y1 + y3 - y2;
    int64_t minX = std::min({x1, x2, x3, x4}), maxX = std::max({x1, x2, x3, x4});
    int64_t minY = std::min({y1, y2, y3, y4}), maxY = std::max({y1, y2, y3, y4});
    *pWidth = clampToInt(maxX - minX);
    *pHeight = clampToInt(maxY - minY);
    // The corners are measured from the hot spot, so its distance from the left edge of the new
    // box is -minX.
    if (pHX != nullptr) *pHX = clampToInt(-minX);
    if (pHY != nullptr) *pHY = clampToInt(-minY);
}

// Fills this mask with a turned and scaled copy of source. It answers false and stays empty for an
// empty source, a non-finite argument, a scaled side below one pixel, or a result that is too
// large.
bool CMask::createRotatedMask(const CMask& source, float angle, float scaleX, float scaleY) {
    clear();
    int w = source.width, h = source.height;
    if (source.empty() || !std::isfinite(angle) || !std::isfinite(scaleX) || !std::isfinite(scaleY)) return false;
    float fW = static_cast<float>(w) * scaleX, fH = static_cast<float>(h) * scaleY;
    if (!(fW >= 1.f && fH >= 1.f && fW <= kMaxMaskSide && fH <= kMaxMaskSide)) return false;
    int W = static_cast<int>(fW), H = static_cast<int>(fH);
    int hx = static_cast<int>(std::clamp(static_cast<float>(source.xSpot) * scaleX, -1e9f, 1e9f));
    int hy = static_cast<int>(std::clamp(static_cast<float>(source.ySpot) * scaleY, -1e9f, 1e9f));
    rotateRect(&W, &H, &hx, &hy, angle);
    if (W < 1 || H < 1 || W > kMaxMaskSide || H > kMaxMaskSide) return false;
    // Multiplied in 64 bits, because two sides at their limit give 65536 * 2^20 words, more than
    // an int holds.
    if (static_cast<int64_t>((W + 15) / 16) * H > kMaxMaskWords) return false;
    allocate(W, H);
    xSpot = hx;
    ySpot = hy;

    float rad = angle * kDegreesToRadians;
    float s = std::sin(rad), c = std::cos(rad);
    // The walk samples the source under the centre of each destination pixel:
    // taken at the corners, turns by 90, 180 and 270 degrees would shift the
    // shape by a pixel and drop its first column or row.
    double cx = 0.5 - W / 2.0, cy = 0.5 - H / 2.0;
    // Positions are kept as fixed-point numbers with 16 fraction bits, so 1.5 is 98304. The walk
    // then needs only additions and shifts.
    auto fixed = [](double v) { return static_cast<int64_t>(std::clamp(v * 65536.0, -4e18, 4e18)); };
    // Maps the first destination pixel back into the source: offset from the centre, turned back,
    // then divided by the scale.
    int64_t rowX = fixed(w / 2.0 + (cx * c - cy * s) / scaleX);
    int64_t rowY = fixed(h / 2.0 + (cx * s + cy * c) / scaleY);
    // Source distance covered by one destination column. At scale 2 without a turn it is 32768,
    // half a pixel, so each source column is read twice.
    const int64_t colStepX = fixed(static_cast<double>(c) / scaleX);
    const int64_t colStepY = fixed(static_cast<double>(s) / scaleY);
    const int64_t rowStepX = fixed(static_cast<double>(-s) / scaleX);
    const int64_t rowStepY = fixed(static_cast<double>(c) / scaleY);
    const int64_t limitX = static_cast<int64_t>(w) << 16, limitY = static_cast<int64_t>(h) << 16;

    for (int Y = 0; Y < H; Y++, rowX += rowStepX, rowY += rowStepY) {
        uint16_t* out = mask.data() + static_cast<size_t>(Y) * static_cast<size_t>(lineWidth);
        int64_t sx = rowX, sy = rowY;
        for (int X0 = 0; X0 < W; X0 += 16) {
            uint16_t word = 0;
            int n = std::min(16, W - X0);
            for (int i = 0; i < n; i++, sx += colStepX, sy += colStepY) {
                // Points outside the source leave their bit clear. The position still advances,
                // because the loop header does the stepping.
                if (sx < 0 || sy < 0 || sx >= limitX || sy >= limitY) continue;
                int bx = static_cast<int>(sx >> 16), by = static_cast<int>(sy >> 16);
                if (source.row(by)[bx / 16] & (0x8000u >> (bx % 16))) word |= static_cast<uint16_t>(0x8000u >> i);
            }
            *out++ = word;
        }
    }
    return true;
}

// Tells whether two placed masks share a solid pixel. yBase is the mask row that lies on frame row
// y1: a positive value leaves out the rows above it, and a negative one moves the mask down.
bool CMask::testMask(int yBase, int x1, int y1, const CMask& other, int otherYBase, int x2, int y2) const {
    if (empty() || other.empty()) return false;
    // Frame rows each placed mask covers: [top, bottom).
    auto rows = [](const CMask& m, int base, int y, int64_t& top, int64_t& bottom) {
        top = int64_t{y} + std::max(base, 0) - base;
        bottom = int64_t{y} + m.height - base;
    };
    int64_t topA, bottomA, topB, bottomB;
    rows(*this, yBase, y1, topA, bottomA);
    rows(other, otherYBase, y2, topB, bottomB);
    int64_t top = std::max(topA, topB), bottom = std::min(bottomA, bottomB);
    if (top >= bottom) return false;
    // Past this test the masks share at least one column, so the overlap computed below is at
    // least 1.
    if (int64_t{x1} + width <= x2 || int64_t{x2} + other.width <= x1) return false;

    bool thisRight = x1 >= x2;
    const CMask& R = thisRight ? *this : other;
    const CMask& L = thisRight ? other : *this;
    int xR = thisRight ? x1 : x2, xL = thisRight ? x2 : x1;
    int yR = thisRight ? y1 : y2, yL = thisRight ? y2 : y1;
    int baseR = thisRight ? yBase : otherYBase, baseL = thisRight ? otherYBase : yBase;
    // Distance in columns between the two left edges, split into whole words and leftover bits.
    // With d = 20, word 0 of R faces the bits of L from column 20 on: word 1 shifted left by 4,
    // filled up with the top 4 bits of word 2.
    int d = static_cast<int>(int64_t{xR} - xL);
    int b = d / 16, s = d % 16;
    int overlap = std::min(R.width, L.width - d);
    int words = (overlap + 15) / 16;

    for (int64_t fy = top; fy < bottom; fy++) {
        const uint16_t* rowR = R.row(static_cast<int>(fy - yR + baseR));
        const uint16_t* rowL = L.row(static_cast<int>(fy - yL + baseL));
        for (int k = 0; k < words; k++) {
            unsigned aligned = rowL[b + k];
            if (s != 0) {
                // The last word of a row has no neighbour. Zeros stand in for it, so that the next
                // row is not read by mistake.
                unsigned next = b + k + 1 < L.lineWidth ? rowL[b + k + 1] : 0u;
                aligned = ((aligned << s) | (next >> (16 - s))) & 0xFFFFu;
            }
            if (aligned & rowR[k]) return true;
        }
    }
    return false;
}

// Tells whether the rectangle touches a solid pixel, after cutting it to the mask. A rectangle
// with no width never hits.
bool CMask::testRect(int yBase, int x, int y, int w, int h) const {
    if (empty()) return false;
    int64_t r0, r1;
    // With a base row and y not negative, the test runs from row y + yBase to the bottom of the
    // mask and h is not used. Otherwise it covers h rows from y.
    if (yBase != 0 && y >= 0) {
        r0 = int64_t{y} + yBase;
        r1 = height - 1;
    } else {
        r0 = y;
        r1 = int64_t{y} + h - 1;
    }
    r0 = std::max<int64_t>(r0, 0);
    r1 = std::min<int64_t>(r1, height - 1);
    if (r0 > r1) return false;
    int64_t c0 = std::max(x, 0), c1 = std::min<int64_t>(width, int64_t{x} + w) - 1;
    if (c0 > c1) return false;
    int w0 = static_cast<int>(c0 / 16), w1 = static_cast<int>(c1 / 16);
    // Columns 3 to 20 span words 0 and 1, with left = 0x1FFF and right = 0xF800. Words between the
    // two ends are tested whole.
    uint16_t left = leftEdge(static_cast<int>(c0 % 16)), right = rightEdge(static_cast<int>(c1 % 16) + 1);
    for (int64_t r = r0; r <= r1; r++) {
        const uint16_t* line = row(static_cast<int>(r));
        // When the span lies within one word, both edges must cut that same word, or columns
        // beside the rectangle would count.
        if (w0 == w1) {
            if (line[w0] & left & right) return true;
            continue;
        }
        if (line[w0] & left) return true;
        for (int k = w0 + 1; k < w1; k++)
            if (line[k]) return true;
        if (line[w1] & right) return true;
    }
    return false;
}

bool CMask::testPoint(int x, int y) const {
    // An empty mask has no width or height, so this also rejects every point on it before a row is
    // read.
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return (row(y)[x / 16] & (0x8000u >> (x % 16))) != 0;
}
