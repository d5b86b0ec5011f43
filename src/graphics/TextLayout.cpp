#include "graphics/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "graphics/CBitmap.h"
#include "graphics/CFontFace.h"
#include "graphics/GlyphCache.h"

namespace {

struct HbFontDeleter {
    void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};

// One HarfBuzz font per face. Faces live as long as the process and never
// change size, so a face's font is made once.
hb_font_t* hbFontOf(CFontFace* face) {
    static std::unordered_map<FT_Face, std::unique_ptr<hb_font_t, HbFontDeleter>> fonts;
    FT_Face ft = face->ftFace();
    auto it = fonts.find(ft);
    if (it == fonts.end())
        it = fonts.emplace(ft, std::unique_ptr<hb_font_t, HbFontDeleter>(hb_ft_font_create(ft, nullptr))).first;
    return it->second.get();
}

struct BidiDeleter {
    void operator()(UBiDi* b) const { ubidi_close(b); }
};
struct BreakDeleter {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
};
struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

const UChar* uchars(const std::u16string& s) { return reinterpret_cast<const UChar*>(s.data()); }

// Without characters of right-to-left scripts (or their marks) a text is one
// left-to-right run.
bool plainLeftToRight(const std::u16string& s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x0590; });
}

// The bidirectional levels of a paragraph, resolved once for the whole of it:
// each line is then reordered from them (ICU's line API), so a wrapped line
// keeps the paragraph's direction and the levels its context gave.
class ParagraphBidi {
public:
    // level: UBIDI_DEFAULT_LTR takes the direction from the first strong
    // character; 0 or 1 imposes it.
    ParagraphBidi(const std::u16string& text, UBiDiLevel level) : text_(text) {
        if (level != 1 && plainLeftToRight(text)) return;
        UErrorCode err = U_ZERO_ERROR;
        para_.reset(ubidi_open());
        if (para_) ubidi_setPara(para_.get(), uchars(text), static_cast<int32_t>(text.size()), level, nullptr, &err);
        if (!para_ || U_FAILURE(err)) para_.reset();
    }
    bool rightToLeft() const { return para_ && (ubidi_getParaLevel(para_.get()) & 1) != 0; }
    UBiDiLevel level() const { return rightToLeft() ? 1 : 0; }

    // Calls run(start, length, rtl) for the runs of [a, b) in visual order,
    // start counted from a.
    template <class F>
    void visualRuns(int32_t a, int32_t b, F run) const {
        if (b <= a) return;
        if (!para_) {
            run(0, b - a, false);
            return;
        }
        UErrorCode err = U_ZERO_ERROR;
        std::unique_ptr<UBiDi, BidiDeleter> line;
        const UBiDi* from = para_.get();
        if (a != 0 || b != static_cast<int32_t>(text_.size())) {
            line.reset(ubidi_openSized(b - a, 0, &err));
            if (line) ubidi_setLine(para_.get(), a, b, line.get(), &err);
            from = line.get();
        }
        int32_t runs = from != nullptr && U_SUCCESS(err) ? ubidi_countRuns(const_cast<UBiDi*>(from), &err) : -1;
        if (runs < 0 || U_FAILURE(err)) {
            run(0, b - a, rightToLeft());
            return;
        }
        for (int32_t i = 0; i < runs; i++) {
            int32_t start = 0, length = 0;
            UBiDiDirection dir = ubidi_getVisualRun(const_cast<UBiDi*>(from), i, &start, &length);
            run(start, length, dir == UBIDI_RTL);
        }
    }

private:
    const std::u16string& text_;
    std::unique_ptr<UBiDi, BidiDeleter> para_;
};

// The code point at s[i] (a lone surrogate as itself); next is where the
// one after it starts.
char32_t codePointAt(const std::u16string& s, int32_t i, int32_t end, int32_t& next) {
    char32_t c = s[static_cast<size_t>(i)];
    next = i + 1;
    if (c >= 0xD800 && c < 0xDC00 && next < end) {
        char32_t low = s[static_cast<size_t>(next)];
        if (low >= 0xDC00 && low < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            next++;
        }
    }
    return c;
}

// Marks that continue a cluster, and characters that draw nothing of their
// own (controls, joiners, variation selectors) and only mean something to
// the characters around them.
enum class CharacterKind { Own, Mark, Invisible };

