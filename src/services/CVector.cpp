/*
 * Builds the renderer's matrices, packs float colours into integer pixels and blends corner
 * gradients. A matrix starts all zero, so a builder sets just the elements it needs, and a point
 * is transformed as the column (x, y, 1). Object matrices take the unit quad to its place in the
 * frame, texture matrices take it to texture coordinates, and mat3f_multiply chains them. Float to
 * integer conversions pass through truncToInt, which saturates.
 */
#include "services/CVector.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kInv255 = 0.003921569f;
constexpr float kRound = 0.49999f;

int32_t truncToInt(float v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for NaN and
    // for values out of range.
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Channel scaled to N bits with the 0.49999 addend.
uint32_t scaled(float channel, float maxValue) {
    // An exact half goes down: 0.5 * 31 + 0.49999 is 15.99999, giving 15. Channels must lie in
    // 0..1, as a larger result would spill into the neighbouring bit field.
    return static_cast<uint32_t>(truncToInt(channel * maxValue + kRound));
}

// Truncates without the addend, so 0.5 gives 127.
uint32_t byte255(float channel) { return static_cast<uint32_t>(truncToInt(channel * 255.0f)); }
}  // namespace

Vec2f vec2f_make(float x, float y) { return Vec2f{x, y}; }
Vec2f vec2f_init_zero() { return Vec2f{0, 0}; }
Vec2f vec2f_add(Vec2f p, Vec2f q) { return Vec2f{p.x + q.x, p.y + q.y}; }
Vec2i vec2i_make(int32_t x, int32_t y) { return Vec2i{x, y}; }
Vec2i vec2i_init_zero() { return Vec2i{0, 0}; }
Vec2i vec2i_from_floats(float x, float y) { return Vec2i{truncToInt(x), truncToInt(y)}; }
bool vec2i_equals(Vec2i p, Vec2i q) { return p.x == q.x && p.y == q.y; }

Mat3f mat3f_identity() {
    Mat3f m;
    m.a = m.e = m.i = 1;
    return m;
}

Mat3f mat3f_init_zero() { return Mat3f{}; }

// The nine floats leave no padding, so comparing raw bytes is well defined; NaNs with equal bits
// count as the same.
bool mat3f_differs(const Mat3f& m1, const Mat3f& m2) { return std::memcmp(&m1, &m2, sizeof(Mat3f)) != 0; }

Mat3f mat3f_translation(float tx, float ty) {
    Mat3f m = mat3f_identity();
    m.c = tx;
    m.f = ty;
    return m;
}

Mat3f mat3f_object_matrix(Vec2f position, Vec2f size, Vec2f origin) {
    Mat3f m;
    m.a = size.x;
    m.e = size.y;
    m.c = position.x - origin.x;
    m.f = position.y - origin.y;
    m.i = 1;
    return m;
}

Mat3f mat3f_object_rotation_matrix(Vec2f position, Vec2f size, Vec2f scale, Vec2f hotSpot, float angle) {
    // Screen y points down: a counter-clockwise turn is a negative angle here.
    // Most objects are not turned: no cosine and sine for them.
    float C = 1, S = 0;
    if (angle != 0) {
        float t = -angle * kDegToRad;
        C = std::cos(t);
        S = std::sin(t);
    }
    Mat3f m;
    m.a = size.x * scale.x * C;
    m.d = size.x * scale.x * S;
    m.b = -size.y * scale.y * S;
    m.e = size.y * scale.y * C;
    // Chosen so that the hot spot lands on position. Unturned, with position 100, hot spot 8,
    // scale 2 and size 32, c is 84, and the quad's 8/32 maps to 0.25 * 64 + 84 = 100.
    m.c = position.x - hotSpot.x * scale.x * C + hotSpot.y * scale.y * S;
    m.f = position.y - hotSpot.x * scale.x * S - hotSpot.y * scale.y * C;
    m.i = 1;
    return m;
}

