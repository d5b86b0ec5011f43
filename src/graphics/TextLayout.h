#pragma once
// Lays a UTF-16 string out in lines with a face: paragraphs end at line
// breaks (LF, CR, CR LF, U+2028, U+2029); within a width, words are wrapped at
// the line-break opportunities of ICU (a word wider than the width is broken
// between characters), or each paragraph stays one line that is clipped or
// truncated with an ellipsis. The bidirectional levels are resolved per
// paragraph (ICU), its direction taken from its first strong character, and
// each line is reordered from them; lines are shaped with HarfBuzz run by run
// in that visual order and drawn with FreeType. A character the face lacks is
// taken from the face fontconfig proposes for it (CFontFace::fallbackFor), so
// a run is cut where the face changes; a combining mark stays with its base's
// face when that face has it. A character no face has is the face's .notdef.
//
// A null face lays out nothing (no lines, height 0).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBitmap;
class CFontFace;

enum class LineBreakMode { WordWrap, Clip, TruncateTail, TruncateHead };
enum class TextAlign { Left, Center, Right };

class TextLayout {
public:
    struct Glyph {
        unsigned id = 0;
        uint32_t cluster = 0;       // the code unit it starts at
        long x = 0;                 // 26.6, from the line's start, offset included
        long y = 0;                 // 26.6, up from the baseline
        long advance = 0;           // 26.6
        CFontFace* face = nullptr;  // the face it is drawn with
    };
    // Glyphs in visual order.
    struct Shaped {
        std::vector<Glyph> glyphs;
        long advance = 0;  // 26.6
    };
    struct Line {
        std::u16string text;  // as drawn, ellipsis included
        int width = 0;        // pixels, rounded up
        Shaped shaped;
        bool rightToLeft = false;  // its paragraph's direction
        // Where its text starts in the text laid out; a line cut with an
        // ellipsis gives its paragraph's start.
        size_t start = 0;
    };

    // width <= 0 lays every paragraph on one line, uncut.
    TextLayout(const std::u16string& text, CFontFace* face, int width, LineBreakMode mode);

    const std::vector<Line>& lines() const { return lines_; }
    // The face's line height and ascent, grown by what the faces that stand
    // in for it in this text reach above or below it (their line metrics).
    int lineHeight() const { return lineHeight_; }
    int ascent() const { return ascent_; }
    // Lines x line height.
    int height() const { return static_cast<int>(lines_.size()) * lineHeight_; }
    // The widest line.
    int width() const;

    // Draws the lines down from top, each aligned in [left, left + width),
    // in colour 0xRRGGBB whose coverage is composited over the pixels as
    // alpha; cut to the bitmap's clip rectangle. A line wider than the width
    // overflows where its alignment puts it (centred: both sides; right: the
    // left side), and a right-to-left line aligned left overflows on the
    // left, so that its start stays in the width.
    void draw(CBitmap& bitmap, int left, int top, int width, TextAlign align, int color) const;

    // Where draw() starts a line of lineWidth pixels aligned in
    // [left, left + width).
    static int alignedLeft(int left, int width, int lineWidth, TextAlign align, bool rightToLeft);

    // The width of one line of text shaped as drawn, in 26.6 pixels.
    static long shapedWidth(CFontFace* face, const std::u16string& text);

    static constexpr char16_t kEllipsis = u'\u2026';

private:
    void layText(const std::u16string& text, int width, LineBreakMode mode);
    // start: where the paragraph starts in the whole text.
    void layParagraph(const std::u16string& p, size_t start, int width, LineBreakMode mode);

    CFontFace* face_ = nullptr;
    int lineHeight_ = 0;
    int ascent_ = 0;
    std::vector<Line> lines_;
};
