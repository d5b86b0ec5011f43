// Event chunks written from a description and read back by the player's
// loader: every record, parameter and token lands where the writer put it,
// in both string modes.
#include "dwzwriter/Events.h"

#include <gtest/gtest.h>

#include <cstring>

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "services/CFile.h"
#include "services/Strings.h"

namespace dwzwriter_Events_test {

namespace {

using namespace dwzw;

// A copy of a packed record's field (gtest binds references).
template <typename T>
T value(T v) {
    return v;
}

// Builds one program that covers the record shapes the test compares. Positions matter: group 1 is
// patched below by index, and the test later reads the fourth token of group 3's first condition
// as a double. Inserting a group or token earlier means changing those places too.
EventProgram everything() {
    EventProgram p;
    p.maxObjects = 420;
    p.maxOi = 7;
    p.nPlayers = 2;
    // Every slot gets a different value, so a table read one entry off would show. Slot 16 holds
    // 16 + 3 = 19, the number the test looks for.
    for (size_t i = 0; i < p.nConditions.size(); i++) p.nConditions[i] = static_cast<int16_t>(i + 3);
    p.qualifiers = {{static_cast<int16_t>(0x8001), 2}, {static_cast<int16_t>(0x8002), 7}};
    // Kept smaller than the number of groups, so that the five groups do not fit under one
    // record's limit.
    p.groupsPerRecord = 2;
    p.groups = {
        {.conditions = {blockOpen(1)}},
        {.conditions = {condition(2, -14, 0, {objectParam(1, 2)}), orMarker(), condition(-1, -1)},
         .actions = {action(2, 1, 0, {positionParam(1, 2, 5, 6, 9), positionParam(-1, 0, 7, 8, 16)}),
                     action(-5, 0, 3, {createParam(3, -1, 0, 10, 20)})},
         .flags = 0x2100},
        {.conditions = {condition(-4, -3, 0, {timeParam(1500)}), orMarker(true),
                        condition(2, -40, static_cast<int16_t>(0x8001), {everyParam(250)})},
         .actions = {action(-2, 0, 0, {sampleParam(4, 0x8, 6), sampleParam(5, 0x4, 35)}),
                     action(-1, 0, 0, {shortParam(43, 2), intParam(25, 77)})}},
        {.conditions = {condition(-1, -2, 0,
                                  {expression({num(10), op(4), open(), dbl(2.5), op(12), num(3), close()}, 3, 22)})},
         .actions = {action(
             7, 2, 1, {expression({str("Zoë"), op(2), str(""), op(2), object(2, 80, 1), op(6), num(-4)}, 0, 15)})}},
        {.conditions = {blockClose()}},
    };
    // The condition builder takes no flags or identifier, so they are set afterwards. Three
    // different values make a mix-up of the fields visible.
    p.groups[1].conditions[0].flags = 0x20;
    p.groups[1].conditions[0].flags2 = 1;
    p.groups[1].conditions[0].identifier = 42;
    return p;
}

// Maps a running index to the description in the order of the loaded records, conditions first and
// then actions. In group 1, with 3 conditions and 2 actions, index 3 is the first action. The
// index must stay below the sum of both, as nothing here checks it.
const Event& describedEvent(const EventProgram& p, size_t g, size_t e) {
    const Group& group = p.groups[g];
    return e < group.conditions.size() ? group.conditions[e] : group.actions[e - group.conditions.size()];
}

// Decodes a string token in the chunk's own mode, so that both modes can be compared with the same
// UTF-16 text.
std::u16string tokenText(const tagEXP* t, bool unicode) {
    const uint8_t* d = t->expData();
    // The first 6 bytes of a token are its header, and the rest is room for text. The size must be
    // at least 6, since the subtraction is unsigned.
    size_t room = static_cast<size_t>(t->expSize) - 6;
    if (!unicode) return cp1252ToUtf16(d, strnlen(reinterpret_cast<const char*>(d), room));
    std::u16string s;
    // Stops at a zero unit or when fewer than two bytes remain, so a string without a terminator
    // cannot carry the loop past its token.
    for (size_t i = 0; i + 2 <= room && peek16(d + i) != 0; i += 2) s.push_back(static_cast<char16_t>(peek16(d + i)));
    return s;
}

TEST(EventsWriter, RoundTripsThroughTheLoader) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "unicode" : "8-bit");
        const EventProgram p = everything();
        std::vector<uint8_t> chunk = eventChunk(p, unicode);
        // The expected offsets come from the same description and mode as the chunk, because
        // string tokens are encoded differently in each mode.
        const EventLayout layout = eventLayout(p, unicode);
        CRunApp app;
        app.bUnicode = unicode;
        auto file = CFile::initWithBytes(chunk.data(), chunk.size());
        file->setUnicode(unicode);
        // load() is given only a size and finds the bytes through the app, so the file must be
        // attached and its string mode set before the call.
        app.file = file.get();
        CEventProgram ev(&app);
        ASSERT_TRUE(ev.load(chunk.size())) << "load() refused the written chunk";
        EXPECT_EQ(ev.maxObjects, 420);
        EXPECT_EQ(ev.maxOi, 7);
        EXPECT_EQ(ev.nPlayers, 2);
        EXPECT_EQ(ev.nConditions[16], 19);
        ASSERT_EQ(ev.nQualifiers, 2);
        EXPECT_EQ(ev.qualifiers[1].qOi, static_cast<int16_t>(0x8002));
        EXPECT_EQ(ev.qualifiers[1].qType, 7);
        EXPECT_EQ(ev.loadedEvents(), eventRecords(p, unicode));
        ASSERT_EQ(ev.eventsLength, layout.size);
        // The block ends with a zero where the next group's size would be, followed by -1. The
        // zero is what stops the group walk below.
        EXPECT_EQ(peek16(ev.pEvents.data() + layout.size), 0);
        EXPECT_EQ(peek16(ev.pEvents.data() + layout.size + 2), -1);

