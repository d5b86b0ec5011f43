/*
 * Keeps two one-bit pixel planes over a rectangle of the frame and answers whether points,
 * rectangles or masks touch set pixels. Coordinates take the same path: the scroll is added
 * (except in orMask), the result is cut to the clip rectangle, and mX1 and mY1 are subtracted to
 * reach plane columns and rows. Rectangles and masks are then handled sixteen pixels at a time,
 * with edge masks trimming the first and last words. The tests index the planes by clipped
 * coordinates, so the clip rectangle has to stay inside the rectangle given to create.
 */
#include "graphics/CColMask.h"

#include <algorithm>

#include "graphics/CMask.h"

namespace {
// Frame sizes come from the data file: a plane is kept to 64 MB.
constexpr int64_t MAX_PLANE_WORDS = int64_t{1} << 25;
constexpr int kPlatformDepth = 6;

// Floor division and remainder by 16 for columns that may lie left of 0.
inline int64_t wordOf(int64_t column) { return column >> 4; }
// Column -5 gives word -1 and bit 11, where / and % would give 0 and -5.
inline int bitOf(int64_t column) { return static_cast<int>(column & 15); }
}  // namespace

// Differences are taken in 64 bits because x2 - x1 can exceed int. The width rounds up to whole
// words, so 33 columns take 3. With neither flag bit set an object still comes back, and its tests
// answer false.
std::unique_ptr<CColMask> CColMask::create(int x1, int y1, int x2, int y2, int flags) {
    int64_t w = int64_t{x2} - x1, h = int64_t{y2} - y1;
    if (w <= 0 || h <= 0) return nullptr;
    int64_t lineWidth = (w + 15) / 16;
    // The limit also makes the casts below fit: width stays at or under 2^29 and height at or
    // under 2^25.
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

// The offsets replace the former ones instead of adding to them, and stored pixels do not move.
void CColMask::setOrigin(int dx, int dy) {
    mDxScroll = dx;
    mDyScroll = dy;
}

// Ignores the clip rectangle and writes whole words, so the spare bits past width in a row's last
// word change too.
void CColMask::fill(int16_t value) {
    std::fill(obstacle.begin(), obstacle.end(), static_cast<uint16_t>(value));
    std::fill(platform.begin(), platform.end(), static_cast<uint16_t>(value));
}

// Only the platform plane has a substitute: when it alone was made, plane 0 gives null.
const CColMask::Plane* CColMask::selectPlane(int plane) const {
    const Plane* p = nullptr;
    if (plane == 0) p = &obstacle;
    if (plane == 1) p = platform.empty() ? &obstacle : &platform;
    return p != nullptr && !p->empty() ? p : nullptr;
}

// A value bit of 0 clears, so both existing planes are written: value 2 erases the rectangle from
// the obstacle plane while setting it in the platform plane.
void CColMask::fillRectangle(int x1, int y1, int x2, int y2, int value) {
    int64_t l = std::max<int64_t>(int64_t{x1} + mDxScroll, mX1Clip);
    int64_t r = std::min<int64_t>(int64_t{x2} + mDxScroll, mX2Clip);
    int64_t t = std::max<int64_t>(int64_t{y1} + mDyScroll, mY1Clip);
    int64_t b = std::min<int64_t>(int64_t{y2} + mDyScroll, mY2Clip);
    if (l >= r || t >= b) return;
    int px1 = static_cast<int>(l - mX1), px2 = static_cast<int>(r - mX1);
    int py1 = static_cast<int>(t - mY1), py2 = static_cast<int>(b - mY1);
    if (!obstacle.empty()) fillRect(obstacle, px1, py1, px2, py2, (value & 1) != 0);
    if (!platform.empty()) fillRect(platform, px1, py1, px2, py2, (value & 2) != 0);
}

void CColMask::fillRect(Plane& plane, int x1, int y1, int x2, int y2, bool set) {
    // Cuts to the plane once more, so a clip rectangle wider than the plane cannot lead to writes
    // outside it.
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, width), y2 = std::min(y2, height);
    if (x1 >= x2 || y1 >= y2) return;
    // x2 is exclusive. With x1 = 5 and x2 = 20 the fill covers word 0 from column 5 on and the 4
    // leftmost columns of word 1.
    int w0 = x1 / 16, w1 = (x2 - 1) / 16;
    uint16_t left = CMask::leftEdge(x1 % 16), right = CMask::rightEdge((x2 - 1) % 16 + 1);
    // For a single word the loop applies left alone, so it must hold both limits: x1 = 3, x2 = 7
    // leaves columns 3 to 6.
    if (w0 == w1) left = right = static_cast<uint16_t>(left & right);
    for (int y = y1; y < y2; y++) {
        uint16_t* line = plane.data() + static_cast<size_t>(y) * static_cast<size_t>(lineWidth);
        for (int k = w0; k <= w1; k++) {
            uint16_t bits = k == w0 ? left : k == w1 ? right : 0xFFFF;
            line[k] = set ? static_cast<uint16_t>(line[k] | bits) : static_cast<uint16_t>(line[k] & ~bits);
        }
    }
}

