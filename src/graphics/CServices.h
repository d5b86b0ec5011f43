#pragma once
// Class operations only: the one text renderer behind text surfaces,
// counters, scores and lives (drawing or measuring a string in a rectangle),
// the formatting of the numbers they display, and small conversions.
// Formatting never depends on the process locale.
#include <cstdint>
#include <string>

#include "graphics/PngFile.h"
#include "services/CGGeometry.h"
#include "services/CRect.h"

class CBitmap;
class CFont;
class CFontFace;
class CSprite;

// Text-drawing flags: alignment, and one line per paragraph (clipped, or cut
// with an ellipsis at its end or start).
enum : int16_t {
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_SINGLELINE = 0x0020,
    DT_ELLIPSIS_END = 0x2000,
    DT_ELLIPSIS_START = 0x4000,
};

class CServices {
public:
    CServices() = delete;

    // Draws the string into the bitmap in the rectangle (or only measures it
    // when the bitmap is null) in display colour 0xRRGGBB with the font;
    // answers the y of the bottom of the text, 0 for an empty string. A null
    // font, or one that makes no face, draws with the system font at 12.
    // Lines are cut at the rectangle's left and right edges; a bitmap made
    // without a drawing context is drawn into all the same. The ink effect
    // and its parameter are not used.
    static int drawText(CBitmap* bitmap, const std::u16string& s, int16_t flags, const CRect& rect, int color,
                        CFont* font, int effect, int effectParam);
    // "%i"; with n = flags & 0xF not 0, cut to n characters or left-padded
    // with zeros to n (before any minus sign).
    static std::u16string intToString(int value, int flags);
    // "%g", or the format the display flags build.
    static std::u16string doubleToString(double value, int flags);
    // -1 when the character is not there at or after start, or start is out
    // of the string.
    static int indexOf(const std::u16string& s, char16_t c, int start);
    // The picture drawn at a size that keeps its aspect ratio; an empty
    // picture for an empty source or a size below one pixel.
    static PngPixels imageWithImage(const PngPixels& image, CGSize size);
    static CGRect CGRectFromSprite(const CSprite* sprite);
};

// The text measurements of strings, consistent with CServices::drawText.
// The size of the string with the face, each paragraph on one line; (0, 0)
// for an empty string or a null face.
CGSize sizeWithFSFont(const std::u16string& s, CFontFace* font);
// The size of the string wrapped by words within the maximum width (a width
// below one pixel does not wrap), each dimension rounded up; the height is
// that of every line, not cut to the maximum height. The line-break mode is
// not used.
CGSize sizeWithFSFont(const std::u16string& s, CFontFace* font, CGSize constrainedToSize, int lineBreakMode);
