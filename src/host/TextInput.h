#pragma once
// The window's keyboard text for the focused text field: SDL's text input is
// on only while a field has the keyboard, and its committed text, the input
// method's composition and the editing keys go to that field.
#include <SDL.h>

class CRunApp;

// Call once per event (event non-null), and once per loop with null so the
// text input follows the focus. Answers true when the event was the field's.
bool hostTextInput(CRunApp& app, const SDL_Event* event);
