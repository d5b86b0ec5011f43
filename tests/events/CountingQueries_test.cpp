// Zone, line-of-sight and counting queries on small hand-built frames:
// object infos and objects placed directly in the run header.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/HandBuiltFrame.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace events_CountingQueries_test {

namespace {

// Adds hand-made selections to the frame. The event count starts at 1, which a newly built object
// info does not carry yet, so every selection is stale until select() or a query makes it current.
struct Frame : HandBuiltFrame {
    explicit Frame(const std::vector<std::vector<Spot>>& spots, const std::vector<int16_t>& types = {})
        : HandBuiltFrame(spots, types) {
        ev.rh2EventCount = 1;
    }
    // Makes object info i current with exactly these objects selected.
    void select(int i, const std::vector<int>& numbers) {
        CObjInfo* o = oil(i);
        o->oilEventCount = ev.rh2EventCount;
        o->oilListSelected = -1;
        o->oilNumOfSelected = 0;
        // Each object is pushed at the head of the chain, so the numbers are taken from the back
        // to keep their order. For {5, 3}, 3 goes in first and ends the chain with -1, then 5 is
        // put before it, and the walk reads 5, 3.
        for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
            obj(*it)->hoNextSelected = o->oilListSelected;
            o->oilListSelected = static_cast<int16_t>(*it);
            o->oilNumOfSelected++;
        }
    }
    // The numbers of a current object info's selection; "stale" otherwise.
    std::string selected(int i) {
        // An object info that is current but has nothing selected gives "", so "stale" must stay a
        // separate answer.
        if (oil(i)->oilEventCount != ev.rh2EventCount) return "stale";
        std::string out;
        for (int n = oil(i)->oilListSelected; n >= 0; n = obj(n)->hoNextSelected) out += std::to_string(n) + " ";
        return out;
    }
    // Turns "no object" into -1, so the case tables can hold found and not found in one number.
    int number(CObject* o) { return o == nullptr ? -1 : o->hoNumber; }
};

// The top bit marks a qualifier and the low bits give its index: 0x8000 is the first one
// registered and 0x8001 the second. As int16_t both are negative, like the plain -1 that stands
// for no object list.
const int16_t Q0 = static_cast<int16_t>(0x8000);

// The zone takes in its left and top edges but not its right and bottom ones: x 29 is inside 10 to
// 30 and x 30 is not. Two comparisons are set against each other, and only ctoCompare also turns
// down an image without width or height.
TEST(CountingQueries, ZoneEdgesAndEmptyImages) {
    const Zone z{10, 20, 30, 40};
    struct Case {
        Spot spot;
        bool inZone, counted;
    } cases[] = {
        {{10, 20}, true, true},          // left and top edges are inside
        {{29, 39}, true, true},          //
        {{30, 25}, false, false},        // right edge outside
        {{15, 40}, false, false},        // bottom edge outside
        {{9, 25}, false, false},         //
        {{15, 25, 0, 10}, true, false},  // zero-width image: in the zone, never counted
        {{15, 25, 10, 0}, true, false},  // zero height
    };
    for (const Case& c : cases) {
        Frame f({{c.spot}});
        const std::string at = "(" + std::to_string(c.spot.x) + "," + std::to_string(c.spot.y) + ") " +
                               std::to_string(c.spot.w) + "x" + std::to_string(c.spot.h);
        EXPECT_EQ(f.ev.czaCompare(z, f.obj(0)), c.inZone) << "czaCompare " << at;
        EXPECT_EQ(f.ev.ctoCompare(z, f.obj(0)), c.counted) << "ctoCompare " << at;
        // The counting call comes before the selecting one, because select_ZoneTypeObjects
        // rewrites the object info's chain. Its result is read from evtNSelectedObjects.
        f.ev.count_ZoneTypeObjects(z, -1, 0);
        EXPECT_EQ(f.ev.evtNSelectedObjects, c.counted ? 1 : 0) << "count_ZoneTypeObjects " << at;
        EXPECT_EQ(f.ev.select_ZoneTypeObjects(z, 0), c.inZone ? 1 : 0) << "select_ZoneTypeObjects " << at;
        EXPECT_EQ(f.ev.count_ZoneOneObject(0, z), c.inZone ? 1 : 0) << "count_ZoneOneObject " << at;
    }
}

