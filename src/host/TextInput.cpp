/*
 * Passes SDL's keyboard events to the app's focused text receiver. Each call of hostTextInput
 * first switches SDL's text input to match whether there is a receiver, then handles the event, if
 * any.
 */
#include "host/TextInput.h"

#include "application/CRunApp.h"
#include "application/TextReceiver.h"
#include "services/Strings.h"

namespace {
// The key as an editing key; false for any other.
bool editingKey(const SDL_Keysym& k, TextKey* key) {
    // Ctrl or the GUI key makes a letter a shortcut.
    bool command = (k.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (k.sym) {
        case SDLK_BACKSPACE:
            *key = TextKey::Backspace;
            return true;
        case SDLK_DELETE:
            *key = TextKey::Delete;
            return true;
        case SDLK_LEFT:
            *key = TextKey::Left;
            return true;
        case SDLK_RIGHT:
            *key = TextKey::Right;
            return true;
        case SDLK_HOME:
            *key = TextKey::Home;
            return true;
        case SDLK_END:
            *key = TextKey::End;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            *key = TextKey::Return;
            return true;
        // For the letters the key is filled in even when the answer is false, so it counts only
        // with true. A plain "a" is refused here and arrives as SDL_TEXTINPUT instead.
        case SDLK_a:
            *key = TextKey::SelectAll;
            return command;
        case SDLK_c:
            *key = TextKey::Copy;
            return command;
        case SDLK_x:
            *key = TextKey::Cut;
            return command;
        case SDLK_v:
            *key = TextKey::Paste;
            return command;
        default:
            return false;
    }
}
}  // namespace

bool hostTextInput(CRunApp& app, const SDL_Event* event) {
    TextReceiver* r = app.textReceiver;
    bool on = SDL_IsTextInputActive() == SDL_TRUE;
    if (r != nullptr && !on) SDL_StartTextInput();
    if (r == nullptr && on) SDL_StopTextInput();
    // Tested after the switching above, so a call with null still follows the focus.
    if (event == nullptr || r == nullptr) return false;
    switch (event->type) {
        case SDL_TEXTINPUT:
            r->insertText(fromUtf8(event->text.text));
            return true;
        case SDL_TEXTEDITING:
            r->setComposition(fromUtf8(event->edit.text));
            return true;
        case SDL_KEYDOWN: {
            TextKey key;
            // Other keys are left to the caller.
            if (!editingKey(event->key.keysym, &key)) return false;
            r->textKey(key, (event->key.keysym.mod & KMOD_SHIFT) != 0);
            return true;
        }
        default:
            return false;
    }
}
