#pragma once
// Small value types of the renderer, the sprites and the layers: 2D vectors,
// a 3x3 affine matrix, float colours and four-corner gradients. Passed by
// value, no state, no allocation. Angles are in degrees.
#include <cstdint>

struct Vec2f {
    float x = 0;
    float y = 0;
};

struct Vec2i {
    int32_t x = 0;
    int32_t y = 0;
};

inline constexpr Vec2f Vec2fZero{0, 0};
inline constexpr Vec2f Vec2fOne{1, 1};
inline constexpr Vec2i Vec2iZero{0, 0};
inline constexpr Vec2i Vec2iOne{1, 1};

// Column-major: as rows (a b c / d e f / g h i); c and f translate.
struct Mat3f {
    float a = 0, d = 0, g = 0;
    float b = 0, e = 0, h = 0;
    float c = 0, f = 0, i = 0;
};

// Components in 0..1.
struct ColorRGBA {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

struct GradientColors {
    ColorRGBA topLeft;
    ColorRGBA topRight;
    ColorRGBA bottomLeft;
    ColorRGBA bottomRight;
};

Vec2f vec2f_make(float x, float y);
Vec2f vec2f_init_zero();
Vec2f vec2f_add(Vec2f p, Vec2f q);
Vec2i vec2i_make(int32_t x, int32_t y);
Vec2i vec2i_init_zero();
// Truncates toward zero; NaN gives 0 and values beyond the int range saturate.
Vec2i vec2i_from_floats(float x, float y);
bool vec2i_equals(Vec2i p, Vec2i q);

Mat3f mat3f_identity();
Mat3f mat3f_init_zero();
// Bitwise: 0 and -0 differ.
bool mat3f_differs(const Mat3f& m1, const Mat3f& m2);
Mat3f mat3f_translation(float tx, float ty);
// The unit quad scaled to size and placed at position - origin.
Mat3f mat3f_object_matrix(Vec2f position, Vec2f size, Vec2f origin);
// The unit quad scaled to size x scale, turned counter-clockwise on screen by
// the angle about the hot spot (image pixels), the hot spot at position.
Mat3f mat3f_object_rotation_matrix(Vec2f position, Vec2f size, Vec2f scale, Vec2f hotSpot, float angle);
// Maps a frame point to the unrotated image pixel of a sprite drawn with the
// matrix above.
Mat3f mat3f_inverse_object_rotation(float px, float py, float hx, float hy, float sx, float sy, float angle);
Mat3f mat3f_texture_matrix(float x, float y, float w, float h, float tw, float th);
// The same selection with the vertical axis flipped (render targets).
Mat3f mat3f_texture_matrix_flipped(float x, float y, float w, float h, float imageHeight, float tw, float th);
// Viewport with y down onto -1..1; its i element is 0.
Mat3f mat3f_orthographic(int32_t x, int32_t y, int32_t w, int32_t h);
// A·B: B applies first.
Mat3f mat3f_multiply(const Mat3f& A, const Mat3f& B);
Vec2f mat3f_transform_point(const Mat3f& M, float x, float y);
// Mirrors a texture matrix within its sub-rectangle; the flags count as numbers.
Mat3f mat3f_flip(const Mat3f& M, uint32_t flipX, uint32_t flipY);

ColorRGBA colorrgba_make(float r, float g, float b, float a);
// Data-file colour (red in bits 0-7), alpha 1.
ColorRGBA colorrgba_from_packed(int32_t color);
// Format 1 RGBA4444 (alpha 0), 2 RGBA5551 (alpha 0), 4 RGB565, else RGBA8888.
int32_t colorrgba_to_pixel(ColorRGBA color, int32_t format);
int32_t colorrgba_to_rgba8888(ColorRGBA color);
uint16_t colorrgba_to_rgba4444(ColorRGBA color);
// Callers pass a non-zero alpha.
void colorrgba_unpremultiply(ColorRGBA& color);

GradientColors gradient_colors_make(ColorRGBA topLeft, ColorRGBA topRight, ColorRGBA bottomLeft, ColorRGBA bottomRight);
GradientColors gradient_colors_from_single(int32_t color);
// leftToRight: first colour on the left; else first colour on top.
GradientColors gradient_colors_from_two(int32_t first, int32_t second, bool leftToRight);
// u across, v down.
ColorRGBA gradient_colors_interpolate(const GradientColors& colors, float u, float v);
