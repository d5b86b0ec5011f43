#pragma once
// Where typed text goes: the one text field that has the keyboard. The
// window's text input and the runner's input script both feed the
// application's focused receiver, so a text field never knows which host
// types into it.
#include <string>

class CRunApp;

// Editing keys, as the host reads them from its keyboard.
enum class TextKey { Backspace, Delete, Left, Right, Home, End, Return, SelectAll, Copy, Cut, Paste };

class TextReceiver {
public:
    virtual ~TextReceiver() = default;
    // Committed text, replacing the selection.
    virtual void insertText(const std::u16string& text) = 0;
    // The input method's text being composed (empty when it ends); shown
    // at the caret, not yet part of the text.
    virtual void setComposition(const std::u16string& text) = 0;
    // shift extends the selection for the moving keys.
    virtual void textKey(TextKey key, bool shift) = 0;
    // The keyboard was taken away (another receiver got it, or the host).
    virtual void resignFocus() = 0;
};

// Gives the keyboard to the receiver; the one that had it resigns first.
void focusTextReceiver(CRunApp& app, TextReceiver* receiver);
// Takes the keyboard from the receiver when it has it (no resign call).
void releaseTextReceiver(CRunApp& app, TextReceiver* receiver);
