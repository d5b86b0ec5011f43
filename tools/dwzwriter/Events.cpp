/*
 * Serialises symbolic event programs from the inside out: tokens go into parameters, parameters
 * into events, events into groups. These levels write a zero size word first and patch it once
 * their content is known, so callers never supply sizes. The builder functions only fill structs,
 * and string constants stay text until the string mode is given at write time. eventChunk,
 * eventLayout and eventRecords share one routine, so offsets and bytes agree for the same program
 * and mode.
 */
#include "dwzwriter/Events.h"

#include <cstring>

#include "dwzwriter/ByteWriter.h"

namespace dwzw {

namespace {

std::vector<uint8_t> bytesOf(std::initializer_list<int16_t> words) {
    ByteWriter w;
    for (int16_t v : words) w.i16(v);
    return w.bytes();
}

// The size word counts the whole token, its 6-byte head included: num(3) takes 10 bytes, an
// operator 6.
std::vector<uint8_t> tokenBytes(const Token& t, bool unicode) {
    ByteWriter w(unicode);
    w.i32(t.code);
    w.i16(0);  // size, patched below
    if (t.isString) {
        w.str(t.text);
        // Room for the index assembly writes over the text, and even sizes.
        while (w.size() < 8 || w.size() % 2 != 0) w.u8(0);
    } else {
        w.raw(t.data);
    }
    w.patchI16(4, static_cast<int16_t>(w.size()));
    return w.bytes();
}

// An expression is written from its comparison and tokens, and its data is ignored.
// expression({num(3)}) takes 22 bytes: 4 for size and kind, 2 for the comparison, 10 for the token
// and 6 for the end token.
std::vector<uint8_t> paramBytes(const Param& p, bool unicode) {
    ByteWriter w(unicode);
    w.i16(0);
    w.i16(p.kind);
    if (p.isExpression) {
        w.i16(p.comparison);
        for (const Token& t : p.tokens) w.raw(tokenBytes(t, unicode));
        w.i32(0);  // end token
        w.i16(6);
    } else {
        w.raw(p.data);
    }
    // Padding comes before the size is patched, so it is counted: 5 raw bytes make a parameter of
    // 10.
    if (w.size() % 2 != 0) w.u8(0);
    w.patchI16(0, static_cast<int16_t>(w.size()));
    return w.bytes();
}

std::vector<uint8_t> eventBytes(const Event& e, bool isCondition, bool unicode) {
    ByteWriter w(unicode);
    w.i16(0);
    w.i32(code(e.type, e.num));
    w.i16(e.oi);
    w.i16(-1);  // list position, written by assembly
    w.u8(e.flags);
    w.u8(e.flags2);
    w.i8(static_cast<int8_t>(e.params.size()));
    w.i8(0);
    // Only conditions carry this word, so their head is 16 bytes and an action's 14.
    if (isCondition) w.i16(e.identifier);
    for (const Param& p : e.params) w.raw(paramBytes(p, unicode));
    w.patchI16(0, static_cast<int16_t>(w.size()));
    return w.bytes();
}

// The records, and their layout when asked.
std::vector<uint8_t> records(const EventProgram& p, bool unicode, EventLayout* layout,
                             std::vector<size_t>* recordEnds) {
    ByteWriter w(unicode);
    size_t n = 0;
    for (const Group& g : p.groups) {
        size_t start = w.size();
        if (layout) {
            layout->groups.push_back(static_cast<uint32_t>(start));
            layout->events.emplace_back();
        }
        w.i16(0);
        // Each count has one byte, so a group can hold at most 255 conditions and 255 actions.
        w.u8(static_cast<uint8_t>(g.conditions.size()));
        w.u8(static_cast<uint8_t>(g.actions.size()));
        w.u16(g.flags);
        w.u16(g.flags2);
        w.u32(0);
        w.u32(0);
        // Conditions go first, then actions, the order in which the layout lists their offsets
        // too.
        for (int pass = 0; pass < 2; pass++) {
            for (const Event& e : pass == 0 ? g.conditions : g.actions) {
                if (layout) layout->events.back().push_back(static_cast<uint32_t>(w.size()));
                w.raw(eventBytes(e, pass == 0, unicode));
            }
        }
        // The group's size is stored negated. A 16-byte head, a condition without parameters (16)
        // and an action with the parameter expression({num(3)}) (36) give 68, stored as -68. The
        // signed word limits a group to 32768 bytes.
        w.patchI16(start, static_cast<int16_t>(-static_cast<int32_t>(w.size() - start)));
        n++;
        if (recordEnds && p.groupsPerRecord != 0 && n % p.groupsPerRecord == 0) recordEnds->push_back(w.size());
    }
    if (layout) layout->size = static_cast<uint32_t>(w.size());
    // Closes the last, partly filled record without repeating an end already noted: five groups at
    // two a record end after groups 2, 4 and 5. An empty program gets the single end 0, and so one
    // empty record.
    if (recordEnds && (recordEnds->empty() || recordEnds->back() != w.size())) recordEnds->push_back(w.size());
    return w.bytes();
}

}  // namespace

Token num(int32_t v) {
    ByteWriter w;
    w.i32(v);
    return {code(-1, 0), w.bytes()};
}

// The double's bits go low half first, then the same value rounded to a float: 12 bytes of data.
Token dbl(double v) {
    ByteWriter w;
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    w.u32(static_cast<uint32_t>(bits));
    w.u32(static_cast<uint32_t>(bits >> 32));
    float f = static_cast<float>(v);
    uint32_t fb;
    std::memcpy(&fb, &f, 4);
    w.u32(fb);
    return {code(-1, 23), w.bytes()};
}

Token str(const std::string& s) {
    Token t{code(-1, 3), {}};
    t.text = s;
    t.isString = true;
    return t;
}

// Number 0 must not be used: code(0, 0) is the end token that paramBytes appends.
Token op(int number) { return {code(0, number), {}}; }
Token open() { return {code(-1, -1), {}}; }
Token close() { return {code(0, 22), {}}; }
Token comma() { return {code(0, 20), {}}; }
Token object(int16_t type, int16_t number, int16_t oi) { return {code(type, number), bytesOf({oi, -1})}; }
Token token(int32_t c, std::vector<uint8_t> data) { return {c, std::move(data)}; }

Param objectParam(int16_t oi, int16_t type) { return {1, bytesOf({-1, oi, type})}; }

Param timeParam(int32_t ms) {
    ByteWriter w;
    w.i32(ms);
    w.i32(0);
    return {2, w.bytes()};
}

Param everyParam(int32_t ms) {
    ByteWriter w;
    w.i32(ms);
    w.i32(0);
    return {13, w.bytes()};
}

Param sampleParam(int16_t handle, int16_t flags, int16_t kind) { return {kind, bytesOf({handle, flags})}; }

Param positionParam(int16_t parentOi, int16_t parentType, int16_t x, int16_t y, int16_t kind) {
    ByteWriter w;
    w.i16(parentOi);
    w.u16(0);  // flags
    w.i16(x);
    w.i16(y);
    w.i16(0);   // distance
    w.i16(0);   // angle
    w.i32(-1);  // every direction
    w.i16(parentType);
    w.i16(-1);  // parent's list position, written by assembly
    w.i16(0);   // layer
    return {kind, w.bytes()};
}

// Extends the 22 bytes of a position, which must stay in front, with 4 of its own; shootParam
// appends 10 to the same base.
Param createParam(int16_t createOi, int16_t parentOi, int16_t parentType, int16_t x, int16_t y) {
    Param p = positionParam(parentOi, parentType, x, y, 21);
    ByteWriter w;
    w.raw(p.data);
    w.i16(-1);  // level object, written by assembly
    w.i16(createOi);
    p.data = w.bytes();
    return p;
}

Param shootParam(int16_t createOi, int16_t speed, int16_t parentOi, int16_t parentType, int16_t x, int16_t y) {
    Param p = positionParam(parentOi, parentType, x, y, 16);
    ByteWriter w;
    w.raw(p.data);
    w.i16(-1);  // level object
    w.i16(createOi);
    w.i32(0);
    w.i16(speed);
    p.data = w.bytes();
    return p;
}

Param shortParam(int16_t kind, int16_t v) { return {kind, bytesOf({v})}; }

Param intParam(int16_t kind, int32_t v) {
    ByteWriter w;
    w.i32(v);
    return {kind, w.bytes()};
}

Param expression(std::vector<Token> tokens, int16_t comparison, int16_t kind) {
    Param p{kind, {}};
    p.isExpression = true;
    p.comparison = comparison;
    p.tokens = std::move(tokens);
    return p;
}

Param rawParam(int16_t kind, std::vector<uint8_t> data) { return {kind, std::move(data)}; }

Event condition(int16_t type, int16_t num, int16_t oi, std::vector<Param> params) {
    return Event{type, num, oi, 0, 0, 0, std::move(params)};
}
Event action(int16_t type, int16_t num, int16_t oi, std::vector<Param> params) {
    return Event{type, num, oi, 0, 0, 0, std::move(params)};
}
Event orMarker(bool filtered) { return condition(-1, filtered ? -25 : -24); }
Event blockOpen(int16_t state) { return condition(-1, -10, 0, {rawParam(10, bytesOf({state, 0}))}); }
Event blockClose() { return condition(-1, -11); }

// "ERes" carries the size of all groups together, without the tags and sizes of the "ERev" records
// that follow. Three groups of 68 bytes at two a record give 204, then records of 136 and 68. Cuts
// fall only between groups, and the last end equals the block's size, so nothing is left over.
std::vector<uint8_t> eventChunk(const EventProgram& p, bool unicode) {
    std::vector<size_t> ends;
    std::vector<uint8_t> block = records(p, unicode, nullptr, &ends);
    ByteWriter w(unicode);
    w.raw("ER>>", 4);
    w.i16(p.maxObjects);
    w.i16(p.maxOi);
    w.i16(p.nPlayers);
    for (int16_t n : p.nConditions) w.i16(n);
    w.i16(static_cast<int16_t>(p.qualifiers.size()));
    for (const Qualifier& q : p.qualifiers) {
        w.i16(q.oi);
        w.i16(q.type);
    }
    w.raw("ERes", 4);
    w.i32(static_cast<int32_t>(block.size()));
    size_t from = 0;
    for (size_t end : ends) {
        w.raw("ERev", 4);
        w.i32(static_cast<int32_t>(end - from));
        w.raw(block.data() + from, end - from);
        from = end;
    }
    w.raw("<<ER", 4);
    return w.bytes();
}

// Runs the serialiser only for its offsets. A first group's head lies at 0 and its first event at
// 16.
EventLayout eventLayout(const EventProgram& p, bool unicode) {
    EventLayout l;
    records(p, unicode, &l, nullptr);
    return l;
}

std::vector<uint8_t> eventRecords(const EventProgram& p, bool unicode) { return records(p, unicode, nullptr, nullptr); }

}  // namespace dwzw