void CColMask::orMask(const CMask& mask, int x, int y, int planes, int value) {
    if ((planes & 1) && !obstacle.empty()) orIt(obstacle, mask, x, y, (value & 1) != 0);
    if ((planes & 2) && !platform.empty()) orIt(platform, mask, x, y, (value & 2) != 0);
}

void CColMask::orIt(Plane& plane, const CMask& mask, int x, int y, bool set) {
    if (mask.empty()) return;
    // Visible mask columns [c0, c1] and rows [r0, r1]; the scroll is not added.
    int64_t c0 = std::max<int64_t>(0, int64_t{mX1Clip} - x);
    int64_t c1 = std::min<int64_t>(mask.width, int64_t{mX2Clip} - x) - 1;
    int64_t r0 = std::max<int64_t>(0, int64_t{mY1Clip} - y);
    int64_t r1 = std::min<int64_t>(mask.height, int64_t{mY2Clip} - y) - 1;
    if (c0 > c1 || r0 > r1) return;
    int k0 = static_cast<int>(c0 / 16), k1 = static_cast<int>(c1 / 16);
    uint16_t left = CMask::leftEdge(static_cast<int>(c0 % 16));
    uint16_t right = CMask::rightEdge(static_cast<int>(c1 % 16) + 1);
    for (int64_t r = r0; r <= r1; r++) {
        const uint16_t* src = mask.row(static_cast<int>(r));
        uint16_t* line = plane.data() + static_cast<size_t>(int64_t{y} + r - mY1) * static_cast<size_t>(lineWidth);
        for (int k = k0; k <= k1; k++) {
            unsigned w = src[k];
            if (k == k0) w &= left;
            if (k == k1) w &= right;
            if (w == 0) continue;
            // Plane column of the word's top bit, then its two plane words.
            int64_t column = int64_t{x} + 16 * k - mX1;
            int64_t q = wordOf(column);
            int t = bitOf(column);
            // A mask word straddles two plane words unless t is 0. At column 20, q = 1 and t = 4:
            // its upper 12 bits go to word 1 and its lower 4 to the top of word 2.
            uint16_t parts[2] = {static_cast<uint16_t>(w >> t), static_cast<uint16_t>((w << (16 - t)) & 0xFFFFu)};
            for (int i = 0; i < 2; i++) {
                int64_t word = q + i;
                // Word -1 comes up when the mask starts left of the plane, and word lineWidth when
                // it ends past the right edge; both would land in a neighbouring row.
                if (parts[i] == 0 || word < 0 || word >= lineWidth) continue;
                line[word] =
                    set ? static_cast<uint16_t>(line[word] | parts[i]) : static_cast<uint16_t>(line[word] & ~parts[i]);
            }
        }
    }
}

// Unlike orMask, this adds the scroll offsets. It goes column by column because each column has
// its own top pixel.
void CColMask::orPlatformMask(const CMask& mask, int x, int y) {
    if (platform.empty() || mask.empty()) return;
    int64_t px = int64_t{x} + mDxScroll, py = int64_t{y} + mDyScroll;
    int64_t c0 = std::max<int64_t>(0, mX1Clip - px), c1 = std::min<int64_t>(mask.width, mX2Clip - px) - 1;
    int64_t r0 = std::max<int64_t>(0, mY1Clip - py), r1 = std::min<int64_t>(mask.height, mY2Clip - py) - 1;
    for (int64_t c = c0; c <= c1; c++) {
        int col = static_cast<int>(c);
        int64_t r = r0;
        while (r <= r1 && !mask.testPoint(col, static_cast<int>(r))) r++;
        // The depth counts rows from the first set pixel, gaps included: if that is row 10, rows
        // 10 to 15 are looked at. An empty column leaves r at r1 + 1, so nothing is set.
        int64_t end = std::min(r1 + 1, r + kPlatformDepth);
        int64_t dx = px + c - mX1;
        for (; r < end; r++) {
            if (!mask.testPoint(col, static_cast<int>(r))) continue;
            size_t at =
                static_cast<size_t>(py + r - mY1) * static_cast<size_t>(lineWidth) + static_cast<size_t>(dx / 16);
            platform[at] |= static_cast<uint16_t>(0x8000u >> (dx % 16));
        }
    }
}

