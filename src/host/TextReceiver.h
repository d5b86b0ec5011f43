#pragma once
// Where typed text goes: the window's text input delivers committed text,
// the input method's composition and the editing keys to one receiver, which
// hands them to the text field that has the keyboard. Text is UTF-8, as the
// window system gives it.
#include <string>

// Editing keys, as the host reads them from its keyboard.
// Up and Down move a line (past the first or last, to the text's start or
// end); Home and End to the start and end of the caret's line.
enum class TextKey {
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Return,
    Tab,
    Escape,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Up,
    Down
};

class TextReceiver {
public:
    virtual ~TextReceiver() = default;
    // Committed text, replacing the selection.
    virtual void insertText(const std::string& text) = 0;
    // The input method's text being composed (empty when it ends); shown at
    // the caret, not yet part of the text.
    virtual void setComposition(const std::string& text) = 0;
    // shift extends the selection for the moving keys.
    virtual void textKey(TextKey key, bool shift) = 0;
    // The keyboard was taken away (another field got it).
    virtual void resignFocus() = 0;
};