// The result depends on the direction of the segment. The signed dx and dy choose the edges: with
// dx above dy the left and right edges are tested, otherwise the top one. In the rising case y
// falls by 0.4 per unit of x, giving 24 at x 40, outside the box, and 16 at x 60, inside it, so
// the box is seen. Running the first case's line backwards gives dx -100 and dy 0, which picks the
// top edge, and the box is missed.
TEST(CountingQueries, LineOfSight) {
    // A box spanning x 40..60 and y 0..20.
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        bool seen;
    } cases[] = {
        {"left to right through the box", 0, 10, 100, 10, true},
        {"right to left: dx below dy, the top edge's x saturates", 100, 10, 0, 10, false},
        {"stops short of the box", 0, 10, 39, 10, false},
        {"reaches the left edge", 0, 10, 41, 10, true},
        {"passes below", 0, 30, 100, 30, false},
        {"rising: below the left edge, through the right edge", 0, 40, 100, 0, true},
        {"diagonal: dx equals dy, the top edge is tested", 0, -40, 100, 60, true},
        {"diagonal missing the top edge", 0, -40, 100, -20, false},
        {"downward, crossing the top edge inside", 50, -10, 50, 100, true},
        {"upward: dx above dy, both edges' y saturate", 50, 100, 50, -10, false},
        {"downward beside the box", 70, -10, 70, 100, false},
        {"zero length inside the box: 0/0 is x 0", 50, 10, 50, 10, false},
    };
    for (const Case& c : cases) {
        Frame f({{{40, 0, 20, 20}}});
        EXPECT_EQ(f.ev.losCompare(c.x1, c.y1, c.x2, c.y2, f.obj(0)), c.seen)
            << "losCompare(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << "): " << c.name;
    }
    // The segment ends at x 100 and the second box starts at 200, so one object remains selected
    // of two.
    Frame f({{{40, 0, 20, 20}, {200, 0, 20, 20}}});
    EXPECT_EQ(f.ev.select_LineOfSight(0, 10, 100, 10), 1);
    EXPECT_EQ(f.selected(0), "0 ") << "the object out of the segment's reach is dropped";
}

TEST(CountingQueries, CountWithStopIndexes) {
    // Object infos of types 2, 3, 2: objects 0 1 | 2 | 3 4 5.
    Frame f({{{0, 0}, {1, 1}}, {{2, 2}}, {{3, 3}, {4, 4}, {5, 5}}}, {2, 3, 2});
    // The stop index counts from 0 over the matching objects, and the walk ends there with stop +
    // 1 counted. Type 2 has objects 0, 1, 3, 4 and 5, so stop 2 finds object 3 with a count of 3.
    // A stop of -1, or one past the end, finds nothing and leaves the full count.
    struct Case {
        int16_t type;
        int stop;
        int found, counted;
    } cases[] = {
        {0, 0, 0, 1}, {0, 2, 2, 3}, {0, 5, 5, 6},  {0, -1, -1, 6}, {0, 6, -1, 6},
        {2, 2, 3, 3}, {3, 0, 2, 1}, {3, 1, -1, 1}, {4, -1, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.number(f.ev.count_ObjectsFromType(c.type, c.stop)), c.found)
            << "count_ObjectsFromType(" << c.type << ", " << c.stop << ")";
        EXPECT_EQ(f.ev.evtNSelectedObjects, c.counted) << "count after type " << c.type << " stop " << c.stop;
    }
    // A filtered object info counts its selection; destroyed objects never.
    f.select(2, {5, 3});
    f.obj(1)->hoFlags |= HOF_DESTROYED;
    // Object info 0 gives only object 0, since 1 is destroyed, and object info 2 follows its chain
    // 5, 3. Index 1 is therefore object 5.
    EXPECT_EQ(f.number(f.ev.count_ObjectsFromType(2, 1)), 5) << "the selection's order is the walk's";
    EXPECT_EQ(f.number(f.ev.count_ObjectsFromType(2, -1)), -1);
    EXPECT_EQ(f.ev.evtNSelectedObjects, 3) << "0, then 5 and 3; 1 is destroyed";
    EXPECT_EQ(f.selected(2), "5 3 ") << "counting changes no selection";
    EXPECT_EQ(f.selected(0), "stale");
    // While conditions are false a stale object info counts nothing.
    f.ev.rh4ConditionsFalse = true;
    // Object infos 0 and 1 are stale and add nothing, which leaves the two selected objects of
    // object info 2.
    f.ev.count_ObjectsFromType(0, -1);
    EXPECT_EQ(f.ev.evtNSelectedObjects, 2) << "only the current object info counts";
}

TEST(CountingQueries, CountFromObjectListAndQualifier) {
    Frame f({{{0, 0}, {1, 1}}, {{2, 2}}, {{3, 3}, {4, 4}, {5, 5}}});
    // The qualifier joins object infos 0 and 2, so its walk is 0, 1, 3, 4, 5 and skips object 2.
    // Stop 3 thus finds object 4 with a count of 4.
    f.qualifier({0, 2});
    struct Case {
        int16_t oiList;
        int stop;
        int found, counted;
    } cases[] = {
        {2, 0, 3, 1}, {2, 2, 5, 3}, {2, -1, -1, 3}, {-1, 0, -1, 0}, {Q0, 0, 0, 1}, {Q0, 3, 4, 4}, {Q0, -1, -1, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.number(f.ev.count_ObjectsFromOiList(c.oiList, c.stop)), c.found)
            << "count_ObjectsFromOiList(" << c.oiList << ", " << c.stop << ")";
        EXPECT_EQ(f.ev.evtNSelectedObjects, c.counted) << "count after " << c.oiList << " stop " << c.stop;
    }
    // The qualifier's second object info stale while conditions are false
    // restarts the running count.
    f.select(0, {0, 1});
    f.ev.rh4ConditionsFalse = true;
    EXPECT_EQ(f.ev.count_ObjectsFromOiList(Q0, -1), nullptr);
    // Object info 0 alone had brought the count to 2; the stale second one sets it back to 0
    // instead of leaving it there.
    EXPECT_EQ(f.ev.evtNSelectedObjects, 0);
    // An empty object-table slot ends the walk.
    f.ev.rh4ConditionsFalse = false;
    // With the slot filled, the same call found object 5 as the third of 3, 4 and 5. Now the walk
    // breaks off after object 3 and never gets to it.
    f.run.rhObjectList[4].reset();
    EXPECT_EQ(f.number(f.ev.count_ObjectsFromOiList(2, 2)), -1) << "slot 4 is empty: the walk ends";
}

