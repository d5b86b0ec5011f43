#include "InputScript.h"

#include <cmath>
#include <sstream>

const std::map<std::string, size_t>& inputKinds() {
    static const std::map<std::string, size_t> kinds = {
        {"touch-began", 3},     {"touch-moved", 3},   {"touch-ended", 3},
        {"touch-cancelled", 3}, {"joystick", 1},      {"accelerometer", 3},
        {"resign-active", 0},   {"become-active", 0}, {"quit", 2},
    };
    return kinds;
}

bool parseInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream words(line);
        InputEvent e;
        std::string tick;
        words >> tick >> e.kind;
        char* end = nullptr;
        long t = std::strtol(tick.c_str(), &end, 10);
        auto kind = inputKinds().find(e.kind);
        bool ok = end != tick.c_str() && *end == '\0' && t >= 1 && t <= 1000000000L && kind != inputKinds().end();
        std::string word;
        while (ok && words >> word) {
            char* wend = nullptr;
            double v = std::strtod(word.c_str(), &wend);
            // Bits may be written in hexadecimal.
            if (wend != word.c_str() + word.size()) v = static_cast<double>(std::strtol(word.c_str(), &wend, 0));
            // Coordinates and bits become ints: keep them in range.
            ok = wend == word.c_str() + word.size() && std::isfinite(v) && std::fabs(v) <= 1e9;
            e.args.push_back(v);
        }
        if (!ok || e.args.size() != kind->second) {
            *error = "bad input line " + std::to_string(lineNo) + ": " + line;
            return false;
        }
        e.tick = static_cast<int>(t);
        events->push_back(std::move(e));
    }
    return true;
}
