#include "extensions/QxEditText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "services/CRect.h"
#include "services/IntRange.h"

namespace {
bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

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
        if (c == u'\n' && !multiline) continue;
        out.push_back(c);
    }
    return out;
}
}  // namespace

void EditText::set(const std::u16string& s) {
    text = cleaned(s, multiline);
    caret = anchor = text.size();
}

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
        long long v = std::max(0LL, room - box / 2) + scroll;
        return clampToInt(v);
    };
    SlidePoint p;
    p.x = gotoX != -1 ? gotoX : along(windowWidth / 2, boxWidth, scrollX);
    p.y = gotoY != -1 ? gotoY : along(windowHeight / 4, boxHeight, scrollY);
    return p;
}

int qxeditClampSpeed(int speed) { return std::clamp(speed, 1, 99); }

double qxeditSlideStep(int speed) { return (std::numbers::pi / 2) / (100 - qxeditClampSpeed(speed)); }

bool qxeditSlideAdvance(double& angle, double step, SlidePoint start, SlidePoint end, SlidePoint& at) {
    angle += step;
    if (angle > std::numbers::pi / 2) {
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
