#pragma once
// An alert that asks for a line of text, a number (digits only), or a name
// and a hidden password, through the alert's input styles; its delegate
// hears which button was pressed and reads text() and password(). Nothing
// in the player asks for one; the runner's script can.
#include <memory>
#include <string>

#include "platform/CAlertView.h"

class ModalInput : public CAlertView {
public:
    // Each answers the alert with a cancel button (when the title is not
    // empty, index 0) and an OK button, or null when it cannot be made.
    static std::unique_ptr<ModalInput> initStringWithTitle(const std::u16string& title, const std::u16string& message,
                                                           CAlertViewDelegate* delegate,
                                                           const std::u16string& cancelButtonTitle,
                                                           const std::u16string& okButtonTitle);
    static std::unique_ptr<ModalInput> initNumberWithTitle(const std::u16string& title, const std::u16string& message,
                                                           CAlertViewDelegate* delegate,
                                                           const std::u16string& cancelButtonTitle,
                                                           const std::u16string& okButtonTitle);
    static std::unique_ptr<ModalInput> initNamePasswordWithTitle(const std::u16string& title,
                                                                 const std::u16string& message,
                                                                 CAlertViewDelegate* delegate,
                                                                 const std::u16string& cancelButtonTitle,
                                                                 const std::u16string& okButtonTitle);

    ModalInput(const std::u16string& title, const std::u16string& message, CAlertViewDelegate* delegate);

    // The first field's text; empty without one.
    std::u16string text() const;
    // The password field's text for a name and password, the text field's
    // for a line of text; empty otherwise. Never log it.
    std::u16string password() const;
    // The alert's own fields keep the keyboard as they are: nothing to do.
    void resignTextField() {}

    // Not owned: the alert's own fields (gone if the style changes later).
    CTextField* textField = nullptr;
    CTextField* passwordField = nullptr;

private:
    static std::unique_ptr<ModalInput> make(const std::u16string& title, const std::u16string& message,
                                            CAlertViewDelegate* delegate, const std::u16string& cancelButtonTitle,
                                            const std::u16string& okButtonTitle);
};
