#pragma once
// The runner's input script: one event a line, "TICK KIND ARGS...", applied
// at the start of that tick (ticks count from 1); "#" starts a comment line.
// Lines may come in any order: the events are sorted by tick, and events of
// one tick keep the order of their lines.
#include <string>
#include <vector>

struct InputEvent {
    int tick = 0;
    std::string kind;
    std::vector<double> args;
    // The string of a text kind (UTF-8).
    std::string text;
};

// One kind of input line.
struct InputKind {
    const char* name;
    size_t args;
    // False for a kind the player does not act on yet: a script that uses it
    // is refused rather than played as if the input had happened.
    bool played;
    // The kind takes one double-quoted string instead of numbers.
    bool takesText = false;
    // Numbers that may follow the `args` ones.
    size_t optionalArgs = 0;
};

// Every kind the script knows. "touch-began ID X Y [TAPS]" begins finger ID
// at (X, Y) of the application, TAPS the touch's tap count (1 when left out,
// 2 the second tap of a double tap). "quit CODE PARAM" asks the running frame to
// end with that quit code (a 16-bit signed code and a 16-bit parameter; test
// support: it stands for an event action until the game's events drive the
// frames). "scroll X Y" asks the running frame to centre the display on the
// frame point (X, Y), as the display-centring actions do (test support too).
// "answer N" answers the question or alert shown in front with its N-th
// button other than cancel (1 the first); 0 presses its cancel button, or
// dismisses an alert that has no buttons. "stall MS"
// moves the clock MS more milliseconds in that tick, as a slow machine would.
// "accelerometer X Y Z" is the device's next reading in g. Game controllers
// are numbered by the script: "controller-added ID LAYOUT" (0 neither layout,
// 1 standard, 2 extended), "controller-removed ID", "controller-button ID
// BUTTON DOWN" and "controller-axis ID AXIS VALUE" (SDL's game-controller
// numbering: button 0 A, 1 B, 6 start, the pause button that every layout
// has, 9 and 10 the left and right shoulders, 11 to 14
// the pad up, down, left, right; axis 0 and 1 the left stick's x and y, 2 and
// 3 the right stick's, y growing downward; a value from -1 to 1).
// 'text "STRING"' types the string as the keyboard would: into the focused
// field of the alert in front, or else into the game's text field that has
// the keyboard (an edit box); inside the quotes \" is a quote, \\ a backslash, \t moves to the
// next field, \b deletes a character, \n presses return, \e escape.
// "modal-input STYLE N" asks for input in an alert (test support: nothing in
// the player asks yet): STYLE 0 a line of text, 1 a number, 2 a name and a
// password; its OK button copies the text to global string N.
// "resign-active" and "become-active" change the application's activity as
// the window's focus does; "terminate" ends the application as closing the
// window does, and the run stops there.
const std::vector<InputKind>& inputKinds();

// Parses a script into events sorted by tick; false with *error naming the
// line and what is wrong with it when a line is bad.
bool parseInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error);
