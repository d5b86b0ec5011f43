/*
 * Turns the text of gesture templates into named point lists and hands them to a recognizer. The
 * text is first cut into lines by one of two cutters, which differ in what ends a line.
 * parseGestures then walks the lines once, reads the coordinates through templateInt and calls
 * back for a template that has points. addGestures is that walk with AddGesture as the callback,
 * so a later template replaces an earlier one of the same name.
 */
#include "extensions/GestureTemplates.h"

#include <algorithm>
#include <climits>

#include "services/CRect.h"

std::vector<std::u16string> cutDefinitionLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    const size_t length = text.size();
    size_t pos = 0;
    while (pos < length) {
        // A break that is not found counts as standing at the text's end. "a\r\nb" gives "a" and
        // goes on at 3; in "a\nb" the absent CR stands at 3, so pos becomes 4 and "b" is not read.
        size_t cr = text.find(u'\r', pos), lf = text.find(u'\n', pos);
        if (cr == std::u16string::npos) cr = length;
        if (lf == std::u16string::npos) lf = length;
        lines.push_back(text.substr(pos, std::min(cr, lf) - pos));
        pos = std::max(cr, lf) + 1;
    }
    return lines;
}

namespace {
bool isLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}
}  // namespace

std::vector<std::u16string> cutFileLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    // Runs one step past the last character so that the final line is added too. Empty text
    // therefore gives one empty line, where cutDefinitionLines gives none.
    for (size_t i = 0; i <= text.size(); i++)
        if (i == text.size() || isLineBreak(text[i])) {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return lines;
}

int templateInt(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) i++;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    // Held at INT_MAX + 1 after each digit: v * 10 cannot overflow, and INT_MIN is still reached
    // once the sign is applied. clampToInt takes off the excess of a positive number.
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; i++)
        v = std::min<long long>(v * 10 + (text[i] - u'0'), static_cast<long long>(INT_MAX) + 1);
    if (negative) v = -v;
    return clampToInt(v);
}

void parseGestures(const std::vector<std::u16string>& lines,
                   const std::function<void(const std::u16string&, const std::vector<GPoint>&)>& add) {
    constexpr size_t npos = std::u16string::npos;
    size_t k = 0;
    while (k < lines.size()) {
        while (k < lines.size() && lines[k].find(u'[') == npos) k++;
        if (k == lines.size()) return;
        // k moves past the name line before its brackets are checked, so a rejected line cannot
        // hold up the loop.
        const std::u16string& nameLine = lines[k++];
        const size_t open = nameLine.find(u'['), close = nameLine.find(u']');
        // No name: the line is passed over and the next one looked at.
        if (close == npos || close < open) continue;
        const std::u16string name = nameLine.substr(open + 1, close - open - 1);
        std::vector<GPoint> points;
        int stroke = 0;
        // The line that ends a template is left for the outer loop, as it may be the next name. A
        // line with "=" but no point still takes a stroke number.
        for (; k < lines.size(); k++, stroke++) {
            const std::u16string& line = lines[k];
            size_t pos = line.find(u'=');
            if (pos == npos) break;
            // A group that lacks its comma or closing bracket ends the line, and the points before
            // it are kept.
            for (;;) {
                const size_t a = line.find(u'(', pos + 1);
                if (a == npos) break;
                const size_t b = line.find(u',', a + 1);
                if (b == npos) break;
                const size_t c = line.find(u')', b + 1);
                if (c == npos) break;
                points.push_back({static_cast<double>(templateInt(line.substr(a + 1, b - a - 1))),
                                  static_cast<double>(templateInt(line.substr(b + 1, c - b - 1))), stroke});
                pos = c;
            }
        }
        // A template without a point has nothing to match.
        if (!points.empty()) add(name, points);
    }
}

void addGestures(PDollarRecognizer& recognizer, const std::vector<std::u16string>& lines) {
    parseGestures(lines, [&](const std::u16string& name, const std::vector<GPoint>& points) {
        recognizer.AddGesture(name, points);
    });
}
