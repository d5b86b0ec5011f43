#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

const std::vector<InputKind>& inputKinds() {
    static const std::vector<InputKind> kinds = {
        {"touch-began", 3, true}, {"touch-moved", 3, true},    {"touch-ended", 3, true},   {"touch-cancelled", 3, true},
        {"joystick", 1, true},    {"accelerometer", 3, false}, {"resign-active", 0, true}, {"become-active", 0, true},
        {"terminate", 0, true},   {"quit", 2, true},           {"scroll", 2, true},        {"answer", 1, true},
        {"stall", 1, true},
    };
    return kinds;
}

namespace {
const InputKind* findKind(const std::string& name) {
    for (const InputKind& k : inputKinds())
        if (name == k.name) return &k;
    return nullptr;
}

// Why the arguments cannot be played, or empty when they can.
std::string argumentProblem(const InputEvent& e) {
    const std::vector<double>& a = e.args;
    if (e.kind == "joystick" && (a[0] < 0 || a[0] > 255)) return "joystick bits are 0 to 255 (0xFF)";
    if (e.kind == "quit" && (a[0] < -32768 || a[0] > 32767)) return "a quit code is -32768 to 32767";
    if (e.kind == "quit" && (a[1] < 0 || a[1] > 65535)) return "a quit parameter is 0 to 65535 (0xFFFF)";
    if (e.kind == "stall" && (a[0] < 0 || a[0] > 3600000)) return "a stall is 0 to 3600000 milliseconds";
    if (e.kind == "answer" && (a[0] < 0 || a[0] != static_cast<int>(a[0])))
        return "an answer is a whole number from 0 (0 cancels)";
    return std::string();
}
}  // namespace

bool parseInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::vector<InputEvent> read;
    auto refuse = [&](const std::string& why) {
        *error = "bad input line " + std::to_string(lineNo) + " (" + why + "): " + line;
        return false;
    };
    while (std::getline(in, line)) {
        lineNo++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream words(line);
        InputEvent e;
        std::string tick;
        words >> tick >> e.kind;
        char* end = nullptr;
        long t = std::strtol(tick.c_str(), &end, 10);
        if (end == tick.c_str() || *end != '\0' || t < 1 || t > 1000000000L)
            return refuse("the tick is a number from 1");
        const InputKind* kind = findKind(e.kind);
        if (kind == nullptr) return refuse(e.kind.empty() ? "no input kind" : "unknown input kind '" + e.kind + "'");
        if (!kind->played) return refuse("the player does not act on '" + e.kind + "' yet");
        std::string word;
        while (words >> word) {
            char* wend = nullptr;
            double v = std::strtod(word.c_str(), &wend);
            // Bits may be written in hexadecimal.
            if (wend != word.c_str() + word.size()) v = static_cast<double>(std::strtol(word.c_str(), &wend, 0));
            // Coordinates and bits become ints: keep them in range.
            if (wend != word.c_str() + word.size() || !std::isfinite(v) || std::fabs(v) > 1e9)
                return refuse("'" + word + "' is not a number in range");
            e.args.push_back(v);
        }
        if (e.args.size() != kind->args)
            return refuse("'" + e.kind + "' takes " + std::to_string(kind->args) + " argument" +
                          (kind->args == 1 ? "" : "s"));
        std::string problem = argumentProblem(e);
        if (!problem.empty()) return refuse(problem);
        e.tick = static_cast<int>(t);
        read.push_back(std::move(e));
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.tick < b.tick; });
    events->insert(events->end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}
