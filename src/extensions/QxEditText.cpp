/*
 * Keeps an edited text as UTF-16 units between a caret and an anchor, and maps text positions to
 * pixels and back. Text enters through set() and insert(), which normalise line breaks before any
 * position is computed. layOutEditText() then makes one layout a paragraph and addLines() turns it
 * into lines with caret stops, counted in the whole text. place() must run on those lines before
 * xOf(), nearest() and lineAt() give aligned answers. The number test and the slide functions keep
 * no state of their own; the slide's angle belongs to the caller.
 */
#include "extensions/QxEditText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "services/CRect.h"
#include "services/IntRange.h"

namespace {
// The callers below step by two units where a high unit is directly followed by a low one; a lone
// surrogate counts as one character.
bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool isBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029'; }

// In a text view CR LF and a lone CR become LF; in a single line every
// break (U+2028 and U+2029 too) becomes a space, so that the words of
// pasted lines stay apart.
std::u16string cleaned(const std::u16string& s, bool multiline) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); i++) {
        char16_t c = s[i];
        if (c == u'\r') {
            // CR LF and a lone CR are one line break.
            if (i + 1 < s.size() && s[i + 1] == u'\n') continue;
            c = u'\n';
        }
        // Comes after the CR step, so that "a\r\nb" in a single line gives "a b" with one space:
        // the CR was skipped and its LF is turned here.
        if (!multiline && isBreak(c)) c = u' ';
        out.push_back(c);
    }
    return out;
}

// The lines of one paragraph, starting at from in the whole text.
void addLines(size_t from, const TextLayout& layout, EditLines& out) {
    // A paragraph without laid-out lines still gets one line with one stop, so the line list is
    // never empty and a caret has a place to stand.
    if (layout.lines().empty()) {
        EditLines::Line empty;
        empty.start = empty.end = from;
        empty.stops = {{from, 0}};
        out.lines.push_back(std::move(empty));
        return;
    }
    for (const TextLayout::Line& l : layout.lines()) {
        // The layout counts from the paragraph's start; adding from makes these positions in the
        // whole text.
        const size_t at = l.start;
        const size_t end = at + l.text.size();
        EditLines::Line line;
        line.start = from + at;
        line.end = from + end;
        line.width = l.width;
        line.rightToLeft = l.rightToLeft;
        // A cluster's place is the pen before its first glyph, rounded up
        // as the line's width is.
        auto pixels = [](long pen) { return static_cast<int>((std::max(pen, 0L) + 63) >> 6); };
        // The pen counts in 64ths of a pixel: 64 gives 1 pixel, 65 gives 2.
        long pen = 0;
        line.stops.emplace_back(line.start, 0);
        for (const TextLayout::Glyph& g : l.shaped.glyphs) {
            size_t k = from + at + g.cluster;
            // Strictly inside the line, because the start has its stop already and the end gets
            // its own below.
            if (k > line.start && k < line.end) line.stops.emplace_back(k, pixels(pen));
            pen += g.advance;
        }
        // A cluster of several glyphs stands at its first.
        std::stable_sort(line.stops.begin(), line.stops.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // The sort is stable, so among equal positions the earliest glyph comes first, and that is
        // the one unique() keeps.
        line.stops.erase(std::unique(line.stops.begin(), line.stops.end(),
                                     [](const auto& a, const auto& b) { return a.first == b.first; }),
                         line.stops.end());
        // An empty line keeps its single stop instead of a second one at the same position.
        if (line.end > line.start) line.stops.emplace_back(line.end, pixels(pen));
        out.lines.push_back(std::move(line));
    }
}
}  // namespace

void EditLines::place(int left, int top, int width, TextAlign align) {
    for (size_t i = 0; i < lines.size(); i++) {
        Line& l = lines[i];
        l.left = TextLayout::alignedLeft(left, width, l.width, align, l.rightToLeft);
        l.top = top + static_cast<int>(i) * lineHeight;
    }
}