CharacterKind kindOf(char32_t c) {
    // Below the combining marks only the controls and the soft hyphen.
    if (c < 0x300)
        return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD ? CharacterKind::Invisible : CharacterKind::Own;
    const auto u = static_cast<UChar32>(c);
    if (u_charType(u) == U_CONTROL_CHAR || u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return CharacterKind::Invisible;
    int gcb = u_getIntPropertyValue(u, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb == U_GCB_EXTEND || gcb == U_GCB_SPACING_MARK || gcb == U_GCB_ZWJ ? CharacterKind::Mark
                                                                                : CharacterKind::Own;
}

// The face a character is drawn with, previous being the one of the
// character before it (null at a run's start): a mark stays with its base's
// face when that face has it, and an invisible character always does; any
// other character takes the chosen face, or the face that stands in for it
// there, or the chosen face's .notdef when no face has it.
CFontFace* faceOf(CFontFace* chosen, char32_t c, CFontFace* previous) {
    CharacterKind kind = kindOf(c);
    if (kind != CharacterKind::Own) {
        CFontFace* base = previous != nullptr ? previous : chosen;
        if (kind == CharacterKind::Invisible || base->hasGlyph(c)) return base;
    }
    CFontFace* f = chosen->fallbackFor(c);
    return f != nullptr ? f : chosen;
}

// Calls run(start, end, face) for the pieces of [start, end) of s that one
// face draws, in logical order.
template <class F>
void faceRuns(CFontFace* chosen, const std::u16string& s, int32_t start, int32_t end, F run) {
    CFontFace* current = nullptr;
    int32_t from = start;
    for (int32_t i = start, next = start; i < end; i = next) {
        CFontFace* f = faceOf(chosen, codePointAt(s, i, end, next), current);
        if (f == current) continue;
        if (current != nullptr) run(from, i, current);
        current = f;
        from = i;
    }
    if (current != nullptr) run(from, end, current);
}

// Shapes one run of s; calls glyph(info, pos) for each glyph in visual order.
template <class F>
void shapeRun(hb_font_t* font, hb_buffer_t* buf, const std::u16string& s, int32_t start, int32_t length, bool rtl,
              F glyph) {
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(s.data()), static_cast<int>(s.size()),
                        static_cast<unsigned>(start), length);
    hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    for (unsigned i = 0; i < count; i++) glyph(info[i], pos[i]);
}

// Shapes [a, b) of a paragraph in the visual order its bidi gives, each
// direction run cut in runs of one face (the whole line as their context);
// clusters count from a.
TextLayout::Shaped shapeLine(CFontFace* face, const std::u16string& p, const ParagraphBidi& bidi, int32_t a,
                             int32_t b) {
    TextLayout::Shaped out;
    if (b <= a || face == nullptr) return out;
    std::unique_ptr<hb_buffer_t, BufferDeleter> buf(hb_buffer_create());
    std::u16string line = p.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    bidi.visualRuns(a, b, [&](int32_t start, int32_t length, bool rtl) {
        const auto first = static_cast<std::ptrdiff_t>(out.glyphs.size());
        faceRuns(face, line, start, start + length, [&](int32_t from, int32_t to, CFontFace* f) {
            const auto before = static_cast<std::ptrdiff_t>(out.glyphs.size());
            // x holds the offset until the run's pens are known.
            shapeRun(
                hbFontOf(f), buf.get(), line, from, to - from, rtl,
                [&](const hb_glyph_info_t& info, const hb_glyph_position_t& pos) {
                    out.glyphs.push_back({info.codepoint, info.cluster, pos.x_offset, pos.y_offset, pos.x_advance, f});
                });
            // Right to left, a later piece stands to the left of the earlier.
            if (rtl) std::rotate(out.glyphs.begin() + first, out.glyphs.begin() + before, out.glyphs.end());
        });
        for (auto g = out.glyphs.begin() + first; g != out.glyphs.end(); ++g) {
            g->x += out.advance;
            out.advance += g->advance;
        }
    });
    return out;
}

// A text of its own (a line cut with an ellipsis) in a paragraph's direction.
TextLayout::Shaped shapeLine(CFontFace* face, const std::u16string& s, UBiDiLevel level) {
    ParagraphBidi bidi(s, level);
    return shapeLine(face, s, bidi, 0, static_cast<int32_t>(s.size()));
}

// Prefix sums of the advances, each glyph's advance given to the first code
// unit of its cluster: width(a, b) = sums[b] - sums[a] in 26.6.
std::vector<long> advanceSums(const TextLayout::Shaped& shaped, size_t length) {
    std::vector<long> sums(length + 1, 0);
    for (const TextLayout::Glyph& g : shaped.glyphs)
        if (g.cluster < length) sums[g.cluster + 1] += g.advance;
    for (size_t i = 0; i < length; i++) sums[i + 1] += sums[i];
    return sums;
}

// Boundaries of the iterator's kind in s, 0 and s.size() included.
std::vector<int32_t> boundaries(const std::u16string& s, UBreakIteratorType type) {
    std::vector<int32_t> out{0};
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, BreakDeleter> it(
        ubrk_open(type, "", uchars(s), static_cast<int32_t>(s.size()), &err));
    if (it && U_SUCCESS(err)) {
        for (int32_t b = ubrk_next(it.get()); b != UBRK_DONE; b = ubrk_next(it.get()))
            if (b > out.back()) out.push_back(b);
    } else {
        for (int32_t i = 1; i <= static_cast<int32_t>(s.size()); i++) out.push_back(i);
    }
    if (out.back() != static_cast<int32_t>(s.size())) out.push_back(static_cast<int32_t>(s.size()));
    return out;
}

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000'; }

int toPixels(long v26) { return static_cast<int>((std::max(v26, 0L) + 63) >> 6); }

// Straight-alpha "over" of coverage cov (0-255) in colour c.
void blend(uint32_t& d, unsigned cov, int color) {
    float a = static_cast<float>(cov) / 255.f, da = static_cast<float>(d >> 24) / 255.f;
    float outA = a + da * (1 - a);
    auto mix = [&](int s, int shift) {
        float dc = static_cast<float>((d >> shift) & 0xFF);
        return static_cast<uint32_t>(std::lround((static_cast<float>(s) * a + dc * da * (1 - a)) / outA));
    };
    d = mix((color >> 16) & 0xFF, 0) | mix((color >> 8) & 0xFF, 8) << 8 | mix(color & 0xFF, 16) << 16 |
        static_cast<uint32_t>(std::lround(outA * 255)) << 24;
}

void drawGlyph(CBitmap& bitmap, FT_Face face, unsigned id, int x, int baseline, int color) {
    const GlyphCache::Glyph* g = GlyphCache::shared().get(face, id);
    if (g == nullptr) return;
    for (int r = 0; r < g->rows; r++) {
        long long py = static_cast<long long>(baseline) - g->top + r;
        if (py < bitmap.clipY1 || py >= bitmap.clipY2) continue;
        const uint8_t* src = g->coverage.data() + static_cast<size_t>(r) * static_cast<size_t>(g->width);
        uint32_t* row = bitmap.row(static_cast<int>(py));
        for (int k = 0; k < g->width; k++) {
            long long px = static_cast<long long>(x) + g->left + k;
            if (px < bitmap.clipX1 || px >= bitmap.clipX2) continue;
            if (src[k] != 0) blend(row[px], src[k], color);
        }
    }
}

}  // namespace