        size_t gi = 0;
        for (tagEVG* g = ev.firstGroup(); g->evgSize != 0; g = evgNext(g), gi++) {
            SCOPED_TRACE("group " + std::to_string(gi));
            // Stops the test before a walk that runs too far indexes past the described groups.
            ASSERT_LT(gi, p.groups.size());
            const Group& dg = p.groups[gi];
            EXPECT_EQ(ev.offsetOf(g), layout.groups[gi]);
            EXPECT_EQ(g->evgNCond, dg.conditions.size());
            EXPECT_EQ(g->evgNAct, dg.actions.size());
            EXPECT_EQ(value(g->evgFlags), dg.flags);
            tagEVT* e = evgFirstEvt(g);
            // Conditions and actions lie one after the other, so a single pointer walks both.
            for (size_t ei = 0; ei < dg.conditions.size() + dg.actions.size(); ei++, e = evtNext(e)) {
                SCOPED_TRACE("event " + std::to_string(ei));
                const Event& de = describedEvent(p, gi, ei);
                EXPECT_EQ(ev.offsetOf(e), layout.events[gi][ei]);
                EXPECT_EQ(e->evtType(), de.type);
                EXPECT_EQ(e->evtNum(), de.num);
                EXPECT_EQ(value(e->evtOi), de.oi);
                EXPECT_EQ(value(e->evtFlags), de.flags);
                EXPECT_EQ(value(e->evtFlags2), de.flags2);
                if (e->isCondition()) {
                    EXPECT_EQ(value(e->evtIdentifier), de.identifier);
                }
                // A wrong count must end the test here, because the loop below steps through
                // memory by the described parameters.
                ASSERT_EQ(static_cast<size_t>(e->evtNParams), de.params.size());
                eventParam* prm = evtParams(e);
                for (const Param& dp : de.params) {
                    EXPECT_EQ(value(prm->evpCode), dp.kind);
                    if (!dp.isExpression) {
                        // The parameter's size includes its 4-byte header and may exceed the data,
                        // so 2 bytes of data need a size of at least 6.
                        ASSERT_GE(static_cast<size_t>(prm->evpSize), 4 + dp.data.size());
                        EXPECT_EQ(std::memcmp(prm->evpData(), dp.data.data(), dp.data.size()), 0)
                            << "data of kind " << dp.kind;
                    } else {
                        EXPECT_EQ(evpComparison(prm), dp.comparison);
                        tagEXP* t = evpFirstExp(prm);
                        for (const Token& dt : dp.tokens) {
                            EXPECT_EQ(value(t->expCode), dt.code);
                            if (dt.isString) {
                                EXPECT_EQ(tokenText(t, unicode), u16(dt.text));
                            } else {
                                ASSERT_EQ(static_cast<size_t>(t->expSize), 6 + dt.data.size());
                                // An empty vector may return a null data pointer, which memcmp
                                // must not be given even for a length of 0.
                                if (!dt.data.empty()) {
                                    EXPECT_EQ(std::memcmp(t->expData(), dt.data.data(), dt.data.size()), 0);
                                }
                            }
                            t = expNext(t);
                        }
                        EXPECT_EQ(value(t->expCode), 0) << "end token";
                    }
                    prm = evpNext(prm);
                }
                // After the last parameter the pointer must stand exactly at the event's end, so
                // stray bytes or a short size are caught.
                EXPECT_EQ(reinterpret_cast<uint8_t*>(prm), reinterpret_cast<uint8_t*>(e) + e->evtSize);
            }
            // Group sizes are stored negative, so subtracting one moves forward: a size of -100
            // ends 100 bytes further on.
            EXPECT_EQ(reinterpret_cast<uint8_t*>(e), reinterpret_cast<uint8_t*>(g) - g->evgSize);
        }
        // A zero size met too early would end the walk without any failure, so the number of
        // visited groups is checked as well.
        EXPECT_EQ(gi, p.groups.size());
        tagEXP* d = evpFirstExp(evtParams(evgFirstEvt(ev.groupAt(layout.groups[3]))));
        // Three steps pass 10, the operator and the opening parenthesis, and arrive at 2.5. That
        // value is exact in binary, so plain equality is enough.
        d = expNext(expNext(expNext(d)));
        EXPECT_EQ(d->expDouble(), 2.5);
    }
}

}  // namespace

}  // namespace dwzwriter_Events_test
