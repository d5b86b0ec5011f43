// Events of a damaged data file, played: an event that lacks the parameters
// its routine reads, or holds one of another kind, does nothing (and, under
// the sanitizers, reads nothing outside its parameters). Each damaged row
// stands beside the sound event it was made from, which does act.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Routines.h"
#include "runtime/CCounter.h"
#include "runtime/PlayFixture.h"

namespace events_DamagedEvents_test {

namespace {

using namespace dwzw;

// Object info handles of the game's three objects. They are 0 until damagedGame has added the
// objects, so event builders and checks may use them only after that.
struct Ids {
    int16_t crate = 0, dot = 0, counter = 0;
};

// Two crates over each other at (50, 50) and (55, 50), a dot made only by
// the events, a counter at 10; global value 1 is 5, value 2 is 0, string 1
// "keep". The groups under test follow.
Application damagedGame(const std::function<std::vector<Group>(const Ids&)>& groups) {
    Application a;
    a.header.gaCxWin = 200;
    a.header.gaCyWin = 100;
    Ids ids;
    int16_t square = a.addImage(solidImage(10, 10, 0xFF0000FF));
    ids.crate = a.add(Active{.name = "Crate", .images = {square}});
    // The frame places one dot, but notCreatedAtStart keeps it from being made, so dots=0 is the
    // starting state and each dot counted later came from an action.
    ids.dot =
        a.add(Active{.name = "Dot",
                     .images = {square},
                     .oeFlags = oe::movements | oe::animations | oe::values | oe::sprite | oe::notCreatedAtStart});
    // The range 0 to 100 leaves room for the add-to-counter row: 10 + 5 = 15 is not clamped.
    ids.counter =
        a.add(Counter{.name = "Count", .init = 10, .min = 0, .max = 100, .look = {.display = display::hidden}});
    EventProgram p;
    p.nConditions.fill(40);
    // The builder runs only here, after all three handles are known and before the events are
    // encoded. Calling it earlier would write handle 0 into the events.
    p.groups = groups(ids);
    Frame f{.width = 200, .height = 100};
    // The crates' images are 10 wide, so boxes starting at x 50 and 55 share 5 columns. The
    // undamaged overlap and collision rows depend on this.
    f.objects = {{.oi = ids.crate, .x = 50, .y = 50},
                 {.oi = ids.crate, .x = 55, .y = 50},
                 {.oi = ids.dot, .x = 0, .y = 0},
                 {.oi = ids.counter, .x = 150, .y = 20}};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    a.globalValues = {5, 0};
    a.globalStrings = {"keep"};
    return a;
}

// What the events can change, after three loops.
std::string stateAfterThreeLoops(const Application& game, const Ids& ids) {
    PlayedApp played(game);
    // A refused file gives a text that matches no expected state, so a row expecting no change
    // cannot pass merely because nothing was played.
    if (!played.loaded) return "not loaded";
    for (int i = 0; i < 3; i++) played.tick();
    CRunApp& app = played.app;
    // A counter of -1 in the result means that no counter object was found, which differs from its
    // starting value 10.
    int dots = 0, counter = -1;
    app.run->forEachObject([&](CObject* o) {
        if (o->hoOi == ids.dot) dots++;
        if (o->hoOi == ids.counter) counter = static_cast<CCounter*>(o)->cpt_GetValue().getInt();
    });
    // Each UTF-16 unit is narrowed to one char, which is enough for the plain ASCII strings "keep"
    // and "new" used here.
    const std::u16string s = app.getGlobalStringAt(0);
    // The expected strings in the table must match this format exactly. Global values are numbered
    // from 1 in the events and from 0 here, so g1 is index 0.
    return "g1=" + std::to_string(app.getGlobalValueAt(0)->getInt()) +
           " g2=" + std::to_string(app.getGlobalValueAt(1)->getInt()) + " s1=" + std::string(s.begin(), s.end()) +
           " dots=" + std::to_string(dots) + " counter=" + std::to_string(counter);
}

// An event with its parameters replaced.
Event with(Event e, std::vector<Param> params) {
    // The event is a copy, so its type, number and object stay those of the sound event and only
    // the parameters differ. An empty list gives an event with no parameters at all.
    e.params = std::move(params);
    return e;
}
// Data that is not of the kind a routine reads, in a parameter that holds
// enough bytes to be misread as one.
Param notAValue() { return positionParam(-1, 0, 7, 7); }
// Words that look like an object reference to the crates (list position 0,
// their handle, actives) in a zone parameter.
Param looksLikeCrates(const Ids& ids) {
    // Each pair of bytes is one little-endian 16-bit word. Only the low byte of the handle is
    // written, so the words name the crates only while their handle is below 256.
    return dwzw::rawParam(14, {0, 0, static_cast<uint8_t>(ids.crate), 0, 2, 0, 0, 0});
}
// Words that read as an absolute position (40, 50) in a zone parameter.
Param looksLikeAPlace() { return zoneParam(-1, 0, 40, 50); }

// The once condition keeps the action to one of the three loops. Otherwise adding 2 to global
// value 1 would give 5 + 6 = 11 instead of the expected 7, and a create action would make more
// than one dot.
Group onceDo(Event action) { return Group{.conditions = {once()}, .actions = {std::move(action)}}; }
// The action sets instead of adding, so g2 is 1 whether the condition holds in one loop or in all
// three, and stays 0 if it never holds.
Group whenSetSecond(Event condition) {
    return Group{.conditions = {std::move(condition)}, .actions = {setGlobalValue(2, {num(1)})}};
}
// Here the action adds, so g2 counts the passes of the loop named "l".
Group countLoop() { return Group{.conditions = {onLoop("l")}, .actions = {addToGlobalValue(2, {num(1)})}}; }

TEST(DamagedEvents, AnEventWithoutTheParametersItReadsDoesNothing) {
    // The state before any event has acted. Rows expecting it claim that neither the target of the
    // action nor anything else in the summary changed.
    const std::string untouched = "g1=5 g2=0 s1=keep dots=0 counter=10";
    struct Case {
        const char* name;
        // A function and not a finished list, because the handles the events need exist only once
        // the game is being built.
        std::function<std::vector<Group>(const Ids&)> groups;
        std::string expected;
    };
    const Case cases[] = {
        {"set global value", [](const Ids&) { return std::vector{onceDo(setGlobalValue(1, {num(7)}))}; },
         "g1=7 g2=0 s1=keep dots=0 counter=10"},
        {"set global value, no parameters",
         [](const Ids&) { return std::vector{onceDo(with(setGlobalValue(1, {num(7)}), {}))}; }, untouched},
        {"set global value, no value: the value reads 0",
         [](const Ids&) { return std::vector{onceDo(with(setGlobalValue(1, {num(7)}), {globalNumber(1)}))}; },
         "g1=0 g2=0 s1=keep dots=0 counter=10"},
        {"add to global value", [](const Ids&) { return std::vector{onceDo(addToGlobalValue(1, {num(2)}))}; },
         "g1=7 g2=0 s1=keep dots=0 counter=10"},
        {"add to global value, the value of another kind",
         [](const Ids&) {
             // The target is readable and only the value is of another kind. The whole action is
             // dropped: a coordinate misread as the value would move g1 away from 5.
             return std::vector{onceDo(with(addToGlobalValue(1, {}), {globalNumber(1), notAValue()}))};
         },
         untouched},
        {"subtract from global value, no parameters",
         [](const Ids&) { return std::vector{onceDo(with(subFromGlobalValue(1, {num(2)}), {}))}; }, untouched},
        {"subtract from global value, the number of another kind",
         [](const Ids&) {
             // The reverse of the row for adding: the value 2 is sound but the number of the
             // global value is not. Subtracting anyway from global value 1 would show g1=3.
             return std::vector{onceDo(with(subFromGlobalValue(1, {}), {notAValue(), expression({num(2)})}))};
         },
         untouched},
        {"set global string", [](const Ids&) { return std::vector{onceDo(setGlobalString(1, {str("new")}))}; },
         "g1=5 g2=0 s1=new dots=0 counter=10"},
        {"set global string, no parameters",
         [](const Ids&) { return std::vector{onceDo(with(setGlobalString(1, {str("new")}), {}))}; }, untouched},
        {"create", [](const Ids& i) { return std::vector{onceDo(createObject(i.dot, 40, 50))}; },
         "g1=5 g2=0 s1=keep dots=1 counter=10"},
        {"create, no parameters",
         [](const Ids& i) { return std::vector{onceDo(with(createObject(i.dot, 40, 50), {}))}; }, untouched},
        // The same layout as a create parameter, but another kind.
        {"create, a shoot parameter",
         [](const Ids& i) { return std::vector{onceDo(with(createObject(i.dot, 40, 50), {shootParam(i.dot, 10)}))}; },
         untouched},
        {"create by name",
         [](const Ids& i) {
             // The expression names the object info to create, and the position has no parent
             // object (-1), so (40, 50) is a place in the frame.
             return std::vector{onceDo(
                 action(act::createObjectByName, i.dot, {expression({str("Dot")}), positionParam(-1, 0, 40, 50)}))};
         },
         "g1=5 g2=0 s1=keep dots=1 counter=10"},
        {"create by name, the place of another kind",
         [](const Ids& i) {
             // The zone holds the same leading words as the position in the row before, so only
             // the kind of the parameter can tell the routine to refuse it.
             return std::vector{
                 onceDo(action(act::createObjectByName, i.dot, {expression({str("Dot")}), looksLikeAPlace()}))};
         },
         untouched},
        {"start loop",
         [](const Ids&) {
             // Three passes each add 1 to global value 2, so g2 goes from 0 to 3.
             return std::vector{onceDo(startLoop("l", {num(3)})), countLoop()};
         },
         "g1=5 g2=3 s1=keep dots=0 counter=10"},
        {"start loop, no parameters",
         [](const Ids&) {
             // The counting group stays in the program, so a loop started in spite of the missing
             // parameters would show in g2.
             return std::vector{onceDo(with(startLoop("l", {num(3)}), {})), countLoop()};
         },
         untouched},
        {"start loop, the count of another kind",
         [](const Ids&) {
             // The loop name is sound here, so g2=0 shows that an unreadable count gives no pass
             // at all, not even one.
             return std::vector{onceDo(with(startLoop("l", {}), {loopName("l"), notAValue()})), countLoop()};
         },
         untouched},
        {"add to counter", [](const Ids& i) { return std::vector{onceDo(addToCounter(i.counter, {num(5)}))}; },
         "g1=5 g2=0 s1=keep dots=0 counter=15"},
        {"add to counter, no parameters",
         [](const Ids& i) { return std::vector{onceDo(with(addToCounter(i.counter, {num(5)}), {}))}; }, untouched},
        {"add to counter, the value of another kind",
         [](const Ids& i) { return std::vector{onceDo(with(addToCounter(i.counter, {}), {notAValue()}))}; }, untouched},
        {"crates overlap crates", [](const Ids& i) { return std::vector{whenSetSecond(overlaps(i.crate, i.crate))}; },
         "g1=5 g2=1 s1=keep dots=0 counter=10"},
        {"crates overlap, no parameters",
         [](const Ids& i) { return std::vector{whenSetSecond(with(overlaps(i.crate, i.crate), {}))}; }, untouched},
        {"crates overlap, an object reference of another kind",
         [](const Ids& i) {
             // If the kind were ignored, these words would name the crates and the overlap would
             // hold as in the undamaged row, giving g2=1.
             return std::vector{whenSetSecond(with(overlaps(i.crate, i.crate), {looksLikeCrates(i)}))};
         },
         untouched},
        {"crates collide with crates",
         [](const Ids& i) { return std::vector{whenSetSecond(collidesWith(i.crate, i.crate))}; },
         "g1=5 g2=1 s1=keep dots=0 counter=10"},
        {"crates collide, an object reference of another kind",
         [](const Ids& i) {
             // The same disguised reference given to the collision condition, which would
             // otherwise set g2 to 1.
             return std::vector{whenSetSecond(with(collidesWith(i.crate, i.crate), {looksLikeCrates(i)}))};
         },
         untouched},
        {"two crates in the zone",
         [](const Ids& i) {
             // Both crates lie within the zone from (0, 0) to (200, 100), so the count is 2 and
             // the comparison with 2 holds.
             return std::vector{
                 whenSetSecond(objectsInZoneAre(i.crate, zoneParam(0, 0, 200, 100), cmp::equal, {num(2)}))};
         },
         "g1=5 g2=1 s1=keep dots=0 counter=10"},
        {"crates in the zone, no parameters",
         [](const Ids& i) {
             // Neither the zone nor the number to compare with is present, so the condition must
             // answer false before it counts anything.
             return std::vector{
                 whenSetSecond(with(objectsInZoneAre(i.crate, zoneParam(0, 0, 200, 100), cmp::equal, {num(2)}), {}))};
         },
         untouched},
        // A constant read from a stream that holds none.
        {"global 1 equals the constant of an empty stream",
         [](const Ids&) {
             // Short 0 names global value 1, which is 5. The group could fire only if the empty
             // expression yielded a 5.
             return std::vector{
                 whenSetSecond(polledCondition(cnd::globalEqualsInt, 0, {shortParam(50, 0), expression({}, 0, 15)}))};
         },
         untouched},
        {"global 1 equals the constant 5",
         [](const Ids&) {
             // The same condition with its constant present: 5 equals 5, so the group fires and g2
             // becomes 1.
             return std::vector{whenSetSecond(
                 polledCondition(cnd::globalEqualsInt, 0, {shortParam(50, 0), expression({num(5)}, 0, 15)}))};
         },
         "g1=5 g2=1 s1=keep dots=0 counter=10"},
    };
    for (const Case& c : cases) {
        Ids ids;
        // The builder copies the handles out while damagedGame runs, since the check needs the
        // same ones to recognise the dots and the counter.
        const Application game = damagedGame([&](const Ids& i) {
            ids = i;
            return c.groups(i);
        });
        // Comparing the whole state also catches an action that leaves its own target alone but
        // changes something else.
        EXPECT_EQ(stateAfterThreeLoops(game, ids), c.expected) << c.name;
    }
}

}  // namespace

}  // namespace events_DamagedEvents_test