bool CColMask::testPoint(int x, int y, int plane) const {
    const Plane* p = selectPlane(plane);
    return p != nullptr && testPt(*p, x, y);
}

bool CColMask::testPt(const Plane& plane, int x, int y) const {
    int64_t fx = int64_t{x} + mDxScroll, fy = int64_t{y} + mDyScroll;
    // Past this check px and py are not negative, as / and % below need: px = 18 reads bit 0x2000
    // of word 1.
    if (fx < mX1Clip || fx >= mX2Clip || fy < mY1Clip || fy >= mY2Clip) return false;
    int64_t px = fx - mX1, py = fy - mY1;
    return (plane[static_cast<size_t>(py * lineWidth + px / 16)] & (0x8000u >> (px % 16))) != 0;
}

bool CColMask::testRect(int x, int y, int w, int h, int plane) const {
    const Plane* p = selectPlane(plane);
    return p != nullptr && testRc(*p, x, y, w, h);
}

bool CColMask::testRc(const Plane& plane, int x, int y, int w, int h) const {
    int64_t fx = int64_t{x} + mDxScroll, fy = int64_t{y} + mDyScroll;
    int64_t l = std::max<int64_t>(fx, mX1Clip), r = std::min<int64_t>(fx + w, mX2Clip);
    int64_t t = std::max<int64_t>(fy, mY1Clip), b = std::min<int64_t>(fy + h, mY2Clip);
    // A width or height of zero or less ends here too.
    if (l >= r || t >= b) return false;
    int64_t x1 = l - mX1, x2 = r - mX1;
    int w0 = static_cast<int>(x1 / 16), w1 = static_cast<int>((x2 - 1) / 16);
    uint16_t left = CMask::leftEdge(static_cast<int>(x1 % 16));
    uint16_t right = CMask::rightEdge(static_cast<int>((x2 - 1) % 16) + 1);
    if (w0 == w1) left = right = static_cast<uint16_t>(left & right);
    for (int64_t row = t - mY1; row < b - mY1; row++) {
        const uint16_t* line = plane.data() + static_cast<size_t>(row) * static_cast<size_t>(lineWidth);
        if (line[w0] & left) return true;
        for (int k = w0 + 1; k < w1; k++)
            if (line[k]) return true;
        // With a single word, left already held both limits, so the last word is not tested again.
        if (w1 != w0 && (line[w1] & right)) return true;
    }
    return false;
}

bool CColMask::testMask(const CMask& mask, int yBase, int x, int y, int plane) const {
    const Plane* p = selectPlane(plane);
    return p != nullptr && testIt(*p, mask, yBase, x, y);
}

bool CColMask::testIt(const Plane& plane, const CMask& mask, int yBase, int x, int y) const {
    if (mask.empty()) return false;
    // Mask row r lies at frame row py + r - yBase, column c at frame px + c.
    int64_t px = int64_t{x} + mDxScroll, py = int64_t{y} + mDyScroll;
    // Starts at the latest of yBase, row 0 and the first row inside the clip rectangle. With yBase
    // = 8 and py = 100, mask row 12 meets frame row 104.
    int64_t r0 = std::max<int64_t>({yBase, 0, mY1Clip - py + yBase});
    int64_t r1 = std::min<int64_t>(mask.height, mY2Clip - py + yBase) - 1;
    int64_t c0 = std::max<int64_t>(0, mX1Clip - px), c1 = std::min<int64_t>(mask.width, mX2Clip - px) - 1;
    if (r0 > r1 || c0 > c1) return false;
    int k0 = static_cast<int>(c0 / 16), k1 = static_cast<int>(c1 / 16);
    uint16_t left = CMask::leftEdge(static_cast<int>(c0 % 16));
    uint16_t right = CMask::rightEdge(static_cast<int>(c1 % 16) + 1);
    for (int64_t r = r0; r <= r1; r++) {
        const uint16_t* src = mask.row(static_cast<int>(r));
        const uint16_t* line =
            plane.data() + static_cast<size_t>(py + r - yBase - mY1) * static_cast<size_t>(lineWidth);
        for (int k = k0; k <= k1; k++) {
            unsigned w = src[k];
            if (k == k0) w &= left;
            if (k == k1) w &= right;
            if (w == 0) continue;
            int64_t column = px + 16 * k - mX1;
            int64_t q = wordOf(column);
            int t = bitOf(column);
            if (q >= 0 && (line[q] & (w >> t))) return true;
            // The low t bits of the mask word continue in the next plane word, unless the row ends
            // there.
            if (t != 0 && q + 1 < lineWidth && (line[q + 1] & ((w << (16 - t)) & 0xFFFFu))) return true;
        }
    }
    return false;
}
