/*
 * Builds alerts that carry one or two input fields and hands back what was typed in them. Each
 * public factory lets make() create the alert and its buttons, then sets an input style and keeps
 * pointers to the fields that style provides. Reading goes back to the alert by field index, so
 * text() and password() depend on the alert's present style and not on which factory made it.
 */
#include "platform/ModalInput.h"

ModalInput::ModalInput(const std::u16string& title, const std::u16string& message, CAlertViewDelegate* delegate)
    : CAlertView(title, message, delegate) {}

std::unique_ptr<ModalInput> ModalInput::make(const std::u16string& title, const std::u16string& message,
                                             CAlertViewDelegate* delegate, const std::u16string& cancelButtonTitle,
                                             const std::u16string& okButtonTitle) {
    // Buttons are numbered in the order they are added, so cancel goes in first. With both titles
    // given, cancel is 0 and OK is 1; with an empty cancel title, OK comes first and
    // cancelButtonIndex keeps its inherited value.
    auto alert = std::make_unique<ModalInput>(title, message, delegate);
    if (!cancelButtonTitle.empty()) alert->cancelButtonIndex = alert->addButtonWithTitle(cancelButtonTitle);
    if (!okButtonTitle.empty()) alert->addButtonWithTitle(okButtonTitle);
    return alert;
}

std::unique_ptr<ModalInput> ModalInput::initStringWithTitle(const std::u16string& title, const std::u16string& message,
                                                            CAlertViewDelegate* delegate,
                                                            const std::u16string& cancelButtonTitle,
                                                            const std::u16string& okButtonTitle) {
    auto alert = make(title, message, delegate, cancelButtonTitle, okButtonTitle);
    // The field is looked up only once the style is accepted. If it is refused, the alert is still
    // returned with textField null, so test the pointer before using it.
    if (alert->setAlertViewStyle(UIAlertViewStylePlainTextInput)) alert->textField = alert->textFieldAtIndex(0);
    return alert;
}

std::unique_ptr<ModalInput> ModalInput::initNumberWithTitle(const std::u16string& title, const std::u16string& message,
                                                            CAlertViewDelegate* delegate,
                                                            const std::u16string& cancelButtonTitle,
                                                            const std::u16string& okButtonTitle) {
    auto alert = make(title, message, delegate, cancelButtonTitle, okButtonTitle);
    if (alert->setAlertViewStyle(UIAlertViewStylePlainTextInput)) {
        // The keyboard type belongs to the field, so it can be set only after the style has
        // supplied one. The entry still comes back from text() as a string for the caller to
        // convert.
        alert->textFieldAtIndex(0)->keyboardType = UIKeyboardTypeNumberPad;
        alert->textField = alert->textFieldAtIndex(0);
    }
    return alert;
}

std::unique_ptr<ModalInput> ModalInput::initNamePasswordWithTitle(const std::u16string& title,
                                                                  const std::u16string& message,
                                                                  CAlertViewDelegate* delegate,
                                                                  const std::u16string& cancelButtonTitle,
                                                                  const std::u16string& okButtonTitle) {
    auto alert = make(title, message, delegate, cancelButtonTitle, okButtonTitle);
    // This style has two fields: 0 holds the name, which text() reads, and 1 holds the password.
    if (alert->setAlertViewStyle(UIAlertViewStyleLoginAndPasswordInput)) {
        alert->textField = alert->textFieldAtIndex(0);
        alert->passwordField = alert->textFieldAtIndex(1);
    }
    return alert;
}

// Read through the alert's fields rather than the kept pointers, which a
// later change of style would leave behind.
std::u16string ModalInput::text() const {
    const CTextField* f = textFieldAtIndex(0);
    return f != nullptr ? f->text : std::u16string();
}

std::u16string ModalInput::password() const {
    // The style picks the field: 1 for name and password, 0 for plain text, where the result
    // equals text(). Other styles give -1, and a null field then becomes an empty string.
    int index = alertViewStyle() == UIAlertViewStyleLoginAndPasswordInput ? 1
                : alertViewStyle() == UIAlertViewStylePlainTextInput      ? 0
                                                                          : -1;
    const CTextField* f = textFieldAtIndex(index);
    return f != nullptr ? f->text : std::u16string();
}
