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
};

// One kind of input line.
struct InputKind {
    const char* name;
    size_t args;
    // False for a kind the player does not act on yet: a script that uses it
    // is refused rather than played as if the input had happened.
    bool played;
};

// Every kind the script knows. "quit CODE PARAM" asks the running frame to
// end with that quit code (a 16-bit signed code and a 16-bit parameter; test
// support: it stands for an event action until the game's events drive the
// frames). "scroll X Y" asks the running frame to centre the display on the
// frame point (X, Y), as the display-centring actions do (test support too).
// "answer N" answers the question or alert shown in front with its N-th
// button (1 the first; 0 cancels an alert that has no buttons). "stall MS"
// moves the clock MS more milliseconds in that tick, as a slow machine would.
// "resign-active" and "become-active" change the application's activity as
// the window's focus does; "terminate" ends the application as closing the
// window does, and the run stops there.
const std::vector<InputKind>& inputKinds();

// Parses a script into events sorted by tick; false with *error naming the
// line and what is wrong with it when a line is bad.
bool parseInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error);
