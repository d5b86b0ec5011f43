/*
 * Turns the text of a script into a list of events ordered by tick. A line is split into tick,
 * kind and arguments; the kind is looked up in one static table, which tells how many numbers it
 * takes or that it takes a quoted string. The count is checked before the ranges, since the range
 * checks index the required arguments directly. Events gather in a local list and reach the caller
 * when the whole script is good, so a bad line leaves the caller's list as it was.
 */
#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

// The list is built on the first call and lives to the end of the program, so references and
// pointers into it stay good. A row that stops early takes the defaults of InputKind: `stall` has
// one number, no text and no optional number, while `touch-began` takes 3 numbers and at most 1
// more.
const std::vector<InputKind>& inputKinds() {
    // clang-format off
    static const std::vector<InputKind> kinds = {
        {"touch-began", 3, true, false, 1}, {"touch-moved", 3, true}, {"touch-ended", 3, true},
        {"touch-cancelled", 3, true}, {"joystick", 1, true},       {"accelerometer", 3, true},
        {"resign-active", 0, true},   {"become-active", 0, true},  {"terminate", 0, true},
        {"quit", 2, true},            {"scroll", 2, true},         {"answer", 1, true},
        {"stall", 1, true},
        // Game controllers, by a number the script gives each.
        {"controller-added", 2, true},  {"controller-removed", 1, true},
        {"controller-button", 3, true}, {"controller-axis", 3, true},
        {"text", 0, true, true},      {"modal-input", 2, true},
    };
    // clang-format on
    return kinds;
}

