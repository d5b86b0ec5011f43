// The common conditions on collisions, the play area, the window, zones and
// counts, on small played frames: either played loop after loop with actions
// that count in global values, or called through the routine tables between
// loops.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dwzwriter/Objects.h"
#include "dwzwriter/Routines.h"
#include "events/CRoutines.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRMvt.h"
#include "runtime/PlayFixture.h"

namespace events_CollisionConditions_test {

namespace {

using namespace dwzw;

// Object infos of every scene: a hero with an eight-direction movement
// (tested for collisions in every loop), rocks and gems standing still, and
// a wall backdrop at (200, 0) of 40 x 40 that is an obstacle. The hero and
// the rocks belong to qualifier 0, the rocks and the gems to qualifier 1.
struct Ois {
    int16_t hero, rock, gem, wall;
};
constexpr int16_t kQualifier = static_cast<int16_t>(0x8000);
constexpr int16_t kSecondQualifier = static_cast<int16_t>(0x8001);

struct Placed {
    char kind;  // 'h' hero, 'r' rock, 'g' gem
    int x, y;
};

// Adds 1 to global value n.
Event count(int n) { return addToGlobalValue(n + 1, {num(1)}); }
Event withId(Event e, int16_t id) {
    e.identifier = id;
    return e;
}
Event negated(Event e) {
    e.flags2 |= 1;
    return e;
}
Param zone(int16_t l, int16_t t, int16_t r, int16_t b) {
    auto le = [](int16_t v) { return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
    std::vector<uint8_t> d;
    for (int16_t v : {l, t, r, b}) {
        auto bytes = le(v);
        d.insert(d.end(), bytes.begin(), bytes.end());
    }
    return rawParam(3, d);
}

struct Scene {
    EventLayout layout;
    std::unique_ptr<PlayedApp> p;
    Ois ois{};

    Scene(const std::function<std::vector<Group>(const Ois&)>& groups, const std::vector<Placed>& objects) {
        Application a;
        a.header.gaCxWin = 320;
        a.header.gaCyWin = 240;
        int16_t square = a.addImage(solidImage(10, 10, 0xFF0000FF));
        int16_t wallImage = a.addImage(solidImage(40, 40, 0x0000FFFF));
        ois.wall = a.add(Backdrop{.name = "Wall", .image = wallImage, .obstacle = 1});
        ObjectInfo hero = objectInfo(Active{.name = "Hero", .images = {square}, .movements = {EightDirections{}}});
        ObjectInfo rock = objectInfo(Active{.name = "Rock", .images = {square}});
        ObjectInfo gem = objectInfo(Active{.name = "Gem", .images = {square}});
        hero.common->qualifiers[0] = 0;
        rock.common->qualifiers[0] = 0;
        rock.common->qualifiers[1] = 1;
        gem.common->qualifiers[0] = 1;
        ois.hero = a.add(hero);
        ois.rock = a.add(rock);
        ois.gem = a.add(gem);
        EventProgram prog;
        prog.nConditions.fill(40);
        prog.qualifiers = {{.oi = kQualifier, .type = 2}, {.oi = kSecondQualifier, .type = 2}};
        prog.groups = groups(ois);
        Frame f{.width = 320, .height = 240, .name = "Scene", .layers = {Layer{.nBkdLOs = 1}}};
        f.objects = {{.oi = ois.wall, .x = 200, .y = 0}};
        for (const Placed& o : objects) {
            int16_t oi = o.kind == 'h' ? ois.hero : o.kind == 'r' ? ois.rock : ois.gem;
            f.objects.push_back({.oi = oi, .x = static_cast<int16_t>(o.x), .y = static_cast<int16_t>(o.y)});
        }
        f.events = eventChunk(prog, a.unicode);
        layout = eventLayout(prog, a.unicode);
        a.frames.push_back(f);
        a.globalValues = {0, 0, 0, 0};
        p = std::make_unique<PlayedApp>(a);
        if (p->loaded) p->tick();
    }
    bool ready() const { return p->loaded && p->app.run != nullptr && p->app.run->rhEvtProg != nullptr; }
    CRun* run() { return p->app.run.get(); }
    CEventProgram* ev() { return run()->rhEvtProg; }
    int global(int n) { return p->app.getGlobalValueAt(n)->getInt(); }
    // The k-th object of an object info, in slot order.
    CObject* nth(int16_t oi, int k) {
        CObject* found = nullptr;
        run()->forEachObject([&](CObject* o) {
            if (o->hoOi == oi && k-- == 0 && found == nullptr) found = o;
        });
        return found;
    }
    int oilIndex(int16_t oi) {
        for (size_t i = 0; i < run()->rhOiList.size(); i++)
            if (run()->rhOiList[i] && run()->rhOiList[i]->oilOi == oi) return static_cast<int>(i);
        return -1;
    }
    // The selection of an object info in the event being evaluated, as
    // positions in slot order of its objects ("all" when untouched, "absent"
    // for an object info the frame does not hold).
    std::string selected(int16_t oi) {
        int index = oilIndex(oi);
        if (index < 0) return "absent";
        CObjInfo* oil = run()->rhOiList[static_cast<size_t>(index)].get();
        if (oil->oilEventCount != ev()->rh2EventCount) return "all";
        std::vector<bool> in;
        for (int n = oil->oilListSelected; n >= 0; n = run()->objectAt(n)->hoNextSelected) {
            for (int k = 0;; k++) {
                CObject* o = nth(oi, k);
                if (o == nullptr) break;
                if (in.size() <= static_cast<size_t>(k)) in.resize(static_cast<size_t>(k) + 1);
                if (o->hoNumber == n) in[static_cast<size_t>(k)] = true;
            }
        }
        std::string out;
        for (size_t k = 0; k < in.size(); k++)
            if (in[k]) out += std::to_string(k) + " ";
        return out;
    }
    tagEVT* event(size_t g, size_t e = 0) { return ev()->eventAt(layout.events[g][e]); }
    // A new event with group g as the one being evaluated.
    void startEvent(size_t g) {
        ev()->rh2EventCount++;
        ev()->rh4ConditionsFalse = false;
        ev()->rh3DoStop = false;
        ev()->rhEventGroup = ev()->groupAt(layout.groups[g]);
    }
    bool polled(size_t g, size_t e = 0) {
        startEvent(g);
        return callCondition(event(g, e), run());
    }
    bool raised(size_t g, CObject* raiser) {
        startEvent(g);
        return callTriggeredCondition(event(g), run(), raiser);
    }
};

Group when(Event c, std::vector<Event> actions = {count(0)}) {
    return Group{.conditions = {std::move(c)}, .actions = std::move(actions)};
}

TEST(CollisionConditions, LastingContactIsReportedOnceAndAgainAfterAGap) {
    // Two conditions on the same pair with different identifiers.
    Scene s(
        [](const Ois& o) {
            return std::vector<Group>{
                when(withId(collidesWith(o.hero, o.rock), 1), {count(0)}),
                when(withId(collidesWith(o.hero, o.rock), 2), {count(1)}),
            };
        },
        {{'h', 100, 100}, {'r', 105, 100}});
    ASSERT_TRUE(s.ready());
    CObject* rock = s.nth(s.ois.rock, 0);
    ASSERT_NE(rock, nullptr);
    // Let the first contact through, whichever loop it falls in.
    for (int i = 0; i < 3 && s.global(0) == 0; i++) s.p->tick();
    ASSERT_EQ(s.global(0), 1) << "the first contact is reported";
    struct Step {
        int rockX;
        int expected;
    } steps[] = {{105, 1}, {105, 1}, {105, 1}, {105, 1}, {105, 1},
                 {105, 1}, {105, 1}, {105, 1}, {105, 1}, {250, 1},  // apart for one loop
                 {105, 2},                                          // together again: new
                 {105, 2}, {105, 2}};
    int loop = 0;
    for (const Step& st : steps) {
        rock->hoX = st.rockX;
        s.p->tick();
        loop++;
        EXPECT_EQ(s.global(0), st.expected) << "identifier 1 after loop " << loop << " with the rock at " << st.rockX;
        EXPECT_EQ(s.global(1), st.expected) << "identifier 2 after loop " << loop << ": its own key";
    }
}

TEST(CollisionConditions, LastingContactInAStopGroupKeepsAnswering) {
    // The objects stand apart: only the direct calls below record contacts.
    struct Case {
        const char* name;
        bool stopGroup;
        bool second;
        bool doStop;
    } cases[] = {
        {"without a stop action", false, false, false},
        {"with a stop action", true, true, true},
    };
    for (const Case& c : cases) {
        Scene s(
            [&](const Ois& o) {
                std::vector<Event> actions = {count(0)};
                if (c.stopGroup) actions.push_back(stop(o.hero));
                return std::vector<Group>{
                    when(withId(collidesWith(o.hero, o.rock), 7), actions),
                    when(withId(condition(cnd::enteredPlayArea, o.hero, {shortParam(3, 1)}), 8), actions),
                    when(withId(collidesWithBackdrop(o.hero), 9), actions),
                };
            },
            {{'h', 20, 20}, {'r', 100, 100}});
        ASSERT_TRUE(s.ready()) << c.name;
        CObject* hero = s.nth(s.ois.hero, 0);
        CObject* rock = s.nth(s.ois.rock, 0);
        s.ev()->rh1stObjectNumber = rock->hoNumber;
        s.ev()->rhCurParam = 1;
        for (size_t g = 0; g < 3; g++) {
            EXPECT_TRUE(s.raised(g, hero)) << c.name << ": group " << g << " first contact";
            EXPECT_EQ(s.selected(s.ois.hero), "0 ") << c.name << ": group " << g << " selects the raiser";
            EXPECT_FALSE(s.ev()->rh3DoStop) << c.name << ": group " << g;
            EXPECT_EQ(s.raised(g, hero), c.second) << c.name << ": group " << g << " same contact again";
            EXPECT_EQ(s.ev()->rh3DoStop, c.doStop) << c.name << ": group " << g;
            if (g == 0)
                EXPECT_EQ(s.selected(s.ois.rock), c.stopGroup ? "0 " : "all")
                    << c.name << ": a lasting object collision goes on to select the pair";
            else
                EXPECT_EQ(s.selected(s.ois.hero), "all")
                    << c.name << ": group " << g << " a lasting contact does not select the raiser";
        }
    }
}

TEST(CollisionConditions, ObjectCollisionHandsTheCollisionCounterOn) {
    Scene s([](const Ois& o) { return std::vector<Group>{when(collidesWith(o.hero, o.rock))}; },
            {{'h', 20, 20}, {'r', 100, 100}});
    ASSERT_TRUE(s.ready());
    CObject* hero = s.nth(s.ois.hero, 0);
    CObject* rock = s.nth(s.ois.rock, 0);
    ASSERT_TRUE(hero->rom && hero->rom->rmMovement && rock->rom && rock->rom->rmMovement);
    const int16_t c = s.run()->rh3CollisionCount;
    const auto before = static_cast<int16_t>(c - 1), older = static_cast<int16_t>(c - 2);
    struct Case {
        int16_t hero, rock, heroAfter, rockAfter;
    } cases[] = {
        {before, c, c, c},
        {c, before, c, c},
        {before, older, before, older},
    };
    for (const Case& k : cases) {
        hero->hoBaseNoRepeat.reset();
        rock->hoBaseNoRepeat.reset();
        hero->rom->movement().rmCollisionCount = k.hero;
        rock->rom->movement().rmCollisionCount = k.rock;
        s.ev()->rh1stObjectNumber = rock->hoNumber;
        ASSERT_TRUE(s.raised(0, hero));
        EXPECT_EQ(hero->rom->movement().rmCollisionCount, k.heroAfter)
            << "hero " << k.hero << ", rock " << k.rock << ", collision count " << c;
        EXPECT_EQ(rock->rom->movement().rmCollisionCount, k.rockAfter)
            << "hero " << k.hero << ", rock " << k.rock << ", collision count " << c;
    }
}

TEST(CollisionConditions, NoRepeatListsRotateOncePerLoop) {
    Scene s([](const Ois& o) { return std::vector<Group>{when(withId(collidesWithBackdrop(o.hero), 4))}; },
            {{'h', 20, 20}});
    ASSERT_TRUE(s.ready());
    CObject* hero = s.nth(s.ois.hero, 0);
    EXPECT_TRUE(s.raised(0, hero)) << "new";
    EXPECT_FALSE(s.raised(0, hero)) << "same loop";
    s.p->tick();
    EXPECT_FALSE(s.raised(0, hero)) << "the next loop still remembers the previous one";
    s.p->tick();
    s.p->tick();
    EXPECT_TRUE(s.raised(0, hero)) << "after a whole loop without the contact";
}

TEST(CollisionConditions, TriggeredCollisionMatchesObjectInfosAndQualifiers) {
    struct Case {
        const char* name;
        // h, r, g, q (the qualifier of hero and rock) or Q (of rock and gem)
        char eventOi, paramOi;
        char raiser, other;
        bool expected;
    } cases[] = {
        {"hero with rock", 'h', 'r', 'h', 'r', true},
        {"hero with rock, the other is a gem", 'h', 'r', 'h', 'g', false},
        {"hero with the qualifier, met a rock", 'h', 'q', 'h', 'r', true},
        {"hero with the qualifier, met a gem", 'h', 'q', 'h', 'g', false},
        {"the qualifier with gem, raised on the gem by the hero", 'q', 'g', 'g', 'h', true},
        {"the qualifier with gem, raised on the gem by another gem", 'q', 'g', 'g', 'g', false},
        {"gem with the qualifier, raised on the hero", 'g', 'q', 'h', 'g', true},
        {"the qualifier with rock, raised on the hero by a rock", 'q', 'r', 'h', 'r', true},
        {"the qualifier with itself", 'q', 'q', 'h', 'r', true},
        {"the qualifier with itself, the other is a gem", 'q', 'q', 'h', 'g', false},
        {"two qualifiers, raised on a rock (in both) by the hero (in the first)", 'q', 'Q', 'r', 'h', true},
        {"two qualifiers, raised on the hero by a gem", 'q', 'Q', 'h', 'g', true},
        {"two qualifiers, raised on a gem (not in the first) by the hero", 'q', 'Q', 'g', 'h', true},
        {"two qualifiers, raised on a gem by another gem", 'q', 'Q', 'g', 'g', false},
    };
    for (const Case& c : cases) {
        Scene s(
            [&](const Ois& o) {
                auto oi = [&](char k) {
                    return k == 'h'   ? o.hero
                           : k == 'r' ? o.rock
                           : k == 'g' ? o.gem
                           : k == 'q' ? kQualifier
                                      : kSecondQualifier;
                };
                return std::vector<Group>{when(collidesWith(oi(c.eventOi), oi(c.paramOi)))};
            },
            {{'h', 20, 20}, {'r', 60, 20}, {'g', 100, 20}, {'g', 140, 20}});
        ASSERT_TRUE(s.ready()) << c.name;
        auto obj = [&](char k, int n) { return s.nth(k == 'h' ? s.ois.hero : k == 'r' ? s.ois.rock : s.ois.gem, n); };
        CObject* raiser = obj(c.raiser, 0);
        CObject* other = obj(c.other, c.other == c.raiser ? 1 : 0);
        s.ev()->rh1stObjectNumber = other->hoNumber;
        EXPECT_EQ(s.raised(0, raiser), c.expected) << c.name;
        if (c.expected) {
            EXPECT_FALSE(s.selected(raiser->hoOi) == "all") << c.name << ": the raiser is selected";
            EXPECT_FALSE(s.selected(other->hoOi) == "all") << c.name << ": the other is selected";
        }
    }
}

TEST(CollisionConditions, PolledCollisionWithAndWithoutNot) {
    // Rocks tested against gems; a gem at (100, 100).
    struct Case {
        const char* name;
        std::vector<Placed> objects;
        bool negate;
        bool expected;
        std::string rocks, gems;  // selections after the condition
    } cases[] = {
        {"one rock of two touching", {{'r', 105, 100}, {'r', 20, 20}, {'g', 100, 100}}, false, true, "0 ", "0 "},
        {"one rock of two touching, NOT", {{'r', 105, 100}, {'r', 20, 20}, {'g', 100, 100}}, true, false, "1 ", "all"},
        {"no rock touching", {{'r', 150, 150}, {'r', 20, 20}, {'g', 100, 100}}, false, false, "", "all"},
        {"no rock touching, NOT", {{'r', 150, 150}, {'r', 20, 20}, {'g', 100, 100}}, true, true, "0 1 ", "0 "},
        {"no rock at all, NOT", {{'g', 100, 100}}, true, true, "absent", "all"},
        {"no rock at all", {{'g', 100, 100}}, false, false, "absent", "all"},
        {"a rock and no gem", {{'r', 105, 100}}, false, false, "", "absent"},
    };
    for (const Case& c : cases) {
        Scene s(
            [&](const Ois& o) {
                Event e = condition(cnd::overlaps, o.rock, {objectParam(o.gem, kind::active)});
                return std::vector<Group>{when(c.negate ? negated(e) : e)};
            },
            c.objects);
        ASSERT_TRUE(s.ready()) << c.name;
        EXPECT_EQ(s.polled(0), c.expected) << c.name;
        EXPECT_EQ(s.selected(s.ois.rock), c.rocks) << c.name << ": rocks kept";
        EXPECT_EQ(s.selected(s.ois.gem), c.gems) << c.name << ": gems kept";
    }
}

TEST(CollisionConditions, BackdropPlayAreaAndWindow) {
    // Objects 10 x 10 moved into place; the frame and the window are
    // 320 x 240 at (0, 0), the wall covers x 200..240, y 0..40.
    struct Case {
        const char* name;
        RoutineCode routine;
        std::vector<Param> params;
        bool negate;
        int x, y;
        bool kept;
    } cases[] = {
        {"over the wall", cnd::overlapsBackdrop, {}, false, 205, 5, true},
        {"over the wall, NOT", cnd::overlapsBackdrop, {}, true, 205, 5, false},
        {"beside the wall", cnd::collidesWithBackdrop, {}, false, 150, 5, false},
        {"beside the wall, NOT", cnd::collidesWithBackdrop, {}, true, 150, 5, true},
        {"inside the play area", cnd::inPlayArea, {}, false, 100, 100, true},
        {"half out is still in", cnd::inPlayArea, {}, false, -5, 100, true},
        {"wholly out", cnd::inPlayArea, {}, false, -20, 100, false},
        {"wholly out, NOT", cnd::inPlayArea, {}, true, -20, 100, true},
        {"outside: wholly out", cnd::outsidePlayArea, {}, false, 330, 100, true},
        {"outside: half out", cnd::outsidePlayArea, {}, false, 315, 100, false},
        {"outside: half out, NOT", cnd::outsidePlayArea, {}, true, 315, 100, true},
        {"margin 0 at the window's left edge", cnd::nearWindowEdge, {expression({num(0)})}, false, 0, 100, true},
        {"margin 0 one pixel in", cnd::nearWindowEdge, {expression({num(0)})}, false, 1, 100, false},
        {"margin 0 one pixel in, NOT", cnd::nearWindowEdge, {expression({num(0)})}, true, 1, 100, true},
        {"margin 5 three pixels in", cnd::nearWindowEdge, {expression({num(5)})}, false, 3, 100, true},
        {"margin 5 at the bottom", cnd::nearWindowEdge, {expression({num(5)})}, false, 100, 226, true},
        {"margin 5 well inside", cnd::nearWindowEdge, {expression({num(5)})}, false, 100, 100, false},
    };
    for (const Case& c : cases) {
        Scene s(
            [&](const Ois& o) {
                Event e = condition(c.routine, o.gem, c.params);
                return std::vector<Group>{when(c.negate ? negated(e) : e)};
            },
            {{'g', 100, 100}});
        ASSERT_TRUE(s.ready()) << c.name;
        CObject* gem = s.nth(s.ois.gem, 0);
        gem->hoX = c.x;
        gem->hoY = c.y;
        EXPECT_EQ(s.polled(0), c.kept) << c.name << ": condition " << c.routine.num << " on an object at " << c.x << ","
                                       << c.y;
        EXPECT_EQ(s.selected(s.ois.gem), c.kept ? "0 " : "") << c.name;
    }
}

TEST(CollisionConditions, PlayAreaEventsBySide) {
    const RoutineCode entered = cnd::enteredPlayArea, left = cnd::leftPlayArea;
    struct Case {
        RoutineCode routine;
        int16_t mask;
        int curParam;  // the sides the runtime reported
        bool expected;
    } cases[] = {
        {entered, 2, 1, false}, {entered, 3, 1, true}, {entered, 1, 0x10001, true},
        {left, 8, 4, false},    {left, 12, 4, true},   {left, 4, 0x10000, false},
    };
    for (const Case& c : cases) {
        Scene s(
            [&](const Ois& o) {
                return std::vector<Group>{when(condition(c.routine, o.hero, {shortParam(3, c.mask)}))};
            },
            {{'h', 100, 100}});
        ASSERT_TRUE(s.ready());
        s.ev()->rhCurParam = c.curParam;
        EXPECT_EQ(s.raised(0, s.nth(s.ois.hero, 0)), c.expected)
            << "condition " << c.routine.num << " with mask " << c.mask << " raised with sides " << c.curParam;
    }
    // The polled forms read the flags of the last movement step.
    struct Polled {
        RoutineCode routine;
        uint16_t flags;
        bool negate, expected;
    } polled[] = {
        {entered, 1, false, true}, {entered, 2, false, false}, {entered, 2, true, true},
        {left, 2, false, true},    {left, 1, false, false},    {left, 3, true, false},
    };
    for (const Polled& c : polled) {
        Scene s(
            [&](const Ois& o) {
                Event e = condition(c.routine, o.hero, {shortParam(3, 15)});
                return std::vector<Group>{when(c.negate ? negated(e) : e)};
            },
            {{'h', 100, 100}});
        ASSERT_TRUE(s.ready());
        s.nth(s.ois.hero, 0)->rom->rmEventFlags = c.flags;
        EXPECT_EQ(s.polled(0), c.expected)
            << "polled " << c.routine.num << (c.negate ? " NOT" : "") << " with movement flags " << c.flags;
    }
}

TEST(CollisionConditions, ZoneAndObjectCounts) {
    // Gems at x 20, 60 and 100; the zone covers x 0..70.
    struct Case {
        const char* name;
        bool inZone;  // the zone count, else the object count
        int16_t comparison;
        int value;
        bool expected;
    } cases[] = {
        {"zone count equals 2", true, 0, 2, true},
        {"zone count equals 3", true, 0, 3, false},
        {"zone count below 3", true, 3, 3, true},
        {"zone count at least 3", true, 4, 3, false},
        {"object count equals 3", false, 0, 3, true},
        {"object count different from 3", false, 1, 3, false},
        {"object count at most 3", false, 2, 3, true},
        {"object count above 2", false, 5, 2, true},
        {"object count, code 6 is none", false, 6, 3, false},
    };
    for (const Case& c : cases) {
        Scene s(
            [&](const Ois& o) {
                std::vector<Param> params;
                if (c.inZone) params.push_back(zone(0, 0, 70, 240));
                params.push_back(expression({num(c.value)}, c.comparison));
                return std::vector<Group>{
                    when(condition(c.inZone ? cnd::compareZoneCount : cnd::compareObjectCount, o.gem, params))};
            },
            {{'g', 20, 20}, {'g', 60, 20}, {'g', 100, 20}});
        ASSERT_TRUE(s.ready()) << c.name;
        EXPECT_EQ(s.polled(0), c.expected) << c.name;
        EXPECT_EQ(s.selected(s.ois.gem), "all") << c.name << ": counting selects nothing";
    }
    Scene s(
        [](const Ois& o) {
            return std::vector<Group>{
                when(condition(cnd::noObjectInZone, o.gem, {zone(0, 0, 70, 240)})),
                when(condition(cnd::noObjectInZone, o.gem, {zone(150, 0, 200, 240)})),
                when(condition(cnd::noObjectInZone, kQualifier, {zone(0, 0, 30, 240)})),
                when(condition(cnd::noObjectInZone, kQualifier, {zone(0, 0, 10, 240)})),
            };
        },
        {{'g', 20, 20}, {'g', 60, 20}, {'r', 25, 50}});
    ASSERT_TRUE(s.ready());
    EXPECT_FALSE(s.polled(0)) << "two gems in the zone";
    EXPECT_TRUE(s.polled(1)) << "no gem in the zone";
    EXPECT_FALSE(s.polled(2)) << "the qualifier's rock is in the zone";
    EXPECT_TRUE(s.polled(3)) << "nothing of the qualifier in the zone";
}

TEST(CollisionConditions, PickOneAtRandom) {
    Scene s(
        [](const Ois& o) {
            return std::vector<Group>{when(condition(cnd::pickRandomObject, o.gem)),
                                      when(condition(cnd::pickRandomObject, o.rock))};
        },
        {{'g', 20, 20}, {'g', 60, 20}, {'g', 100, 20}});
    ASSERT_TRUE(s.ready());
    std::vector<int> picked(3, 0);
    for (int i = 0; i < 60; i++) {
        ASSERT_TRUE(s.polled(0)) << "pick " << i << " among three";
        const std::string sel = s.selected(s.ois.gem);
        ASSERT_EQ(sel.size(), 2u) << "pick " << i << " selects exactly one: '" << sel << "'";
        picked[static_cast<size_t>(sel[0] - '0')]++;
    }
    for (int k = 0; k < 3; k++) EXPECT_GT(picked[static_cast<size_t>(k)], 0) << "gem " << k << " is picked sometimes";
    EXPECT_FALSE(s.polled(1)) << "no rock to pick";
}

TEST(CollisionConditions, LastObjectDestroyedAndNoObjectLeft) {
    Scene s(
        [](const Ois& o) {
            return std::vector<Group>{
                when(condition(cnd::lastObjectDestroyed, o.gem), {count(0)}),
                when(condition(cnd::lastObjectDestroyed, kQualifier), {count(1)}),
                when(condition(cnd::lastObjectDestroyed, o.gem), {count(2)}),
                when(condition(cnd::lastObjectDestroyed, kQualifier), {count(3)}),
            };
        },
        {{'g', 20, 20}, {'g', 60, 20}, {'r', 100, 20}, {'r', 140, 20}, {'h', 180, 100}});
    ASSERT_TRUE(s.ready());
    ASSERT_EQ(s.global(0), 0);
    // Polled: objects remain.
    EXPECT_FALSE(s.polled(2));
    EXPECT_FALSE(s.polled(3));
    struct Step {
        char kind;
        int gemEvents, qualifierEvents;
    } steps[] = {
        {'g', 0, 0},  // one gem left
        {'g', 1, 0},  // the last gem: the qualifier still has two rocks
        {'r', 1, 0},  // one rock left
        {'r', 1, 0},  // the last rock, but the hero remains in the qualifier
        {'h', 1, 1},  // the qualifier's last object
    };
    for (const Step& st : steps) {
        CObject* o = s.nth(st.kind == 'g' ? s.ois.gem : st.kind == 'r' ? s.ois.rock : s.ois.hero, 0);
        ASSERT_NE(o, nullptr);
        s.run()->destroy_Add(o->hoNumber);
        s.p->tick();
        EXPECT_EQ(s.global(0), st.gemEvents) << "destroying a " << st.kind << ": the gem's last-object event";
        EXPECT_EQ(s.global(1), st.qualifierEvents) << "destroying a " << st.kind << ": the qualifier's";
    }
    EXPECT_TRUE(s.polled(2)) << "no gem left";
    EXPECT_TRUE(s.polled(3)) << "no object of the qualifier left";
}

}  // namespace

}  // namespace events_CollisionConditions_test
