#pragma once
// The text field that has the keyboard: at most one per application. The
// window's text input and the runner's input script both type into it, so a
// text field never knows which host types into it.
#include "host/TextReceiver.h"

class CRunApp;

// Gives the keyboard to the receiver; the one that had it resigns first.
void focusTextReceiver(CRunApp& app, TextReceiver* receiver);
// Takes the keyboard from the receiver when it has it (no resign call).
void releaseTextReceiver(CRunApp& app, TextReceiver* receiver);
