/*
 * Moves an application's keyboard focus between text fields through app.textReceiver.
 */
#include "application/TextFocus.h"

#include "application/CRunApp.h"

void focusTextReceiver(CRunApp& app, TextReceiver* receiver) {
    if (app.textReceiver == receiver) return;
    TextReceiver* old = app.textReceiver;
    // Cleared first, so that a releaseTextReceiver() from within resignFocus() finds nothing to
    // undo.
    app.textReceiver = nullptr;
    if (old != nullptr) old->resignFocus();
    app.textReceiver = receiver;
}

void releaseTextReceiver(CRunApp& app, TextReceiver* receiver) {
    if (app.textReceiver == receiver) app.textReceiver = nullptr;
}
