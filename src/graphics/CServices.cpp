/*
 * Draws and measures text, turns numbers into display strings, searches strings and scales
 * pictures, keeping no state between calls. Text goes through a TextLayout built from the string,
 * a face and a width: drawText places the layout in a rectangle and draws it under a temporary
 * clip, while sizeWithFSFont only reads its size. Numbers are formatted by std::to_chars, padded
 * if asked, then widened to UTF-16.
 */
#include "graphics/CServices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "graphics/CBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CFontFace.h"
#include "graphics/CSprite.h"
#include "graphics/TextLayout.h"
#include "services/CRect.h"

namespace {

constexpr int kFallbackFontSize = 12;

// A box may lie anywhere an int reaches: its sums and differences are taken
// wide and brought back within int.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// printf's "%[0][width][.decimals]{f|g}" in the C locale: decimals < 0
// means the general format at its default precision.
std::string formatDouble(double x, bool zeroPad, int width, int decimals) {
    // Large enough for the longest fixed result doubleToString can ask for: a minus sign, 309
    // integer digits, a point and 15 decimals make 326 characters.
    char buf[400];
    std::to_chars_result r = decimals >= 0 ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals)
                                           : std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6);
    std::string body = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
    if (zeroPad && static_cast<int>(body.size()) < width) {
        size_t pad = static_cast<size_t>(width) - body.size();
        // -1.5 at width 6 becomes -001.5. Infinity and NaN take spaces instead, so inf at width 5
        // gets two in front.
        if (std::isfinite(x)) {
            // Zeros go after the sign.
            size_t at = (!body.empty() && body[0] == '-') ? 1 : 0;
            body.insert(at, pad, '0');
        } else {
            body.insert(0, pad, ' ');
        }
    }
    return body;
}

}  // namespace

int CServices::drawText(CBitmap* bitmap, const std::u16string& s, int16_t flags, const CRect& rect, int color,
                        CFont* font, int effect, int effectParam) {
    if (s.empty()) return 0;
    CFontFace* face = font != nullptr ? font->createFont() : nullptr;
    if (face == nullptr) face = CFontFace::systemFont(false, false, kFallbackFontSize);
    const int w = clampToInt(static_cast<long long>(rect.right) - rect.left);
    const int h = clampToInt(static_cast<long long>(rect.bottom) - rect.top);
    LineBreakMode mode = LineBreakMode::WordWrap;
    // The ellipsis flags count only together with DT_SINGLELINE, and DT_ELLIPSIS_END wins when
    // both are set.
    if ((flags & DT_SINGLELINE) != 0)
        mode = (flags & DT_ELLIPSIS_END) != 0     ? LineBreakMode::TruncateTail
               : (flags & DT_ELLIPSIS_START) != 0 ? LineBreakMode::TruncateHead
                                                  : LineBreakMode::Clip;
    TextLayout layout(s, face, w, mode);
    const int t = layout.height();
    long long top = rect.top;
    // DT_VCENTER wins over DT_BOTTOM. For top 10, bottom 41 and a text 15 high the middle is 51 /
    // 2 = 25, and 25 - 7.5 truncates to 17. Text taller than the rectangle can start above its
    // top.
    if ((flags & DT_VCENTER) != 0)
        top = static_cast<long long>(
            std::trunc(static_cast<double>((static_cast<long long>(rect.top) + rect.bottom) / 2) - t / 2.0));
    else if ((flags & DT_BOTTOM) != 0)
        top = static_cast<long long>(rect.bottom) - t;
    const int y = clampToInt(top);

    if (bitmap != nullptr) {
        TextAlign align = (flags & DT_CENTER) != 0  ? TextAlign::Center
                          : (flags & DT_RIGHT) != 0 ? TextAlign::Right
                                                    : TextAlign::Left;
        // Drawn in (left, y, w, max(t, h)), cut to it.
        const int x1 = bitmap->clipX1, y1 = bitmap->clipY1, x2 = bitmap->clipX2, y2 = bitmap->clipY2;
        // Text taller than the rectangle is not cut at the rectangle's bottom edge: max(t, h) lets
        // the clip reach the last line.
        long long bottom = static_cast<long long>(y) + std::max(t, h);
        // Intersecting with the bitmap's existing clip means this one can only narrow it; the four
        // edges saved above are put back after the draw.
        bitmap->setClipWithX1(std::max(x1, rect.left), std::max(y1, y), std::min(x2, rect.right),
                              static_cast<int>(std::min<long long>(y2, bottom)));
        if (bitmap->clipX1 < bitmap->clipX2 && bitmap->clipY1 < bitmap->clipY2)
            layout.draw(*bitmap, rect.left, y, w, align, color & 0xFFFFFF);
        bitmap->clipX1 = x1;
        bitmap->clipY1 = y1;
        bitmap->clipX2 = x2;
        bitmap->clipY2 = y2;
    }
    return clampToInt(top + t);
}