namespace {
// Null for an unknown name, the empty one included; the match is exact, so case counts.
const InputKind* findKind(const std::string& name) {
    for (const InputKind& k : inputKinds())
        if (name == k.name) return &k;
    return nullptr;
}

// Why the arguments cannot be played, or empty when they can.
std::string argumentProblem(const InputEvent& e) {
    // The caller has checked the count by now, so a[0] and the other required ones exist; a[3] is
    // optional and has its own size test.
    const std::vector<double>& a = e.args;
    // The range is tested first so that the cast to int is defined; 2.5 becomes 2 and fails the
    // comparison.
    auto whole = [](double v, double lo, double hi) { return v >= lo && v <= hi && v == static_cast<int>(v); };
    if (e.kind == "touch-began" && a.size() > 3 && !whole(a[3], 1, 255)) return "a tap count is 1 to 255";
    if (e.kind == "joystick" && (a[0] < 0 || a[0] > 255)) return "joystick bits are 0 to 255 (0xFF)";
    if (e.kind == "quit" && (a[0] < -32768 || a[0] > 32767)) return "a quit code is -32768 to 32767";
    if (e.kind == "quit" && (a[1] < 0 || a[1] > 65535)) return "a quit parameter is 0 to 65535 (0xFFFF)";
    if (e.kind == "stall" && (a[0] < 0 || a[0] > 3600000)) return "a stall is 0 to 3600000 milliseconds";
    if (e.kind == "answer" && (a[0] < 0 || a[0] != static_cast<int>(a[0])))
        return "an answer is a whole number from 0 (0 cancels)";
    // rfind with position 0 looks at the start only, so this covers the four controller kinds
    // before their own checks.
    if (e.kind.rfind("controller-", 0) == 0 && !whole(a[0], 0, 15)) return "a controller is numbered 0 to 15";
    if (e.kind == "controller-added" && !whole(a[1], 0, 2))
        return "a controller's layout is 0 (neither), 1 (standard) or 2 (extended)";
    if (e.kind == "controller-button" && (!whole(a[1], 0, 14) || !whole(a[2], 0, 1)))
        return "a button is 0 to 14 and is up (0) or down (1)";
    if (e.kind == "controller-axis" && (!whole(a[1], 0, 5) || a[2] < -1 || a[2] > 1))
        return "an axis is 0 to 5 and its value -1 to 1";
    if (e.kind == "accelerometer" && (std::fabs(a[0]) > 16 || std::fabs(a[1]) > 16 || std::fabs(a[2]) > 16))
        return "an acceleration is -16 to 16 g";
    if (e.kind == "modal-input" && (a[0] != 0 && a[0] != 1 && a[0] != 2))
        return "an input style is 0 (text), 1 (number) or 2 (name and password)";
    if (e.kind == "modal-input" && (a[1] < 0 || a[1] > 65535 || a[1] != static_cast<int>(a[1])))
        return "a global string is a whole number from 0 to 65535";
    return std::string();
}

// The double-quoted string that is the rest of the line, its escapes
// resolved; false with *why set when it is not one.
bool quotedText(const std::string& rest, std::string* text, std::string* why) {
    size_t i = rest.find_first_not_of(" \t");
    if (i == std::string::npos || rest[i] != '"') {
        *why = "the text is one double-quoted string";
        return false;
    }
    text->clear();
    for (i++; i < rest.size(); i++) {
        char c = rest[i];
        if (c == '"') {
            // Blanks may come after the closing quote, but `"a" b` is refused and not cut short.
            if (rest.find_first_not_of(" \t", i + 1) != std::string::npos) {
                *why = "nothing may follow the quoted text";
                return false;
            }
            return true;
        }
        if (c != '\\') {
            *text += c;
            continue;
        }
        // A backslash at the very end has nothing to escape: the loop ends and the text counts as
        // not closed, as does `"a\"`, whose last quote is escaped.
        if (++i == rest.size()) break;
        switch (rest[i]) {
            case '"':
            case '\\':
                *text += rest[i];
                break;
            case 't':
                *text += '\t';
                break;
            case 'b':
                *text += '\b';
                break;
            case 'n':
                *text += '\n';
                break;
            case 'e':
                *text += '\x1b';
                break;
            default:
                *why = std::string("unknown escape \\") + rest[i];
                return false;
        }
    }
    *why = "the quoted text is not closed";
    return false;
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
        // getline leaves the \r of a CRLF line end, which would otherwise count as something after
        // a closing quote.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream words(line);
        InputEvent e;
        std::string tick;
        words >> tick >> e.kind;
        char* end = nullptr;
        // An empty word stops strtol at its start and `12x` stops at the x, so both are refused. A
        // number too big for long comes back as its largest value and fails the upper bound, which
        // also lets the tick fit an int.
        long t = std::strtol(tick.c_str(), &end, 10);
        if (end == tick.c_str() || *end != '\0' || t < 1 || t > 1000000000L)
            return refuse("the tick is a number from 1");
        const InputKind* kind = findKind(e.kind);
        if (kind == nullptr) return refuse(e.kind.empty() ? "no input kind" : "unknown input kind '" + e.kind + "'");
        if (!kind->played) return refuse("the player does not act on '" + e.kind + "' yet");
        if (kind->takesText) {
            std::string rest, why;
            // The rest is taken raw, as reading word by word would lose the spaces inside the
            // quotes.
            std::getline(words, rest);
            // The line is not echoed: the text may be a password.
            if (!quotedText(rest, &e.text, &why)) {
                *error = "bad input line " + std::to_string(lineNo) + " (" + why + "): " + tick + " " + e.kind + " ...";
                return false;
            }
            e.tick = static_cast<int>(t);
            read.push_back(std::move(e));
            continue;
        }
        std::string word;
        while (words >> word) {
            char* wend = nullptr;
            // The whole word must be used up, so `12px` is refused; `010` is 10 here, since strtod
            // reads no octal.
            double v = std::strtod(word.c_str(), &wend);
            // Bits may be written in hexadecimal.
            if (wend != word.c_str() + word.size()) v = static_cast<double>(std::strtol(word.c_str(), &wend, 0));
            // Coordinates and bits become ints: keep them in range.
            if (wend != word.c_str() + word.size() || !std::isfinite(v) || std::fabs(v) > 1e9)
                return refuse("'" + word + "' is not a number in range");
            e.args.push_back(v);
        }
        // `touch-began` passes with 3 or 4 numbers; a kind without optional ones needs its exact
        // count.
        if (e.args.size() < kind->args || e.args.size() > kind->args + kind->optionalArgs)
            return refuse("'" + e.kind + "' takes " + std::to_string(kind->args) +
                          (kind->optionalArgs > 0 ? " or " + std::to_string(kind->args + kind->optionalArgs) : "") +
                          " argument" + (kind->args + kind->optionalArgs == 1 ? "" : "s"));
        std::string problem = argumentProblem(e);
        if (!problem.empty()) return refuse(problem);
        e.tick = static_cast<int>(t);
        read.push_back(std::move(e));
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.tick < b.tick; });
    // Appended after what the list already holds; the sort covers the new events, not the older
    // ones.
    events->insert(events->end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}