// The angle keeps its sign here because this undoes the forward turn. Size plays no part, as the
// result is in pixels and not quad units. Both scales must be non-zero, since they divide.
Mat3f mat3f_inverse_object_rotation(float px, float py, float hx, float hy, float sx, float sy, float angle) {
    float t = angle * kDegToRad;
    float C = std::cos(t);
    float S = std::sin(t);
    Mat3f m;
    m.a = C / sx;
    m.d = S / sy;
    m.b = -S / sx;
    m.e = C / sy;
    m.c = hx + (py * S - px * C) / sx;
    m.f = hy - (px * S + py * C) / sy;
    m.i = 1;
    return m;
}

// With x 64, w 32 and tw 256, the quad's 0..1 becomes 0.25..0.375.
Mat3f mat3f_texture_matrix(float x, float y, float w, float h, float tw, float th) {
    Mat3f m;
    m.a = w / tw;
    m.e = h / th;
    m.c = x / tw;
    m.f = y / th;
    m.i = 1;
    return m;
}

Mat3f mat3f_texture_matrix_flipped(float x, float y, float w, float h, float imageHeight, float tw, float th) {
    Mat3f m;
    m.a = w / tw;
    // The negative step runs upwards from the flipped top edge: imageHeight 64, y 0, h 16 and th
    // 64 give 1 down to 0.75.
    m.e = -h / th;
    m.c = x / tw;
    m.f = (imageHeight - y) / th;
    m.i = 1;
    return m;
}

Mat3f mat3f_orthographic(int32_t x, int32_t y, int32_t w, int32_t h) {
    float X0 = static_cast<float>(x);
    float X1 = static_cast<float>(x) + static_cast<float>(w);
    float Y0 = static_cast<float>(y);
    float Y1 = static_cast<float>(y) + static_cast<float>(h);
    Mat3f m;
    m.a = 2.0f / (X1 - X0);
    // Y0 - Y1 is negative for a positive height, which turns y over: for y 0 and h 480, 0 maps to
    // 1 and 480 to -1. Width and height must be non-zero.
    m.e = 2.0f / (Y0 - Y1);
    m.c = -(X0 + X1) / (X1 - X0);
    m.f = -(Y0 + Y1) / (Y0 - Y1);
    // As the left operand of mat3f_multiply this still translates correctly, because c and f are
    // scaled by the right operand's i. As the right operand it would drop the left one's
    // translation.
    m.i = 0;
    return m;
}

Mat3f mat3f_multiply(const Mat3f& A, const Mat3f& B) {
    Mat3f r;
    // Column 0 of B is (a, d, g), column 1 (b, e, h), column 2 (c, f, i).
    r.a = A.a * B.a + A.b * B.d + A.c * B.g;
    r.d = A.d * B.a + A.e * B.d + A.f * B.g;
    r.g = A.g * B.a + A.h * B.d + A.i * B.g;
    r.b = A.a * B.b + A.b * B.e + A.c * B.h;
    r.e = A.d * B.b + A.e * B.e + A.f * B.h;
    r.h = A.g * B.b + A.h * B.e + A.i * B.h;
    r.c = A.a * B.c + A.b * B.f + A.c * B.i;
    r.f = A.d * B.c + A.e * B.f + A.f * B.i;
    r.i = A.g * B.c + A.h * B.f + A.i * B.i;
    return r;
}

Vec2f mat3f_transform_point(const Mat3f& M, float x, float y) {
    return Vec2f{M.a * x + M.b * y + M.c, M.d * x + M.e * y + M.f};
}

// Negating the scale and moving the start by one extent swaps the ends: a 0.125 and c 0.25 run
// from 0.375 back to 0.25. Pass 0 or 1, as a flag of 2 would move two extents. M's b and d are not
// carried over, so M must be unrotated.
Mat3f mat3f_flip(const Mat3f& M, uint32_t flipX, uint32_t flipY) {
    Mat3f r;
    r.a = M.a * (flipX != 0 ? -1.0f : 1.0f);
    r.e = M.e * (flipY != 0 ? -1.0f : 1.0f);
    r.c = M.c + M.a * static_cast<float>(flipX);
    r.f = M.f + M.e * static_cast<float>(flipY);
    r.i = 0;
    return r;
}

