#pragma once
// One line of the runner's trace: the application's play state, frame, last
// quit code, global values and strings, and every object of the running
// frame.
#include <nlohmann/json.hpp>

class CRunApp;

nlohmann::json traceLine(int tick, CRunApp& app);
