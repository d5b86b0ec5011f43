#pragma once
// The window's one text receiver: typed text goes to the alert in front while
// it has text fields, otherwise, while no alert is up, to the game's text
// field that has the keyboard. The window's text input is on only while one
// of them takes text.
#include <functional>
#include <string>

#include "host/TextReceiver.h"

class CRunApp;

class TextInputRouter : public TextReceiver {
public:
    // application answers the application playing now (null once it ended).
    explicit TextInputRouter(std::function<CRunApp*()> application);

    // True while an alert's field or a game's text field takes text.
    bool takesText() const;
    // Once an alert is up, the composition the game's field was showing
    // ends: the window's input method stops under the alert, and what it
    // was composing is gone.
    void endCompositionUnderAlert();
    // A string as a keyboard would type it: "\b" backspace, "\t" tab, "\n"
    // return, "\x1b" escape, everything else as text.
    void typeString(const std::string& typed);

    void insertText(const std::string& text) override;
    void setComposition(const std::string& text) override;
    void textKey(TextKey key, bool shift) override;
    // The window has no other receiver to give the keyboard to.
    void resignFocus() override {}

private:
    TextReceiver* gameField() const;

    std::function<CRunApp*()> application_;
    // The game's field shows a composition.
    bool composing_ = false;
};
