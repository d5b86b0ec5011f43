#pragma once
// The runner's input script: one event a line, "TICK KIND ARGS...", applied
// at the start of that tick (ticks count from 1); "#" starts a comment line.
#include <map>
#include <string>
#include <vector>

struct InputEvent {
    int tick = 0;
    std::string kind;
    std::vector<double> args;
};

// The kinds and their number of arguments. "quit CODE PARAM" asks the
// running frame to end with that quit code (test support: it stands for an
// event action until the game's events drive the frames).
const std::map<std::string, size_t>& inputKinds();

// Parses a script; false with *error naming the line when a line is bad.
bool parseInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error);