size_t EditLines::lineOf(size_t position, bool atLineEnd) const {
    size_t i = 0;
    while (i + 1 < lines.size() && lines[i + 1].start <= position) i++;
    if (atLineEnd && i > 0 && lines[i].start == position && lines[i - 1].end == position) i--;
    return i;
}

int EditLines::xOf(size_t line, size_t position) const {
    if (line >= lines.size()) return 0;
    const Line& l = lines[line];
    int x = 0;
    // Stops are in text order, so the last one that passes the test is the closest at or before
    // the position.
    for (const auto& [at, sx] : l.stops)
        if (at <= position) x = sx;
    return l.left + x;
}

size_t EditLines::nearest(size_t line, int x) const {
    if (line >= lines.size()) return 0;
    const Line& l = lines[line];
    size_t best = l.start;
    long long bestDistance = -1;
    for (const auto& [at, sx] : l.stops) {
        long long d = std::llabs(static_cast<long long>(l.left) + sx - x);
        // A strict comparison: of two stops equally far from x, the earlier in the text wins.
        if (bestDistance < 0 || d < bestDistance) {
            best = at;
            bestDistance = d;
        }
    }
    return best;
}

size_t EditLines::lineAt(int y) const {
    if (lines.empty() || lineHeight <= 0) return 0;
    long long i = (static_cast<long long>(y) - lines.front().top) / lineHeight;
    if (y < lines.front().top) i = 0;
    return static_cast<size_t>(std::min<long long>(i, static_cast<long long>(lines.size()) - 1));
}

// False at a real break, whose character lies between the end of one line and the start of the
// next.
bool EditLines::endsBeforeNext(size_t line, size_t position) const {
    return line + 1 < lines.size() && lines[line].end == position && lines[line + 1].start == position;
}

EditLayout layOutEditText(const std::u16string& text, CFontFace* face, int width, bool wrap) {
    EditLayout out;
    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < text.size() && !isBreak(text[end])) end++;
        const std::u16string p = text.substr(start, end - start);
        out.paragraphs.emplace_back(p, face, width, wrap ? LineBreakMode::WordWrap : LineBreakMode::Clip);
        addLines(start, out.paragraphs.back(), out.lines);
        // Tested after the paragraph is added: an empty text gives one empty paragraph, and "a\n"
        // gives "a" and an empty one.
        if (end >= text.size()) break;
        start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    }
    out.lines.lineHeight = out.paragraphs.front().lineHeight();
    return out;
}

void EditText::set(const std::u16string& s) {
    text = cleaned(s, multiline);
    // Taken from the cleaned text, which can be shorter than s when it held CR LF.
    caret = anchor = text.size();
}

// The caret may lie on either side of the anchor, hence the min and max. With an empty s this just
// deletes the selection, which is how erase() uses it.
void EditText::insert(const std::u16string& s) {
    size_t from = std::min(caret, anchor), to = std::max(caret, anchor);
    std::u16string add = cleaned(s, multiline);
    text.replace(from, to - from, add);
    caret = anchor = from + add.size();
}

void EditText::erase(bool forward) {
    if (hasSelection()) {
        insert(std::u16string());
        return;
    }
    size_t from = caret, to = caret;
    if (forward) {
        if (to >= text.size()) return;
        // A whole surrogate pair goes at once; removing one unit would leave half a character
        // behind.
        to += (isHigh(text[to]) && to + 1 < text.size() && isLow(text[to + 1])) ? 2 : 1;
    } else {
        if (from == 0) return;
        from -= (from >= 2 && isLow(text[from - 1]) && isHigh(text[from - 2])) ? 2 : 1;
    }
    text.erase(from, to - from);
    caret = anchor = from;
}

