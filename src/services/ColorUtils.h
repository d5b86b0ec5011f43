#pragma once
// Packed colours and words. Two colour layouts: the data-file colour (red in
// bits 0-7, blue in 16-23) and the display colour 0xAARRGGBB (red in 16-23);
// swap_rb turns one into the other.
#include <cstdint>

// A platform-style colour: components in 0..1 as doubles.
struct ColorRGBAd {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};

// Data-file colour, alpha 1.
ColorRGBAd uicolor_from_packed(int32_t color);

// Display colours.
int32_t rgb_red(int32_t color);
int32_t rgb_green(int32_t color);
int32_t rgb_blue(int32_t color);
int32_t rgb_make(int32_t red, int32_t green, int32_t blue);
int32_t argb_make(int32_t alpha, int32_t red, int32_t green, int32_t blue);
int32_t argb_make_premultiplied(int32_t alpha, int32_t red, int32_t green, int32_t blue);

// Bits 0-7 and 16-23 exchanged, 8-15 kept, 24-31 cleared.
int32_t swap_rb(int32_t color);
int32_t swap_rb_2(int32_t color);
// As swap_rb with 0xFF in bits 24-31.
int32_t swap_rb_opaque(int32_t color);

// A NaN operand yields the other operand.
double max_double(double a, double b);
double min_double(double a, double b);
// Raised to the minimum, then lowered to the maximum.
int32_t clamp_int(int32_t value, int32_t minimum, int32_t maximum);

int32_t hiword(int32_t v);
int32_t loword(int32_t v);
int32_t hiword_signed(int32_t v);
int32_t loword_signed(int32_t v);
int32_t makelong(int32_t low, int32_t high);

// Characters before the first 0; a null pointer has none.
int32_t unichar_strlen(const char16_t* s);