TextLayout::TextLayout(const std::u16string& text, CFontFace* face, int width, LineBreakMode mode) : face_(face) {
    if (face == nullptr) return;
    lineHeight_ = face->lineHeight();
    ascent_ = face->ascent();
    if (text.empty()) return;
    layText(text, width, mode);
    // Room for the faces that stand in for this one where they reach higher
    // or lower.
    int above = ascent_, below = face->descent();
    for (const Line& line : lines_)
        for (const Glyph& g : line.shaped.glyphs)
            if (g.face != face && g.face != nullptr) {
                above = std::max(above, g.face->ascent());
                below = std::max(below, g.face->descent());
            }
    lineHeight_ += above - ascent_ + below - face->descent();
    ascent_ = above;
}

void TextLayout::layText(const std::u16string& text, int width, LineBreakMode mode) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r' && text[end] != u'\u2028' &&
               text[end] != u'\u2029')
            end++;
        // A break at the very end opens no further line.
        if (end == text.size() && start == end && start > 0) break;
        layParagraph(text.substr(start, end - start), start, width, mode);
        if (end >= text.size()) break;
        start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    }
}

int TextLayout::width() const {
    int w = 0;
    for (const Line& l : lines_) w = std::max(w, l.width);
    return w;
}

long TextLayout::shapedWidth(CFontFace* face, const std::u16string& text) {
    return shapeLine(face, text, UBIDI_DEFAULT_LTR).advance;
}