void EditText::move(int direction, bool extend) {
    if (!extend && hasSelection()) {
        // Collapsing is the whole move: with 2 to 6 selected, left puts the caret at 2 and right
        // at 6, without a further step.
        size_t side = direction < 0 ? std::min(caret, anchor) : std::max(caret, anchor);
        caret = anchor = side;
        return;
    }
    size_t p = caret;
    if (direction < 0 && p > 0)
        p -= (p >= 2 && isLow(text[p - 1]) && isHigh(text[p - 2])) ? 2 : 1;
    else if (direction > 0 && p < text.size())
        p += (isHigh(text[p]) && p + 1 < text.size() && isLow(text[p + 1])) ? 2 : 1;
    moveTo(p, extend);
}

void EditText::moveTo(size_t position, bool extend) {
    caret = std::min(position, text.size());
    // A position between the halves of a pair moves back to its first half, so callers may pass
    // any number.
    if (caret > 0 && caret < text.size() && isLow(text[caret]) && isHigh(text[caret - 1])) caret--;
    if (!extend) anchor = caret;
}

void EditText::selectAll() {
    anchor = 0;
    caret = text.size();
}

std::u16string EditText::selected() const {
    size_t from = std::min(caret, anchor), to = std::max(caret, anchor);
    return text.substr(from, to - from);
}

// Reading stops at the first digit: "12abc" and "- 5" pass, "-" and "abc" do not.
bool qxeditIsNumber(const std::u16string& text) {
    size_t i = 0;
    auto low = [&](size_t k) { return static_cast<char>(text[k] & 0xFF); };
    auto skipSpaces = [&] {
        while (i < text.size() && low(i) == ' ') i++;
    };
    auto digit = [&] { return i < text.size() && low(i) >= '0' && low(i) <= '9'; };
    skipSpaces();
    if (i >= text.size()) return false;
    if (digit()) return true;
    if (low(i) != '-' && low(i) != '+') return false;
    i++;
    skipSpaces();
    return digit();
}

SlidePoint qxeditSlideTarget(int gotoX, int gotoY, int windowWidth, int windowHeight, int boxWidth, int boxHeight,
                             int scrollX, int scrollY) {
    // In 64 bits and kept in the int range: a damaged file's sizes and
    // scroll must not overflow.
    auto along = [](long long room, long long box, long long scroll) {
        // The scroll is added after the limit at 0, so the box stays at or beyond the window's
        // corner in the frame. A window 800 wide, a box of 200 and a scroll of 50 give 400 - 100 +
        // 50 = 350.
        long long v = std::max(0LL, room - box / 2) + scroll;
        return clampToInt(v);
    };
    SlidePoint p;
    p.x = gotoX != -1 ? gotoX : along(windowWidth / 2, boxWidth, scrollX);
    p.y = gotoY != -1 ? gotoY : along(windowHeight / 4, boxHeight, scrollY);
    return p;
}

int qxeditClampSpeed(int speed) { return std::clamp(speed, 1, 99); }

// The clamp keeps the divisor in 1 to 99: speed 99 covers the quarter turn in one step, speed 50
// in about fifty.
double qxeditSlideStep(int speed) { return (std::numbers::pi / 2) / (100 - qxeditClampSpeed(speed)); }

// The caller keeps angle between calls. Landing exactly on the quarter turn still answers false;
// the call after it finishes.
bool qxeditSlideAdvance(double& angle, double step, SlidePoint start, SlidePoint end, SlidePoint& at) {
    angle += step;
    if (angle > std::numbers::pi / 2) {
        // The end is copied rather than computed, so single-precision rounding can't leave the box
        // beside it.
        at = end;
        return true;
    }
    float s = std::sin(static_cast<float>(angle));
    // The distance is taken in single precision too, so that ends at the
    // opposite limits of the int range do not overflow; the point stays in
    // the int range.
    auto along = [s](int from, int to) {
        float v = static_cast<float>(from) + s * (static_cast<float>(to) - static_cast<float>(from));
        return doubleToInt(v);
    };
    at.x = along(start.x, end.x);
    at.y = along(start.y, end.y);
    return false;
}
