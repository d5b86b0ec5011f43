#pragma once
// Event programs written from a symbolic description: groups of conditions
// and actions by object type and number, their parameters and expression
// tokens. eventChunk() gives the bytes of a frame's event chunk (a Frame's
// `events`), with every size computed here:
//   dwzw::EventProgram p;
//   p.groups.push_back({.conditions = {dwzw::condition(-1, -1)},
//                       .actions = {dwzw::action(2, 1, 0, {dwzw::expression({dwzw::num(3)})})}});
//   frame.events = dwzw::eventChunk(p, app.unicode);
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dwzw {

// An expression token: its code and the data after its size word.
struct Token {
    Token() = default;
    Token(int32_t c, std::vector<uint8_t> d) : code(c), data(std::move(d)) {}
    int32_t code = 0;
    std::vector<uint8_t> data;
    std::string text;  // string constants: written in the chunk's mode
    bool isString = false;
};

constexpr int32_t code(int type, int num) {
    return static_cast<int32_t>((static_cast<uint32_t>(num) << 16) | (static_cast<uint32_t>(type) & 0xFFFF));
}

Token num(int32_t v);                                    // int constant
Token dbl(double v);                                     // double constant (then its float)
Token str(const std::string& s);                         // string constant
Token op(int number);                                    // operator: 2 add ... 18 xor
Token open();                                            // opening parenthesis
Token close();                                           // closing parenthesis
Token comma();                                           // argument separator
Token object(int16_t type, int16_t number, int16_t oi);  // an object's expression
Token token(int32_t code, std::vector<uint8_t> data = {});

// A parameter: its kind and data; expression kinds take a comparison code
// and tokens (the end token is added).
struct Param {
    Param() = default;
    Param(int16_t k, std::vector<uint8_t> d) : kind(k), data(std::move(d)) {}
    int16_t kind = 0;
    std::vector<uint8_t> data;
    bool isExpression = false;
    int16_t comparison = 0;
    std::vector<Token> tokens;
};

Param objectParam(int16_t oi, int16_t type);  // kind 1
Param timeParam(int32_t ms);                  // kind 2
Param everyParam(int32_t ms);                 // kind 13
Param sampleParam(int16_t handle, int16_t flags, int16_t kind = 6);
// Kinds 9, 16, 18: a parent handle of -1 is an absolute position.
Param positionParam(int16_t parentOi = -1, int16_t parentType = 0, int16_t x = 0, int16_t y = 0, int16_t kind = 9);
// Kind 21: a position and the object info to create.
Param createParam(int16_t createOi, int16_t parentOi = -1, int16_t parentType = 0, int16_t x = 0, int16_t y = 0);
// Shoots an object of createOi at speed from the position (kind 16).
Param shootParam(int16_t createOi, int16_t speed, int16_t parentOi = -1, int16_t parentType = 0, int16_t x = 0,
                 int16_t y = 0);
Param shortParam(int16_t kind, int16_t v);  // e.g. 43 collision flags
Param intParam(int16_t kind, int32_t v);    // e.g. 25
Param expression(std::vector<Token> tokens, int16_t comparison = 0, int16_t kind = 15);
Param rawParam(int16_t kind, std::vector<uint8_t> data);

// A condition (negative number) or an action.
struct Event {
    int16_t type = -1;
    int16_t num = 0;
    int16_t oi = 0;  // object-info handle, or a qualifier's (bit 15 set)
    uint8_t flags = 0;
    uint8_t flags2 = 0;  // bit 0: NOT
    int16_t identifier = 0;
    std::vector<Param> params;
};

Event condition(int16_t type, int16_t num, int16_t oi = 0, std::vector<Param> params = {});
Event action(int16_t type, int16_t num, int16_t oi = 0, std::vector<Param> params = {});
Event orMarker(bool filtered = false);
// Block markers: the opener's state word (bit 0: inactive at start).
Event blockOpen(int16_t state = 0);
Event blockClose();

struct Group {
    std::vector<Event> conditions;
    std::vector<Event> actions;
    uint16_t flags = 0;
    uint16_t flags2 = 0;
};

struct Qualifier {
    int16_t oi = 0;  // bit 15 set
    int16_t type = 2;
};

struct EventProgram {
    int16_t maxObjects = 300;
    int16_t maxOi = 0;
    int16_t nPlayers = 1;
    std::array<int16_t, 17> nConditions{};
    std::vector<Qualifier> qualifiers;
    std::vector<Group> groups;
    // The groups are written in "ERev" records of this many groups (0: one
    // record).
    size_t groupsPerRecord = 0;
};

// Where the records lie in the block: offsets from its start.
struct EventLayout {
    std::vector<uint32_t> groups;
    std::vector<std::vector<uint32_t>> events;  // per group, conditions then actions
    uint32_t size = 0;                          // the records, without the end words
};

std::vector<uint8_t> eventChunk(const EventProgram& p, bool unicode);
EventLayout eventLayout(const EventProgram& p, bool unicode);
// The bytes of the records alone (the block as loaded, without end words).
std::vector<uint8_t> eventRecords(const EventProgram& p, bool unicode);

}  // namespace dwzw