std::u16string CServices::intToString(int value, int flags) {
    char buf[16];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    size_t n = static_cast<size_t>(flags & 0xF);
    // Cutting keeps the leading characters: 12345 with n = 3 gives 123, and -5 with n = 4 gives
    // 00-5.
    if (n != 0) {
        if (s.size() > n)
            s.resize(n);
        else
            s.insert(0, n - s.size(), '0');
    }
    return widen(s);
}

std::u16string CServices::doubleToString(double value, int flags) {
    if ((flags & 0x200) == 0) return widen(formatDouble(value, false, 0, -1));
    // With flags 0x2E40 the digit count is 4 + 1 = 5, decimals is 2 and the width is 5 + 1 = 6,
    // the extra place being for the point; 7 then prints as 007.00.
    int digits = ((flags >> 4) & 0xF) + 1;
    int decimals = 0;
    if ((flags & 0x400) != 0)
        decimals = (flags >> 12) & 0xF;
    else if (value > -1 && value < 1)
        decimals = digits;
    int width = decimals > 0 ? digits + 1 : digits;
    bool zeroPad = (flags & 0x800) != 0;
    // Zero decimals are passed as -1, the general format, so 2.5 still shows as 2.5. The width
    // matters only when zeroPad is set.
    return widen(formatDouble(value, zeroPad, width, decimals > 0 ? decimals : -1));
}

int CServices::indexOf(const std::u16string& s, char16_t c, int start) {
    // The sign is tested first because a negative start would turn into a huge size_t.
    if (start < 0 || static_cast<size_t>(start) >= s.size()) return -1;
    size_t i = s.find(c, static_cast<size_t>(start));
    return i == std::u16string::npos ? -1 : static_cast<int>(i);
}

PngPixels CServices::imageWithImage(const PngPixels& image, CGSize size) {
    PngPixels out;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return out;
    double w = size.width, h = size.height;
    // The longer side takes its requested size and the other follows, its own request being
    // ignored: 200 by 100 asked at 50 by 50 gives 50 by 25.
    if (image.width >= image.height)
        h = std::trunc(static_cast<float>(image.height * w) / static_cast<float>(image.width));
    else
        w = std::trunc(static_cast<float>(image.width * h) / static_cast<float>(image.height));
    // Written as a negated test so that NaN is refused too; the upper bound also keeps the
    // conversion to int in range.
    if (!(w >= 1 && h >= 1 && w <= 65536 && h <= 65536)) return out;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    // Nearest pixel at each destination pixel's centre.
    for (int y = 0; y < out.height; y++) {
        // Four source rows shrunk to two read rows 1 and 3: 0.5 * 4 / 2 = 1 and 1.5 * 4 / 2 = 3.
        int sy = std::min(image.height - 1, static_cast<int>((y + 0.5) * image.height / out.height));
        for (int x = 0; x < out.width; x++) {
            int sx = std::min(image.width - 1, static_cast<int>((x + 0.5) * image.width / out.width));
            const uint8_t* src =
                &image.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(image.width) + static_cast<size_t>(sx)) * 4];
            uint8_t* dst =
                &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4];
            std::copy(src, src + 4, dst);
        }
    }
    return out;
}

CGRect CServices::CGRectFromSprite(const CSprite* sprite) {
    if (sprite == nullptr) return {};
    return {static_cast<double>(sprite->sprX1), static_cast<double>(sprite->sprY1),
            static_cast<double>(sprite->sprX2) - sprite->sprX1, static_cast<double>(sprite->sprY2) - sprite->sprY1};
}

CGSize sizeWithFSFont(const std::u16string& s, CFontFace* font) { return sizeWithFSFont(s, font, CGSize{}, 0); }

CGSize sizeWithFSFont(const std::u16string& s, CFontFace* font, CGSize constrainedToSize, int lineBreakMode) {
    if (s.empty() || font == nullptr) return {};
    // Width 0 asks the layout not to wrap. Anything below 1, from 1e9 up, or NaN ends there, so
    // the cast to int stays in range; 99.7 becomes 99.
    int width = constrainedToSize.width >= 1 && constrainedToSize.width < 1e9
                    ? static_cast<int>(std::floor(constrainedToSize.width))
                    : 0;
    TextLayout layout(s, font, width, LineBreakMode::WordWrap);
    return {static_cast<double>(layout.width()), static_cast<double>(layout.height())};
}
