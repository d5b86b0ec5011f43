/*
 * Builds event chunks byte by byte or with the dwzw writer and checks how CEventProgram loads,
 * refuses, replaces and assembles them, then how it drains its queue of pushed events. In the load
 * tests a list of Record entries is joined into one chunk and given to Loaded, which opens the
 * bytes as a file and loads at once, so a test can read ok and the program's fields straight away.
 * The assembly test plays a small application for one tick instead, and the queue test subclasses
 * the program to log what is raised.
 */
#include "events/CEventProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/ByteWriter.h"
#include "dwzwriter/Routines.h"
#include "graphics/CSprite.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/PlayFixture.h"
#include "services/CFile.h"

namespace events_CEventProgram_test {

namespace {

// The records of one group holding one action without parameters: 30 bytes.
std::vector<uint8_t> thirtyBytes() {
    dwzw::EventProgram p;
    p.groups = {{.actions = {dwzw::action(dwzw::act::nothing)}}};
    return dwzw::eventRecords(p, false);
}

struct Record {
    std::string tag;
    std::vector<uint8_t> data;
};

// The qualifiers are a flat list of qOi, qType pairs, so the count written is half the list size:
// four values give a count of 2. Each of the 17 condition counts equals its own index, which lets
// a test tell from nConditions[16] == 16 that the last one was read from the right place.
std::vector<uint8_t> header(int16_t maxObjects, std::vector<int16_t> qualifiers = {}) {
    dwzw::ByteWriter w;
    w.i16(maxObjects);
    w.i16(2);  // maxOi
    w.i16(3);  // players
    for (int i = 0; i < 17; i++) w.i16(static_cast<int16_t>(i));
    w.i16(static_cast<int16_t>(qualifiers.size() / 2));
    for (int16_t q : qualifiers) w.i16(q);
    return w.bytes();
}

std::vector<uint8_t> i32(int32_t v) {
    dwzw::ByteWriter w;
    w.i32(v);
    return w.bytes();
}

// The size in front does not count its own four bytes: 30 bytes of records become 34, starting
// with the number 30.
std::vector<uint8_t> sized(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out = i32(static_cast<int32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Tags and data are joined with nothing between them and no length is added, so a record that
// needs one must bring it in its data, as sized() does for ERev.
std::vector<uint8_t> chunk(const std::vector<Record>& records) {
    std::vector<uint8_t> out;
    for (const Record& r : records) {
        out.insert(out.end(), r.tag.begin(), r.tag.end());
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    return out;
}

// Members are destroyed in reverse order, so events goes before the app it points to, and the
// bytes outlive the file opened on them. app.file is only a borrowed pointer; the unique_ptr keeps
// the ownership.
struct Loaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> file;
    CRunApp app;
    CEventProgram events{&app};
    bool ok = false;
    // chunkSize: where the chunk ends in the bytes (all of them by default).
    explicit Loaded(std::vector<uint8_t> b, size_t chunkSize = SIZE_MAX) : bytes(std::move(b)) {
        file = CFile::initWithBytes(bytes.data(), bytes.size());
        app.file = file.get();
        // The file stays open at the place where this load stopped, so a test can call events.load
        // again for a chunk that follows in the same bytes. The argument is then still an end
        // counted from the start of the bytes, not the length of the second chunk.
        ok = events.load(chunkSize == SIZE_MAX ? bytes.size() : chunkSize);
    }
};

TEST(CEventProgramLoad, HeaderFloorsTheObjectTable) {
    // Pairs of the value written and the value expected: 0, 100 and the negative -5 are raised to
    // 300, while 300 and 301 stay as they are.
    const std::pair<int16_t, int16_t> cases[] = {{0, 300}, {100, 300}, {300, 300}, {301, 301}, {-5, 300}};
    for (auto [in, out] : cases) {
        Loaded l(chunk({{"ER>>", header(in)}, {"ERes", i32(0)}, {"<<ER", {}}}));
        ASSERT_TRUE(l.ok) << "maxObjects " << in;
        EXPECT_EQ(l.events.maxObjects, out) << "maxObjects " << in;
    }
    Loaded l(chunk({{"ER>>", header(400, {int16_t(0x8001), 2, int16_t(0x8005), 7})}, {"<<ER", {}}}));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.events.maxOi, 2);
    EXPECT_EQ(l.events.nPlayers, 3);
    EXPECT_EQ(l.events.nConditions[16], 16);
    // Index 1 has to be the second pair, 0x8005 with 7; a reader that took the four values as four
    // entries would fail on the size first.
    ASSERT_EQ(l.events.qualifiers.size(), 2u);
    EXPECT_EQ(l.events.qualifiers[1].qOi, int16_t(0x8005));
    EXPECT_EQ(l.events.qualifiers[1].qType, 7);
    Loaded none(chunk({{"ER>>", header(400)}, {"<<ER", {}}}));
    EXPECT_TRUE(none.events.qualifiers.empty());
}

TEST(CEventProgramLoad, AppendsRecordsAndEndsTheBlock) {
    std::vector<uint8_t> rec = thirtyBytes();
    ASSERT_EQ(rec.size(), 30u);
    // The cut after 10 bytes falls inside the group's header, so neither half can be read as a
    // group alone. The program must join the records before it walks them.
    std::vector<uint8_t> first(rec.begin(), rec.begin() + 10), second(rec.begin() + 10, rec.end());
    struct Case {
        const char* what;
        std::vector<Record> records;
    };
    // An unknown tag carries no data here, so the loader has to go on with the very next four
    // bytes. In the last case ERes announces 4 bytes and 30 arrive: the announced size does not
    // limit what is kept.
    const Case cases[] = {
        {"two records", {{"ER>>", header(300)}, {"ERes", i32(30)}, {"ERev", sized(first)}, {"ERev", sized(second)}}},
        {"unknown tags between",
         {{"ER>>", header(300)},
          {"ERxx", {}},
          {"ERes", i32(30)},
          {"ERev", sized(first)},
          {"ABCD", {}},
          {"ERev", sized(second)}}},
        {"more than announced", {{"ER>>", header(300)}, {"ERes", i32(4)}, {"ERev", sized(rec)}}},
    };
    for (const Case& c : cases) {
        std::vector<Record> records = c.records;
        records.push_back({"<<ER", {}});
        Loaded l(chunk(records));
        ASSERT_TRUE(l.ok) << c.what;
        EXPECT_EQ(l.events.loadedEvents(), rec) << c.what;
        // The block ends with a 0 at offset 30 and a -1 at offset 32, two bytes each, so 34 bytes
        // must exist before the peeks below may read them. loadedEvents() leaves this end out, as
        // it equals the 30 bytes alone.
        ASSERT_GE(l.events.pEvents.size(), 34u) << c.what;
        EXPECT_EQ(peek16(l.events.pEvents.data() + 30), 0) << c.what;
        EXPECT_EQ(peek16(l.events.pEvents.data() + 32), -1) << c.what;
    }
}

TEST(CEventProgramLoad, RefusesWhatDoesNotFitTheChunk) {
    std::vector<uint8_t> rec = thirtyBytes();
    std::vector<uint8_t> longGroup = rec;
    // A group's size is stored as a negative number: -40 claims 40 bytes where the record holds
    // 30.
    poke16(longGroup.data(), -40);  // the group runs past the records
    std::vector<uint8_t> shortEvent = rec;
    // Offset 16 holds the size of the first event, right behind the group's header.
    poke16(shortEvent.data() + 16, 4);  // smaller than an action
    dwzw::EventProgram open;
    open.groups = {{.conditions = {dwzw::condition(dwzw::cnd::always, 0, {dwzw::expression({dwzw::str("abc")})})}}};
    std::vector<uint8_t> unterminated = dwzw::eventRecords(open, false);
    std::fill(unterminated.end() - 12, unterminated.end() - 6, 'x');  // over the text and its end
    // Constant tokens too short for the value their routine reads.
    auto tokenOf = [](int32_t code, std::vector<uint8_t> data) {
        dwzw::EventProgram p;
        p.groups = {
            {.conditions = {dwzw::condition(dwzw::cnd::always, 0, {dwzw::expression({dwzw::token(code, data)})})}}};
        return dwzw::eventRecords(p, false);
    };
    const std::vector<uint8_t> shortInt = tokenOf(dwzw::code(dwzw::expr::intConstant), {1, 2});
    const std::vector<uint8_t> shortDouble = tokenOf(dwzw::code(dwzw::expr::doubleConstant), {0, 0, 0, 0});
    const std::vector<uint8_t> shortNamedGlobal = tokenOf(dwzw::code(dwzw::expr::globalValueNamed), {0, 0, 0, 0});
    struct Case {
        const char* what;
        std::vector<Record> records;
        size_t chunkSize;
    };
    // The two explicit chunk ends follow from the layout: ERes takes 8 bytes, the ERev tag and
    // size 8 more, the records 30 and the end tag 4, 50 in all. An end of 20 therefore cuts into
    // the records, and 46 leaves out just the end tag. Most cases have no header, which is
    // allowed, so the refusal comes from the fault named.
    const std::vector<Case> cases = {
        {"no end tag", {{"ER>>", header(300)}, {"ERes", i32(0)}}, SIZE_MAX},
        {"truncated header", {{"ER>>", {1, 0, 2}}}, SIZE_MAX},
        {"size beyond the chunk", {{"ERes", i32(1000)}, {"<<ER", {}}}, SIZE_MAX},
        {"negative size", {{"ERes", i32(-1)}, {"<<ER", {}}}, SIZE_MAX},
        {"records beyond the chunk", {{"ERes", i32(30)}, {"ERev", sized(rec)}, {"<<ER", {}}}, 20},
        {"end tag after the chunk", {{"ERes", i32(30)}, {"ERev", sized(rec)}, {"<<ER", {}}}, 46},
        {"group past the records", {{"ERes", i32(30)}, {"ERev", sized(longGroup)}, {"<<ER", {}}}, SIZE_MAX},
        {"event smaller than its header", {{"ERes", i32(30)}, {"ERev", sized(shortEvent)}, {"<<ER", {}}}, SIZE_MAX},
        {"string without its end", {{"ERev", sized(unterminated)}, {"<<ER", {}}}, SIZE_MAX},
        {"int constant of 2 bytes", {{"ERev", sized(shortInt)}, {"<<ER", {}}}, SIZE_MAX},
        {"double constant of 4 bytes", {{"ERev", sized(shortDouble)}, {"<<ER", {}}}, SIZE_MAX},
        {"named global without its index", {{"ERev", sized(shortNamedGlobal)}, {"<<ER", {}}}, SIZE_MAX},
    };
    for (const Case& c : cases) {
        Loaded l(chunk(c.records), c.chunkSize);
        EXPECT_FALSE(l.ok) << c.what;
        // A refused load must leave no half-read records behind, even when the fault is found
        // after they were copied in.
        EXPECT_TRUE(l.events.pEvents.empty()) << c.what;
    }
    // The counterpart of the two cut cases: with the end at 50 the same bytes load, so it was the
    // end that made them fail.
    Loaded fits(chunk({{"ERes", i32(30)}, {"ERev", sized(rec)}, {"<<ER", {}}}), 50);
    EXPECT_TRUE(fits.ok) << "the same records inside the chunk";
    // Six bytes are enough for both codes, so the refusals above depend on the token's length and
    // not on its code. The double constant is not in this loop, as its value alone takes eight
    // bytes.
    for (int32_t code : {dwzw::code(dwzw::expr::intConstant), dwzw::code(dwzw::expr::globalValueNamed)}) {
        Loaded whole(chunk({{"ERev", sized(tokenOf(code, {1, 0, 0, 0, 2, 0}))}, {"<<ER", {}}}));
        EXPECT_TRUE(whole.ok) << "a token of code " << std::hex << code << " holding its value";
    }
}

// A frame whose event chunk has no header gets the default object table,
// not the size of the frame loaded before it.
TEST(CEventProgramLoad, AChunkWithoutHeaderHasTheDefaultObjectTable) {
    std::vector<uint8_t> first = chunk({{"ER>>", header(800)}, {"ERes", i32(0)}, {"<<ER", {}}});
    std::vector<uint8_t> second = chunk({{"ERes", i32(30)}, {"ERev", sized(thirtyBytes())}, {"<<ER", {}}});
    std::vector<uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    Loaded l(both, first.size());
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.events.maxObjects, 800);
    // Reading goes on behind the first chunk. Without an ER>> record nothing sets maxObjects, so
    // the load itself must put it back to 500, which is not the floor of 300 applied to a header's
    // value.
    ASSERT_TRUE(l.events.load(both.size()));
    EXPECT_EQ(l.events.maxObjects, 500);
}

TEST(CEventProgramLoad, ASecondLoadReplacesTheFirst) {
    dwzw::EventProgram p;
    p.groups = {{.conditions = {dwzw::condition(dwzw::cnd::always, 0, {dwzw::expression({dwzw::str("one")})})}}};
    std::vector<uint8_t> a = dwzw::eventChunk(p, false);
    std::vector<uint8_t> b =
        chunk({{"ER>>", header(300)}, {"ERes", i32(30)}, {"ERev", sized(thirtyBytes())}, {"<<ER", {}}});
    std::vector<uint8_t> both = a;
    both.insert(both.end(), b.begin(), b.end());
    Loaded l(both, a.size());
    ASSERT_TRUE(l.ok);
    // Assembling fills the string table and sets bReady. Without this call the checks after the
    // second load would pass without having had anything to reset.
    l.events.assemblePrograms();
    ASSERT_NE(l.events.allocatedStrings, nullptr);
    EXPECT_EQ(l.events.allocatedStrings->size(), 1u);
    EXPECT_TRUE(l.events.bReady);
    ASSERT_TRUE(l.events.load(both.size()));
    EXPECT_EQ(l.events.allocatedStrings, nullptr);
    EXPECT_FALSE(l.events.bReady);
    EXPECT_TRUE(l.events.listPointers.empty());
    EXPECT_EQ(l.events.loadedEvents(), thirtyBytes());
}

// Only the objects that a collision or a mouse condition names keep their
// sprites collidable once the events are assembled.
TEST(CEventProgramAssembly, SpritesOfObjectsNoConditionNamesStopColliding) {
    using namespace dwzw;
    Application a;
    int16_t square = a.addImage(solidImage(10, 10, 0xFF0000FF));
    int16_t ball = a.add(Active{.name = "Ball", .images = {square}});
    int16_t hoop = a.add(Active{.name = "Hoop", .images = {square}});
    int16_t crate = a.add(Active{.name = "Crate", .images = {square}});
    EventProgram p;
    p.nConditions.fill(40);
    // Ball and hoop are named by a collision between objects and so stay collidable. Crate is
    // named by a backdrop condition only, which does not count for this.
    p.groups.push_back({.conditions = {collidesWith(ball, hoop)}, .actions = {}});
    p.groups.push_back({.conditions = {collidesWithBackdrop(crate)}, .actions = {}});
    Frame f{.width = 100, .height = 100};
    f.objects = {{.oi = ball, .x = 10, .y = 10}, {.oi = hoop, .x = 30, .y = 10}, {.oi = crate, .x = 50, .y = 10}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    PlayedApp played(a);
    ASSERT_TRUE(played.loaded);
    played.tick();
    struct Case {
        int number;
        const char* name;
        bool collidable;
    } cases[] = {{0, "ball", true}, {1, "hoop", true}, {2, "crate (background only)", false}};
    // The number is the object's place in f.objects, so the two lists must keep the same order.
    for (const auto& c : cases) {
        CObject* o = played.app.run->objectAt(c.number);
        ASSERT_TRUE(o != nullptr && o->roc && o->roc->rcSprite != nullptr) << c.name << " has a sprite";
        EXPECT_EQ((o->roc->rcSprite->getSpriteFlags() & SF_COLLIDABLE) != 0, c.collidable)
            << c.name << ": sprite flags " << o->roc->rcSprite->getSpriteFlags();
    }
}

// Logs the events raised from the queue and answers some of them by
// pushing more, as actions and objects do while the queue drains.
struct PushLog : CEventProgram {
    struct Push {
        int kind;
        int32_t code;
    };
    PushLog() : CEventProgram(nullptr) {}
    std::string log;
    std::vector<std::pair<int32_t, std::vector<Push>>> reactions;
    CObject object;
    // The drain sets rhCurParam and rhCurOi before it calls a handler, so code 1 is logged as
    // "g1/10/101 ". The reactions then push into the queue that is being drained at that moment.
    void raised(char kind, int32_t code) {
        log += kind + std::to_string(code) + "/" + std::to_string(rhCurParam) + "/" + std::to_string(rhCurOi) + " ";
        for (auto& [on, pushes] : reactions)
            if (on == code)
                for (const Push& p : pushes) push(p);
    }
    // The parameter and the object number are derived from the code, so an entry mixed up with
    // another shows in the log. Kind 1 also passes the address of object, which handle_Event
    // compares: a wrong pointer is logged as '?'.
    void push(const Push& p) {
        push_Event(p.kind, p.code, p.code * 10, p.kind == 1 ? &object : nullptr, int16_t(p.code + 100));
    }
    void handle_GlobalEvents(int32_t code) override { raised('g', code); }
    bool handle_Event(CObject* o, int32_t code) override {
        raised(o == &object ? 'o' : '?', code);
        return true;
    }
};

TEST(PushedEvents, EventsPushedWhileTheQueueDrainsRunInTheSameDrain) {
    using Push = PushLog::Push;
    struct Case {
        const char* name;
        std::vector<Push> queued;
        std::vector<std::pair<int32_t, std::vector<Push>>> reactions;
        const char* expected;
    };
    // In the second case global event 1 pushes object event 2, which pushes global event 3, and
    // one drain raises all three. In the third, 3 is pushed while 1 runs but still waits behind 2,
    // which was queued earlier. The fourth adds eight entries from a single handler.
    const Case cases[] = {
        {"in order, with their parameters", {{0, 1}, {1, 2}}, {}, "g1/10/101 o2/20/102 "},
        {"pushed while draining", {{0, 1}}, {{1, {{1, 2}}}, {2, {{0, 3}}}}, "g1/10/101 o2/20/102 g3/30/103 "},
        {"after those already queued", {{0, 1}, {0, 2}}, {{1, {{0, 3}}}}, "g1/10/101 g2/20/102 g3/30/103 "},
        {"many at once",
         {{0, 1}},
         {{1, {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}}}},
         "g1/10/101 g2/20/102 g3/30/103 g4/40/104 g5/50/105 g6/60/106 g7/70/107 g8/80/108 g9/90/109 "},
        {"code 0 and unknown kinds raise nothing", {{0, 0}, {2, 5}, {1, 0}, {0, 4}}, {}, "g4/40/104 "},
    };
    for (const Case& c : cases) {
        PushLog ev;
        ev.reactions = c.reactions;
        for (const Push& p : c.queued) ev.push(p);
        ev.handle_PushedEvents();
        EXPECT_EQ(ev.log, c.expected) << c.name;
        EXPECT_EQ(ev.rh2PushedEvents, nullptr) << c.name << ": the queue is emptied";
        // The reactions are still in place, so an event left in the queue would show up in the log
        // again.
        ev.log.clear();
        ev.handle_PushedEvents();
        EXPECT_EQ(ev.log, "") << c.name << ": nothing is raised twice";
    }
}

}  // namespace

}  // namespace events_CEventProgram_test