void TextLayout::layParagraph(const std::u16string& p, size_t start, int width, LineBreakMode mode) {
    if (p.empty()) {
        Line empty;
        empty.start = start;
        lines_.push_back(std::move(empty));
        return;
    }
    const ParagraphBidi bidi(p, UBIDI_DEFAULT_LTR);
    const bool rtl = bidi.rightToLeft();
    // A line of the paragraph, reordered from the paragraph's levels.
    auto addRange = [&](int32_t a, int32_t b) {
        Shaped shaped = shapeLine(face_, p, bidi, a, b);
        int w = toPixels(shaped.advance);
        lines_.push_back({p.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)), w, std::move(shaped), rtl,
                          start + static_cast<size_t>(a)});
    };
    // A line cut with an ellipsis, in the paragraph's direction.
    auto addCut = [&](std::u16string s) {
        Shaped shaped = shapeLine(face_, s, bidi.level());
        int w = toPixels(shaped.advance);
        lines_.push_back({std::move(s), w, std::move(shaped), rtl, start});
    };
    const long limit = static_cast<long>(width) * 64;
    const int32_t n = static_cast<int32_t>(p.size());
    Shaped whole = shapeLine(face_, p, bidi, 0, n);
    if (width <= 0 || whole.advance <= limit || mode == LineBreakMode::Clip) {
        int w = toPixels(whole.advance);
        lines_.push_back({p, w, std::move(whole), rtl, start});
        return;
    }
    std::vector<long> sums = advanceSums(whole, p.size());
    auto span = [&](int32_t a, int32_t b) { return sums[static_cast<size_t>(b)] - sums[static_cast<size_t>(a)]; };
    if (mode == LineBreakMode::TruncateTail || mode == LineBreakMode::TruncateHead) {
        long ell = shapedWidth(face_, std::u16string(1, kEllipsis));
        std::vector<int32_t> chars = boundaries(p, UBRK_CHARACTER);
        if (mode == LineBreakMode::TruncateTail) {
            int32_t cut = 0;
            for (int32_t c : chars)
                if (span(0, c) + ell <= limit) cut = c;
            while (cut > 0 && isSpace(p[static_cast<size_t>(cut - 1)])) cut--;
            addCut(p.substr(0, static_cast<size_t>(cut)) + kEllipsis);
        } else {
            int32_t cut = n;
            for (auto it = chars.rbegin(); it != chars.rend(); ++it)
                if (ell + span(*it, n) <= limit) cut = *it;
            while (cut < n && isSpace(p[static_cast<size_t>(cut)])) cut++;
            addCut(kEllipsis + p.substr(static_cast<size_t>(cut)));
        }
        return;
    }

    // Greedy word wrapping; spaces at the end of a line take no room.
    std::vector<int32_t> breaks = boundaries(p, UBRK_LINE);
    std::vector<int32_t> chars;
    int32_t lineStart = 0;
    auto trimmedEnd = [&](int32_t a, int32_t b) {
        while (b > a && isSpace(p[static_cast<size_t>(b - 1)])) b--;
        return b;
    };
    while (lineStart < n) {
        int32_t last = -1;
        for (int32_t b : breaks) {
            if (b <= lineStart) continue;
            if (span(lineStart, trimmedEnd(lineStart, b)) <= limit)
                last = b;
            else
                break;
        }
        if (last < 0) {
            // The first word does not fit: break it between characters,
            // keeping at least one.
            if (chars.empty()) chars = boundaries(p, UBRK_CHARACTER);
            for (int32_t c : chars) {
                if (c <= lineStart) continue;
                if (last < 0 || span(lineStart, c) <= limit)
                    last = c;
                else
                    break;
            }
        }
        addRange(lineStart, trimmedEnd(lineStart, last));
        lineStart = last;
    }
}

int TextLayout::alignedLeft(int left, int width, int lineWidth, TextAlign align, bool rightToLeft) {
    if (align == TextAlign::Center) return left + (width - lineWidth) / 2;
    if (align == TextAlign::Right || (lineWidth > width && rightToLeft)) return left + width - lineWidth;
    return left;
}

void TextLayout::draw(CBitmap& bitmap, int left, int top, int width, TextAlign align, int color) const {
    if (face_ == nullptr) return;
    int baseline = top + ascent_;
    for (const Line& line : lines_) {
        if (!line.text.empty() && baseline - ascent_ < bitmap.clipY2 &&
            baseline - ascent_ + lineHeight_ > bitmap.clipY1) {
            const Shaped& shaped = line.shaped;
            const int x = alignedLeft(left, width, line.width, align, line.rightToLeft);
            for (const Glyph& g : shaped.glyphs)
                drawGlyph(bitmap, (g.face != nullptr ? g.face : face_)->ftFace(), g.id,
                          x + static_cast<int>((g.x + 32) >> 6), baseline - static_cast<int>((g.y + 32) >> 6), color);
        }
        baseline += lineHeight_;
    }
}