ColorRGBA colorrgba_make(float r, float g, float b, float a) { return ColorRGBA{r, g, b, a}; }

// The top byte is ignored, whatever it holds.
ColorRGBA colorrgba_from_packed(int32_t color) {
    uint32_t c = static_cast<uint32_t>(color);
    return ColorRGBA{static_cast<float>(c & 0xFF) * kInv255, static_cast<float>((c >> 8) & 0xFF) * kInv255,
                     static_cast<float>((c >> 16) & 0xFF) * kInv255, 1.0f};
}

int32_t colorrgba_to_pixel(ColorRGBA color, int32_t format) {
    switch (format) {
        case 1:
            return colorrgba_to_rgba4444(color);
        // Five bits a channel with bit 0 left clear, so white gives 0xFFFE.
        case 2:
            return static_cast<int32_t>((scaled(color.r, 31) << 11) | (scaled(color.g, 31) << 6) |
                                        (scaled(color.b, 31) << 1));
        // Green has six bits here, hence the 63; white gives 0xFFFF.
        case 4:
            return static_cast<int32_t>((scaled(color.r, 31) << 11) | (scaled(color.g, 63) << 5) | scaled(color.b, 31));
        default:
            return colorrgba_to_rgba8888(color);
    }
}

// Red sits in the lowest byte, as in colorrgba_from_packed. An opaque alpha sets the top bit, so
// the result is then negative.
int32_t colorrgba_to_rgba8888(ColorRGBA color) {
    return static_cast<int32_t>(byte255(color.r) | (byte255(color.g) << 8) | (byte255(color.b) << 16) |
                                (byte255(color.a) << 24));
}

uint16_t colorrgba_to_rgba4444(ColorRGBA color) {
    return static_cast<uint16_t>((scaled(color.r, 15) << 12) | (scaled(color.g, 15) << 8) | (scaled(color.b, 15) << 4));
}

// Alpha itself stays as it is: red 0.25 at alpha 0.5 becomes 0.5.
void colorrgba_unpremultiply(ColorRGBA& color) {
    float k = 1.0f / color.a;
    color.r *= k;
    color.g *= k;
    color.b *= k;
}

GradientColors gradient_colors_make(ColorRGBA topLeft, ColorRGBA topRight, ColorRGBA bottomLeft,
                                    ColorRGBA bottomRight) {
    return GradientColors{topLeft, topRight, bottomLeft, bottomRight};
}

GradientColors gradient_colors_from_single(int32_t color) {
    ColorRGBA c = colorrgba_from_packed(color);
    return GradientColors{c, c, c, c};
}

GradientColors gradient_colors_from_two(int32_t first, int32_t second, bool leftToRight) {
    ColorRGBA c1 = colorrgba_from_packed(first);
    ColorRGBA c2 = colorrgba_from_packed(second);
    // Corners go top left, top right, bottom left, bottom right, so alternating the colours makes
    // columns and pairing them makes rows.
    if (leftToRight) return GradientColors{c1, c2, c1, c2};
    return GradientColors{c1, c1, c2, c2};
}

// Blends along the top and bottom edges by u, then between those results by v. Neither is clamped,
// so values outside 0..1 extrapolate past the corner colours.
ColorRGBA gradient_colors_interpolate(const GradientColors& colors, float u, float v) {
    auto lerp = [](const ColorRGBA& p, const ColorRGBA& q, float t) {
        return ColorRGBA{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    };
    ColorRGBA top = lerp(colors.topLeft, colors.topRight, u);
    ColorRGBA bottom = lerp(colors.bottomLeft, colors.bottomRight, u);
    return lerp(top, bottom, v);
}
