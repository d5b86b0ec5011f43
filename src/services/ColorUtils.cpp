/*
 * Packs, unpacks and reorders 8-bit channels and 16-bit halves inside a 32-bit int, next to a few
 * small numeric helpers, none of which keeps state. The bit work goes through uint32_t, because a
 * colour with alpha 0x80 or more is a negative int and a signed right shift would drag its sign
 * bit along. Only hiword_signed shifts the signed value, where that is the point.
 */
#include "services/ColorUtils.h"

#include <cmath>

ColorRGBAd uicolor_from_packed(int32_t color) {
    uint32_t c = static_cast<uint32_t>(color);
    // Bits 24-31 are ignored: 0x000000FF gives red 1.0, green and blue 0.0.
    return ColorRGBAd{(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, 1.0};
}

int32_t rgb_red(int32_t color) { return (static_cast<uint32_t>(color) >> 16) & 0xFF; }
int32_t rgb_green(int32_t color) { return (static_cast<uint32_t>(color) >> 8) & 0xFF; }
int32_t rgb_blue(int32_t color) { return static_cast<uint32_t>(color) & 0xFF; }

int32_t rgb_make(int32_t red, int32_t green, int32_t blue) {
    // Masking wraps an out-of-range channel instead of clamping it: 256 becomes 0. It also keeps a
    // negative one out of its neighbours.
    return static_cast<int32_t>(((static_cast<uint32_t>(red) & 0xFF) << 16) |
                                ((static_cast<uint32_t>(green) & 0xFF) << 8) | (static_cast<uint32_t>(blue) & 0xFF));
}

int32_t argb_make(int32_t alpha, int32_t red, int32_t green, int32_t blue) {
    return static_cast<int32_t>((static_cast<uint32_t>(alpha) << 24) |
                                static_cast<uint32_t>(rgb_make(red, green, blue)));
}

int32_t argb_make_premultiplied(int32_t alpha, int32_t red, int32_t green, int32_t blue) {
    float k = static_cast<float>(alpha) * 0.003921569f;
    // Scales by alpha and drops the fraction: alpha 128 and channel 100 give 50.19, stored as 50.
    auto channel = [k](int32_t v) {
        // Products of any two ints fit in 64 bits after the 1/255 scaling.
        return static_cast<uint32_t>(static_cast<int64_t>(k * static_cast<float>(v))) & 0xFF;
    };
    return static_cast<int32_t>((static_cast<uint32_t>(alpha) << 24) | (channel(red) << 16) | (channel(green) << 8) |
                                channel(blue));
}

int32_t swap_rb(int32_t color) {
    uint32_t c = static_cast<uint32_t>(color);
    // 0x00112233 becomes 0x00332211.
    return static_cast<int32_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

int32_t swap_rb_2(int32_t color) { return swap_rb(color); }

int32_t swap_rb_opaque(int32_t color) {
    return static_cast<int32_t>(static_cast<uint32_t>(swap_rb(color)) | 0xFF000000u);
}

double max_double(double a, double b) { return std::fmax(a, b); }
double min_double(double a, double b) { return std::fmin(a, b); }

int32_t clamp_int(int32_t value, int32_t minimum, int32_t maximum) {
    // The maximum is applied last, so it wins when the bounds cross: 5 held to 10..3 gives 3.
    if (value < minimum) value = minimum;
    if (value > maximum) value = maximum;
    return value;
}

int32_t hiword(int32_t v) { return static_cast<int32_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFF); }
int32_t loword(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) & 0xFFFF); }
int32_t hiword_signed(int32_t v) { return v >> 16; }
// The int16_t step extends the sign: 0xFFFF gives -1, where loword gives 65535.
int32_t loword_signed(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF); }

int32_t makelong(int32_t low, int32_t high) {
    // Without the mask a negative low half would overwrite the high one; (-1, 1) gives 0x0001FFFF.
    return static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFF) | (static_cast<uint32_t>(high) << 16));
}

int32_t unichar_strlen(const char16_t* s) {
    if (s == nullptr) return 0;
    int32_t n = 0;
    while (s[n] != 0) n++;
    return n;
}
