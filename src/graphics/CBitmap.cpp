/*
 * Draws in memory on one 32-bit word a pixel, red in the lowest byte and alpha in the highest.
 * Images become a Source through sourceOf(), are cut to the clip rectangle and pass pixel by pixel
 * through the ink functions, or by plain row copy when no ink applies. Fills and patterns respect
 * the clip as well; screen copies, stretching, rotating and mirroring are bounded by the bitmap's
 * size alone. allocate() sets size, pixels and clip together, because the loops rely on the clip
 * lying inside the pixels.
 */
#include "graphics/CBitmap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "graphics/CImage.h"
#include "graphics/CRenderer.h"

// Image bytes are loaded as whole words, and the shifts below find red in the low byte only in
// this byte order.
static_assert(std::endian::native == std::endian::little, "pixel words assume little-endian memory");

namespace {

// Used when no renderer exists yet (tools, tests without GL).
constexpr int kDefaultMaxTextureSize = 2048;

// Display colour 0xRRGGBB to a pixel word (bytes red, green, blue, 0).
inline uint32_t pixelOf(int color) {
    // Red and blue change places: 0xFF8000 becomes 0x000080FF. The top byte is 0, so filled pixels
    // carry alpha 0.
    uint32_t c = static_cast<uint32_t>(color);
    return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
}

inline uint32_t loadRGBA(const uint8_t* p) {
    uint32_t v;
    // memcpy, because a byte pointer need not be aligned for a 32-bit read.
    std::memcpy(&v, p, 4);
    return v;
}

// Channels 0, 1 and 2 are red, green and blue; 3 is alpha.
inline uint32_t chan(uint32_t v, int i) { return (v >> (8 * i)) & 0xFF; }

struct Ink {
    int effect = 0;
    bool alpha = false;
    int param = 0;
};

Ink decodeInk(int inkEffect, int inkEffectParam) {
    // The low 16 bits are the effect and bit 28 asks for the source's alpha: 0x10000001 is effect
    // 1 with alpha. Other bits are dropped.
    uint32_t w = static_cast<uint32_t>(inkEffect) & 0x1000FFFFu;
    Ink ink;
    ink.effect = static_cast<int>(w & 0xFFFF);
    ink.alpha = (w & 0x10000000u) != 0;
    // -1 and anything below 0 is opaque; 128 invisible.
    ink.param = std::clamp(inkEffectParam, 0, 128);
    return ink;
}

inline uint32_t applyEffect(const Ink& ink, uint32_t s, uint32_t d) {
    switch (ink.effect) {
        case 1: {
            // A param of 0 gives the source and 128 the destination. At 32, source 200 over 100
            // gives (200 x 96 + 100 x 32) / 128 = 175. The result's alpha byte is 0.
            uint32_t p = static_cast<uint32_t>(ink.param);
            uint32_t r = 0;
            for (int i = 0; i < 3; i++) r |= ((chan(s, i) * (128 - p) + chan(d, i) * p) / 128) << (8 * i);
            return r;
        }
        case 2:
            return s ^ 0x00FFFFFFu;
        case 3:
            return s ^ d;
        case 4:
            return s & d;
        case 5:
            return s | d;
        case 9: {
            uint32_t r = s & 0xFF000000u;
            // The limit of 255 also stops a sum from carrying into the next channel; alpha stays
            // the source's.
            for (int i = 0; i < 3; i++) r |= std::min(chan(s, i) + chan(d, i), 255u) << (8 * i);
            return r;
        }
        case 10: {
            // Luminance weights 5:9:2 of red, green, blue.
            uint32_t g = (5 * chan(s, 0) + 9 * chan(s, 1) + 2 * chan(s, 2)) / 16;
            return (s & 0xFF000000u) | g | (g << 8) | (g << 16);
        }
        case 11: {
            uint32_t r = s & 0xFF000000u;
            for (int i = 0; i < 3; i++) {
                uint32_t a = chan(s, i), b = chan(d, i);
                // Destination minus source, stopping at 0: 100 less 30 is 70, 100 less 150 is 0.
                // An unsigned difference would wrap without the test.
                r |= (b > a ? b - a : 0) << (8 * i);
            }
            return r;
        }
        default:
            // Effects without a software form copy the source.
            return s;
    }
}

inline uint32_t composite(uint32_t r, uint32_t a, uint32_t d) {
    if (a == 0) return d;
    // Full alpha needs its own case, since the weights add up to 256 and 255 would still let 1/256
    // of the destination through. Alpha 128 with 200 over 100 gives 150.
    if (a == 255) return r;
    uint32_t out = 0;
    for (int i = 0; i < 3; i++) out |= ((chan(r, i) * a + chan(d, i) * (256 - a)) / 256) << (8 * i);
    return out;
}

inline uint32_t inkPixel(const Ink& ink, uint32_t s, uint32_t d) {
    uint32_t r = ink.effect == 0 ? s : applyEffect(ink, s, d);
    // Alpha is read from the source, not from the effect's result, because effect 1 clears that
    // byte.
    return ink.alpha ? composite(r, s >> 24, d) : r;
}

inline int positiveMod(long long a, int m) {
    // The remainder takes the sign of a, so -3 % 8 is -3 and becomes 5, a usable index.
    long long r = a % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

}  // namespace

int CBitmap::maxTextureSize() {
    CRenderer* r = renderer_get_current();
    return r != nullptr && r->maxTextureSize > 0 ? r->maxTextureSize : kDefaultMaxTextureSize;
}

// Negative sizes become 0. The pixels are cleared even if the size stays the same, and the clip is
// opened to the whole bitmap.
void CBitmap::allocate(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    data.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    resetClip();
}

std::unique_ptr<CBitmap> CBitmap::initWithWidth(int width, int height) {
    int maxSize = maxTextureSize();
    auto b = std::make_unique<CBitmap>();
    // The result may differ from what was asked: at least 1 x 1, at most the texture limit on
    // either side.
    b->allocate(std::clamp(width, 1, maxSize), std::clamp(height, 1, maxSize));
    b->context = true;
    return b;
}

// Unlike initWithWidth(), this has no upper limit and allows an empty bitmap.
std::unique_ptr<CBitmap> CBitmap::initWithoutContext(int width, int height) {
    auto b = std::make_unique<CBitmap>();
    b->allocate(width, height);
    return b;
}

// Takes over size and pixels; the clip starts at the full bitmap and the context flag is not
// copied.
std::unique_ptr<CBitmap> CBitmap::initWithBitmap(const CBitmap& other) {
    auto b = std::make_unique<CBitmap>();
    b->allocate(other.width, other.height);
    b->data = other.data;
    return b;
}

std::unique_ptr<CBitmap> CBitmap::initWithImage(CImage* image) {
    auto b = std::make_unique<CBitmap>();
    if (image == nullptr) return b;
    b->allocate(image->width, image->height);
    Source src = sourceOf(image);
    // Without readable pixels the bitmap stays blank at the image's size. The sizes are compared
    // because sourceOf() calls reload() after they were taken.
    if (src.pixels == nullptr || src.width != b->width || src.height != b->height) return b;
    for (int y = 0; y < b->height; y++)
        std::memcpy(b->row(y), src.pixels + static_cast<size_t>(y) * static_cast<size_t>(src.pitch),
                    static_cast<size_t>(b->width) * 4);
    return b;
}

// The Source borrows the image's memory, so it must not outlive that data. A null pixels pointer
// means there is nothing to draw, and callers test for it.
CBitmap::Source CBitmap::sourceOf(CImage* image) {
    Source s;
    if (image == nullptr || image->format != 0) return s;
    image->reload();
    if (image->data == nullptr || image->width <= 0 || image->height <= 0) return s;
    uint64_t pitch = static_cast<uint64_t>(image->width) * 4;
    // Compared in 64 bits, so that a large width times height can't wrap and pass with too little
    // data behind it.
    if (image->dataLength < pitch * static_cast<uint64_t>(image->height)) return s;
    s.pixels = image->data.get();
    s.width = image->width;
    s.height = image->height;
    s.pitch = static_cast<int>(pitch);
    return s;
}

void CBitmap::resizeWithWidth(int w, int h) {
    // The clip is reset too: an old clip larger than the new size would let
    // fills write outside the pixels.
    allocate(w, h);
    context = false;
}

void CBitmap::setClipWithX1(int x1, int y1, int x2, int y2) {
    clipX1 = std::clamp(x1, 0, width);
    clipY1 = std::clamp(y1, 0, height);
    // The second corner is limited from the first one on, so a reversed rectangle becomes empty:
    // x1 = 50 with x2 = 20 gives 50 to 50.
    clipX2 = std::clamp(x2, clipX1, width);
    clipY2 = std::clamp(y2, clipY1, height);
}

void CBitmap::resetClip() {
    clipX1 = 0;
    clipY1 = 0;
    clipX2 = width;
    clipY2 = height;
}

void CBitmap::fillWithColor(int color) { fillRect(clipX1, clipY1, clipX2 - clipX1, clipY2 - clipY1, color); }

void CBitmap::fillRect(int x, int y, int w, int h, int color) {
    // Edges are computed in 64 bits, as x + w can exceed an int. With a clip starting at 0, x =
    // -10 and w = 30 fill columns 0 to 19; a negative width fills nothing.
    long long x1 = std::max<long long>(x, clipX1), y1 = std::max<long long>(y, clipY1);
    long long x2 = std::min<long long>(static_cast<long long>(x) + w, clipX2);
    long long y2 = std::min<long long>(static_cast<long long>(y) + h, clipY2);
    if (x1 >= x2 || y1 >= y2) return;
    uint32_t p = pixelOf(color);
    for (long long yy = y1; yy < y2; yy++) {
        uint32_t* r = row(static_cast<int>(yy));
        std::fill(r + x1, r + x2, p);
    }
}

void CBitmap::drawImage(int x, int y, CImage* image, int inkEffect, int inkEffectParam) {
    drawImage(x, y, sourceOf(image), inkEffect, inkEffectParam);
}

void CBitmap::drawImage(int x, int y, const Source& src, int inkEffect, int inkEffectParam) {
    if (src.pixels == nullptr) return;
    long long x1 = std::max<long long>(x, clipX1), y1 = std::max<long long>(y, clipY1);
    long long x2 = std::min<long long>(static_cast<long long>(x) + src.width, clipX2);
    long long y2 = std::min<long long>(static_cast<long long>(y) + src.height, clipY2);
    if (x1 >= x2 || y1 >= y2) return;
    Ink ink = decodeInk(inkEffect, inkEffectParam);
    bool plain = ink.effect == 0 && !ink.alpha;
    for (long long yy = y1; yy < y2; yy++) {
        // Skips the part of the source that was cut off: x = -5 with a clip at 0 starts 5 pixels,
        // or 20 bytes, into the row.
        const uint8_t* s =
            src.pixels + static_cast<size_t>(yy - y) * static_cast<size_t>(src.pitch) + static_cast<size_t>(x1 - x) * 4;
        uint32_t* d = row(static_cast<int>(yy)) + x1;
        size_t n = static_cast<size_t>(x2 - x1);
        if (plain) {
            // With no effect and no alpha the source words go over unchanged, their alpha byte
            // included. copyColorMask() depends on that.
            std::memcpy(d, s, n * 4);
            continue;
        }
        for (size_t i = 0; i < n; i++) d[i] = inkPixel(ink, loadRGBA(s + 4 * i), d[i]);
    }
}

void CBitmap::copyColorMask(CImage* image, int color) {
    drawImage(0, 0, image, 0, 0);
    uint32_t p = pixelOf(color);
    // Goes over the whole bitmap, not just the clip: pixels with a nonzero alpha take the colour
    // and keep their alpha, the rest stay as they are.
    for (uint32_t& v : data)
        if ((v & 0xFF000000u) != 0) v = (v & 0xFF000000u) | p;
}

void CBitmap::copyImage(CImage* image) {
    // Needs exactly the bitmap's size. The copy ignores the clip and applies no ink.
    if (image == nullptr || image->width != width || image->height != height) return;
    Source src = sourceOf(image);
    if (src.pixels == nullptr) return;
    // As stored: image row i goes to memory row i.
    for (int i = 0; i < height; i++)
        std::memcpy(data.data() + static_cast<size_t>(i) * static_cast<size_t>(width),
                    src.pixels + static_cast<size_t>(i) * static_cast<size_t>(src.pitch),
                    static_cast<size_t>(width) * 4);
}

void CBitmap::fade(const CBitmap& other, int coef) {
    if (other.width != width || other.height != height || coef <= 0) return;
    // A full copy at 255, since the weights below are out of 256 and would not quite reach the
    // other bitmap.
    if (coef >= 255) {
        data = other.data;
        return;
    }
    uint32_t c = static_cast<uint32_t>(coef);
    for (size_t i = 0; i < data.size(); i++) {
        uint32_t o = other.data[i], t = data[i];
        // Alpha comes from the other bitmap alone, scaled by coef, while colours are mixed: coef
        // 64 with 200 over 100 gives (200 x 64 + 100 x 192) / 256 = 125.
        uint32_t r = ((chan(o, 3) * c) / 256) << 24;
        for (int k = 0; k < 3; k++) r |= ((chan(o, k) * c + chan(t, k) * (256 - c)) / 256) << (8 * k);
        data[i] = r;
    }
}

void CBitmap::screenCopy(const CBitmap& other) {
    if (other.width != width || other.height != height) return;
    data = other.data;
}

void CBitmap::screenCopy(const CBitmap& other, int x, int y, int w, int h) { screenCopy(other, x, y, x, y, w, h); }

void CBitmap::screenCopy(const CBitmap& other, int destX, int destY, int srcX, int srcY, int w, int h) {
    long long dx = destX, dy = destY, sx = srcX, sy = srcY, cw = w, ch = h;
    // What is cut from one side moves the other along, so pixels keep their pairing: srcX = -10,
    // destX = 0 and w = 50 become source 0, destination 10 and width 40.
    if (sx < 0) dx -= sx, cw += sx, sx = 0;
    if (sy < 0) dy -= sy, ch += sy, sy = 0;
    if (dx < 0) sx -= dx, cw += dx, dx = 0;
    if (dy < 0) sy -= dy, ch += dy, dy = 0;
    // Must follow the left and top corrections, as it uses the moved starting points.
    cw = std::min({cw, width - dx, other.width - sx});
    ch = std::min({ch, height - dy, other.height - sy});
    if (cw <= 0 || ch <= 0) return;
    bool sameRows = &other == this && sy < dy;
    for (long long k = 0; k < ch; k++) {
        // Copying down inside one bitmap goes bottom-up so rows are not read after being written.
        long long j = sameRows ? ch - 1 - k : k;
        const uint32_t* s = other.row(static_cast<int>(sy + j)) + sx;
        uint32_t* d = row(static_cast<int>(dy + j)) + dx;
        // memmove, because within one bitmap the two parts of a row may overlap.
        std::memmove(d, s, static_cast<size_t>(cw) * 4);
    }
}

// The caller must have cut y and [xa, xb) to the bitmap already. left and top say where a tile
// begins, not where drawing begins.
void CBitmap::patternSpan(const Source& src, int y, int xa, int xb, int left, int top, int inkEffect,
                          int inkEffectParam) {
    Ink ink = decodeInk(inkEffect, inkEffectParam);
    const uint8_t* s =
        src.pixels + static_cast<size_t>(positiveMod(static_cast<long long>(y) - top, src.height)) * src.pitch;
    uint32_t* d = row(y);
    // One remainder finds the first column, and the loop then wraps by comparison: 20 pixels into
    // a 16-pixel tile starts at column 4.
    int sx = positiveMod(static_cast<long long>(xa) - left, src.width);
    for (int x = xa; x < xb; x++) {
        d[x] = inkPixel(ink, loadRGBA(s + 4 * sx), d[x]);
        if (++sx == src.width) sx = 0;
    }
}

void CBitmap::drawPatternRect(CImage* image, int x, int y, int w, int h, int inkEffect, int inkEffectParam) {
    drawPatternRect(sourceOf(image), x, y, w, h, inkEffect, inkEffectParam);
}

void CBitmap::drawPatternRect(const Source& src, int x, int y, int w, int h, int inkEffect, int inkEffectParam) {
    if (src.pixels == nullptr) return;
    long long x1 = std::max<long long>(x, clipX1), y1 = std::max<long long>(y, clipY1);
    long long x2 = std::min<long long>(static_cast<long long>(x) + w, clipX2);
    long long y2 = std::min<long long>(static_cast<long long>(y) + h, clipY2);
    if (x1 >= x2 || y1 >= y2) return;
    // The uncut x and y are passed as the tile's origin, so clipping does not shift the pattern.
    for (long long yy = y1; yy < y2; yy++)
        patternSpan(src, static_cast<int>(yy), static_cast<int>(x1), static_cast<int>(x2), x, y, inkEffect,
                    inkEffectParam);
}

void CBitmap::drawPatternEllipse(CImage* image, int x1, int y1, int x2, int y2, int inkEffect, int inkEffectParam) {
    drawPatternEllipse(sourceOf(image), x1, y1, x2, y2, inkEffect, inkEffectParam);
}

void CBitmap::drawPatternEllipse(const Source& src, int x1, int y1, int x2, int y2, int inkEffect, int inkEffectParam) {
    if (src.pixels == nullptr) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // An ellipse without width or height is left out, which also keeps ry from being 0 in the
    // division below.
    if (x1 == x2 || y1 == y2) return;
    double cx = (static_cast<double>(x1) + x2) / 2, cy = (static_cast<double>(y1) + y2) / 2;
    double rx = (static_cast<double>(x2) - x1) / 2, ry = (static_cast<double>(y2) - y1) / 2;
    int ya = std::max(y1, clipY1), yb = std::min(y2, clipY2);
    for (int y = ya; y < yb; y++) {
        // The height of the row's centre, from -1 at the top to 1 at the bottom. For a 10 x 10
        // ellipse at 0, row 0 gives -0.9 and a half width of about 2.18, so pixels 3 to 6 are
        // drawn.
        double t = (y + 0.5 - cy) / ry;
        if (t <= -1 || t >= 1) continue;
        double hw = rx * std::sqrt(1 - t * t);
        // Pixels whose centre lies inside the ellipse.
        double xs = std::ceil(cx - hw - 0.5), xe = std::floor(cx + hw - 0.5) + 1;
        int xa = static_cast<int>(std::max(xs, static_cast<double>(clipX1)));
        int xb = static_cast<int>(std::min(xe, static_cast<double>(clipX2)));
        if (xa < xb) patternSpan(src, y, xa, xb, x1, y1, inkEffect, inkEffectParam);
    }
}

// Positions are in 16.16 fixed point: stretching 4 pixels to 8 steps by 0x8000 and picks 0, 0, 1,
// 1, 2, 2, 3, 3. Neither pointer is checked here; the caller ensures that both rows are long
// enough.
void CBitmap::stretchLineWithDest(uint32_t* dest, const uint32_t* source, int newWidth, int srcWidth, int coefX) {
    if (srcWidth <= 0) return;
    long long pos = 0;
    for (int i = 0; i < newWidth; i++) {
        long long k = std::min<long long>(pos >> 16, srcWidth - 1);
        dest[i] = source[k];
        pos += coefX;
    }
}

void CBitmap::stretchWithSource(const CBitmap& src, int destX, int destY, int srcX, int srcY, int newWidth,
                                int newHeight, int srcWidth, int srcHeight) {
    if (newWidth <= 0 || newHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
    // Widened before the shift, which would overflow an int from a size of 32768 on.
    long long coefX = (static_cast<long long>(srcWidth) << 16) / newWidth;
    long long coefY = (static_cast<long long>(srcHeight) << 16) / newHeight;
    // The row fast path needs the whole source row range inside the source
    // and the destination row inside this bitmap.
    bool rowsInside = srcX >= 0 && static_cast<long long>(srcX) + srcWidth <= src.width && destX >= 0 &&
                      static_cast<long long>(destX) + newWidth <= width && coefX <= 0x7FFFFFFF;
    for (int j = 0; j < newHeight; j++) {
        long long dy = static_cast<long long>(destY) + j;
        long long sy = srcY + ((j * coefY) >> 16);
        // Rows outside either bitmap are skipped one by one, so a partly visible stretch keeps its
        // scale.
        if (dy < 0 || dy >= height || sy < 0 || sy >= src.height) continue;
        const uint32_t* s = src.row(static_cast<int>(sy));
        uint32_t* d = row(static_cast<int>(dy));
        // The row function takes the step as an int, so a larger one also goes through the checked
        // loop below.
        if (rowsInside && &src != this) {
            stretchLineWithDest(d + destX, s + srcX, newWidth, srcWidth, static_cast<int>(coefX));
            continue;
        }
        for (int i = 0; i < newWidth; i++) {
            long long dx = static_cast<long long>(destX) + i;
            long long sx = srcX + std::min<long long>((i * coefX) >> 16, srcWidth - 1);
            if (dx < 0 || dx >= width || sx < 0 || sx >= src.width) continue;
            d[dx] = s[sx];
        }
    }
}

void CBitmap::rotateWithSource(const CBitmap& src, double angle, bool aa, int clrFill) {
    if (&src == this) {
        // Destination pixels are written while source pixels are still being read, so rotating a
        // bitmap onto itself works from a copy.
        CBitmap copy = src;
        rotateWithSource(copy, angle, aa, clrFill);
        return;
    }
    double a = std::fmod(angle, 360.0);
    // fmod keeps the sign, so -90 becomes 270 and meets the exact case below.
    if (a < 0) a += 360.0;
    double c, s;
    // Quarter turns use exact values: a cosine that is nearly 0 could push floor() to the
    // neighbouring pixel.
    if (a == 0)
        c = 1, s = 0;
    else if (a == 90)
        c = 0, s = 1;
    else if (a == 180)
        c = -1, s = 0;
    else if (a == 270)
        c = 0, s = -1;
    else {
        double r = a * 0.017453292;
        c = std::cos(r);
        s = std::sin(r);
    }
    // Both centres are used, so the middle of the source lands in the middle of this bitmap even
    // when the sizes differ. The 0.5 below measures from pixel centres. At 90 degrees with 4 x 4
    // on both sides, pixel (0, 0) reads source (3, 0): the top right corner goes to the top left.
    double dcx = width / 2.0, dcy = height / 2.0, scx = src.width / 2.0, scy = src.height / 2.0;
    for (int y = 0; y < height; y++) {
        uint32_t* d = row(y);
        double vy = y + 0.5 - dcy;
        for (int x = 0; x < width; x++) {
            double vx = x + 0.5 - dcx;
            // Counter-clockwise on screen (y downward): source = rotate back.
            double sx = std::floor(vx * c - vy * s + scx);
            double sy = std::floor(vx * s + vy * c + scy);
            if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height)
                d[x] = 0;
            else
                d[x] = src.pixel(static_cast<int>(sx), static_cast<int>(sy));
        }
    }
}

void CBitmap::reverseXWithX(int x, int y, int w, int h) {
    // The rectangle is cut to the bitmap first, and the pixels are mirrored about the middle of
    // what is left.
    long long x1 = std::max(x, 0), y1 = std::max(y, 0);
    long long x2 = std::min<long long>(static_cast<long long>(x) + w, width);
    long long y2 = std::min<long long>(static_cast<long long>(y) + h, height);
    if (x1 >= x2 || y1 >= y2) return;
    for (long long yy = y1; yy < y2; yy++) {
        uint32_t* r = row(static_cast<int>(yy));
        std::reverse(r + x1, r + x2);
    }
}

void CBitmap::reverseYWithX(int x, int y, int w, int h) {
    long long x1 = std::max(x, 0), y1 = std::max(y, 0);
    long long x2 = std::min<long long>(static_cast<long long>(x) + w, width);
    long long y2 = std::min<long long>(static_cast<long long>(y) + h, height);
    if (x1 >= x2 || y1 >= y2) return;
    // Swaps rows from the outside in; with an odd number of rows the middle one stays. Of five
    // rows, 0 changes with 4 and 1 with 3.
    for (long long a = y1, b = y2 - 1; a < b; a++, b--)
        std::swap_ranges(row(static_cast<int>(a)) + x1, row(static_cast<int>(a)) + x2, row(static_cast<int>(b)) + x1);
}
