/*
 * Sends the window's typed text, compositions and editing keys to one of two targets, chosen
 * afresh at each call: the alert in front when it takes text, or else the application's text
 * receiver, which gameField() withholds while an alert is up. An alert without fields therefore
 * swallows the input. The state kept between calls, composing_, records that the game's field was
 * last given a composition that is not empty, so that it can be cleared once when an alert
 * appears.
 */
#include "platform/TextInputRouter.h"

#include <utility>

#include "application/CRunApp.h"
#include "platform/CAlertView.h"
#include "services/Strings.h"

TextInputRouter::TextInputRouter(std::function<CRunApp*()> application) : application_(std::move(application)) {}

TextReceiver* TextInputRouter::gameField() const {
    // An alert that is up takes the keyboard, fields or not.
    if (CAlertView::frontmost() != nullptr) return nullptr;
    CRunApp* app = application_ ? application_() : nullptr;
    return app != nullptr ? app->textReceiver : nullptr;
}

bool TextInputRouter::takesText() const { return CAlertView::frontmostTakesText() || gameField() != nullptr; }

void TextInputRouter::endCompositionUnderAlert() {
    if (!composing_ || CAlertView::frontmost() == nullptr) return;
    composing_ = false;
    // Asks the application directly, since gameField() answers null while an alert is up, which is
    // just when the field has to be cleared.
    CRunApp* app = application_ ? application_() : nullptr;
    if (app != nullptr && app->textReceiver != nullptr) app->textReceiver->setComposition("");
}

void TextInputRouter::insertText(const std::string& text) {
    if (CAlertView::frontmostTakesText()) {
        CAlertView::typeIntoFrontmost(fromUtf8(text));
    } else if (TextReceiver* field = gameField()) {
        // Inserted text counts as the end of the composition, so an alert that comes up later has
        // nothing to clear.
        composing_ = false;
        field->insertText(text);
    }
}

void TextInputRouter::setComposition(const std::string& text) {
    // An alert's fields show only committed text.
    if (CAlertView::frontmostTakesText()) return;
    if (TextReceiver* field = gameField()) {
        composing_ = !text.empty();
        field->setComposition(text);
    }
}

void TextInputRouter::textKey(TextKey key, bool shift) {
    if (CAlertView::frontmostTakesText()) {
        // An alert knows its keys as characters.
        const char16_t* typed = key == TextKey::Backspace ? u"\b"
                                : key == TextKey::Tab     ? u"\t"
                                : key == TextKey::Return  ? u"\n"
                                : key == TextKey::Escape  ? u"\x1b"
                                                          : nullptr;
        // A key outside these four leaves typed null and is dropped; shift plays no part for an
        // alert.
        if (typed != nullptr) CAlertView::typeIntoFrontmost(typed);
        return;
    }
    if (TextReceiver* field = gameField()) field->textKey(key, shift);
}

void TextInputRouter::typeString(const std::string& typed) {
    std::string run;
    // Flushing before each key keeps the order: "ab\bc" inserts "ab", sends Backspace, then
    // inserts "c". The bytes of a multi-byte UTF-8 character match no case below, so they stay
    // together in one run.
    auto flush = [&] {
        if (!run.empty()) insertText(run);
        run.clear();
    };
    for (char c : typed) {
        TextKey key;
        switch (c) {
            case '\b':
                key = TextKey::Backspace;
                break;
            case '\t':
                key = TextKey::Tab;
                break;
            case '\n':
                key = TextKey::Return;
                break;
            case '\x1b':
                key = TextKey::Escape;
                break;
            default:
                run.push_back(c);
                continue;
        }
        flush();
        textKey(key, false);
    }
    flush();
}
