#pragma once
// The edit box's workings that need no object: the text being edited with
// its caret and selection, the text laid out in lines with the places a
// caret can stand, the number test and the slide out of the keyboard's way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/TextLayout.h"

class CFontFace;

// The text of a field, its caret and the selection's other end (equal: no
// selection), in UTF-16 units; never inside a surrogate pair.
struct EditText {
    std::u16string text;
    size_t caret = 0;
    size_t anchor = 0;
    bool multiline = false;  // a single-line field turns line breaks into spaces

    // The whole text replaced, caret at its end.
    void set(const std::u16string& s);
    // Replaces the selection (or inserts at the caret).
    void insert(const std::u16string& s);
    // Deletes the selection, else the character before (or after) the caret.
    void erase(bool forward);
    // One character left (-1) or right (1); extend keeps the anchor. Without
    // extend, a selection collapses to its side.
    void move(int direction, bool extend);
    void moveTo(size_t position, bool extend);
    void selectAll();
    bool hasSelection() const { return caret != anchor; }
    std::u16string selected() const;
};

// A text laid out in the box: its lines in order, each with the places a
// caret can stand on it (text positions in order, with their x), in the
// box's pixels before any scrolling.
struct EditLines {
    struct Line {
        size_t start = 0;  // its text is [start, end)
        size_t end = 0;
        int width = 0;  // pixels
        bool rightToLeft = false;
        int left = 0;  // where it starts, aligned
        int top = 0;
        // Offsets from left, start and end among them.
        std::vector<std::pair<size_t, int>> stops;
    };
    std::vector<Line> lines;  // never empty
    int lineHeight = 0;

    // Aligns each line in [left, left + width) as TextLayout::draw does, the
    // first line's top at top.
    void place(int left, int top, int width, TextAlign align);
    // The line of a position: the last one starting at or before it; where
    // one line ends and the next begins, the first when atLineEnd.
    size_t lineOf(size_t position, bool atLineEnd) const;
    // The caret's x at a position of that line (the stop at or before it).
    int xOf(size_t line, size_t position) const;
    // The stop of the line nearest to x.
    size_t nearest(size_t line, int x) const;
    // The line at y: the first above them, the last below.
    size_t lineAt(int y) const;
    // Whether the position ends the line where the next one begins.
    bool endsBeforeNext(size_t line, size_t position) const;
};

// The text as the box draws it: one layout a paragraph (broken at LF, CR,
// CR LF, U+2028 and U+2029, as TextLayout breaks them; an empty one, also
// after a final break, is an empty line), words wrapped within width or
// each paragraph one line, and where its lines lie in the text. A null face
// gives empty lines at their paragraphs' starts.
struct EditLayout {
    std::vector<TextLayout> paragraphs;
    EditLines lines;
};
EditLayout layOutEditText(const std::u16string& text, CFontFace* face, int width, bool wrap);

// Whether the text reads as a number: after spaces, a digit, or a sign,
// more spaces and a digit (only the low 8 bits of each unit are looked at).
bool qxeditIsNumber(const std::u16string& text);

struct SlidePoint {
    int x = 0;
    int y = 0;
};

// Where the box goes while edited: the given target, or when it is -1
// centred across the window and its centre a quarter down, never left of or
// above the window's corner; in frame coordinates.
SlidePoint qxeditSlideTarget(int gotoX, int gotoY, int windowWidth, int windowHeight, int boxWidth, int boxHeight,
                             int scrollX, int scrollY);
// The speed kept in 1 to 99.
int qxeditClampSpeed(int speed);
// The angle a frame loop adds at that (clamped) speed.
double qxeditSlideStep(int speed);
// One frame loop of the slide: the angle grows by step; past a quarter turn
// the box is at the end (answers true), else at start + sin(angle) x
// (end - start), in single precision, cut toward zero.
bool qxeditSlideAdvance(double& angle, double step, SlidePoint start, SlidePoint end, SlidePoint& at);