TEST(CountingQueries, ZoneCountsOverQualifiers) {
    const Zone z{0, 0, 50, 50};
    Frame f({{{10, 10}, {60, 10}}, {{20, 20}}, {{30, 30}, {40, 40}}});
    f.qualifier({0, 2});
    // Registers a second qualifier with no object infos, reached below as 0x8001.
    f.qualifier({});
    EXPECT_EQ(f.ev.count_ZoneOneObject(0, z), 1);
    EXPECT_EQ(f.ev.count_ZoneOneObject(Q0, z), 3);
    EXPECT_EQ(f.ev.count_ZoneOneObject(static_cast<int16_t>(0x8001), z), 0) << "an empty qualifier";
    EXPECT_EQ(f.ev.count_ZoneOneObject(-1, z), 0);
    // Object 3 also lies in the zone but is left out of the selection, so the count is 1 and not
    // 2.
    f.select(2, {4});
    EXPECT_EQ(f.ev.czoCountThem(2, z), 1) << "a current object info counts its selection";
    f.ev.rh4ConditionsFalse = true;
    // The counts above have not made object info 0 current, so it is still stale here and gives 0
    // although object 0 is in the zone.
    EXPECT_EQ(f.ev.czoCountThem(0, z), 0) << "stale while conditions are false";
}

TEST(CountingQueries, ZoneSelectionFiltersCurrentAndRebuildsStale) {
    const Zone z{0, 0, 50, 50};
    // 0..3 of object info 0; 4, 5 of object info 1 (type 3).
    Frame f({{{10, 10}, {60, 10}, {20, 20}, {30, 30}}, {{5, 5}, {70, 70}}}, {2, 3});
    f.select(0, {0, 1, 3});
    // Type 0 takes in every object info: objects 0 and 3 stay from the first and 4 comes from the
    // second, which makes 3. Object 2 is in the zone too, but a current selection is only
    // narrowed, never widened.
    EXPECT_EQ(f.ev.select_ZoneTypeObjects(z, 0), 3);
    EXPECT_EQ(f.selected(0), "0 3 ") << "only the filtered objects in the zone stay";
    EXPECT_EQ(f.oil(0)->oilNumOfSelected, 2);
    EXPECT_EQ(f.selected(1), "4 ") << "a stale object info selects all of its objects in the zone";
    EXPECT_EQ(f.oil(1)->oilNumOfSelected, 1);

    // The type filter leaves other object infos alone.
    f.ev.rh2EventCount++;
    EXPECT_EQ(f.ev.select_ZoneTypeObjects(z, 3), 1);
    EXPECT_EQ(f.selected(0), "stale");

    // A destroyed object stays in the chain unless the object after it
    // fails; then it goes too, and the count does not change for it.
    struct Case {
        const char* name;
        std::vector<int> chain;
        std::string kept;
        int count;
    } cases[] = {
        {"destroyed between kept objects", {0, 2, 3}, "0 2 3 ", 3},
        {"destroyed before a failing one", {0, 2, 1, 3}, "0 3 ", 3},
        {"destroyed at the head before a failing one", {2, 1, 3}, "3 ", 2},
    };
    for (const Case& c : cases) {
        Frame g({{{10, 10}, {60, 10}, {20, 20}, {30, 30}}});
        g.obj(2)->hoFlags |= HOF_DESTROYED;
        g.select(0, c.chain);
        const int kept = g.ev.select_ZoneTypeObjects(z, 0);
        EXPECT_EQ(g.selected(0), c.kept) << c.name;
        EXPECT_EQ(g.oil(0)->oilNumOfSelected, c.count) << c.name;
        // The returned number covers only live objects in the zone: 0 and 3 in the first two
        // cases, 3 alone in the last.
        EXPECT_EQ(kept, c.kept == "3 " ? 1 : 2) << c.name << ": destroyed objects are not counted";
    }

    // While conditions are false a stale object info becomes empty.
    Frame h({{{10, 10}}});
    h.ev.rh4ConditionsFalse = true;
    EXPECT_EQ(h.ev.select_ZoneTypeObjects(z, 0), 0);
    // The object lies inside the zone, so it is the flag that empties the selection. The answer ""
    // instead of "stale" shows that the object info was made current.
    EXPECT_EQ(h.selected(0), "");
}

}  // namespace

}  // namespace events_CountingQueries_test
