#pragma once
// The edit box's workings that need no object: the text being edited with
// its caret and selection, the number test and the slide out of the
// keyboard's way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The text of a field, its caret and the selection's other end (equal: no
// selection), in UTF-16 units; never inside a surrogate pair.
struct EditText {
    std::u16string text;
    size_t caret = 0;
    size_t anchor = 0;
    bool multiline = false;  // a single-line field keeps no line breaks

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
