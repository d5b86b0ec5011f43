// Selection walks, the OR merge and the action cursor on small hand-built
// frames: object infos and objects placed directly in the run header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/HandBuiltFrame.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace events_ObjectSelection_test {

namespace {

// counts[i] objects of object info i (type types[i]), numbered in order.
std::vector<std::vector<Spot>> spotsOf(const std::vector<int>& counts) {
    // An object info with a count of 0 still gets an empty list, so it keeps its index. Counts {2,
    // 0, 3} put objects 0 and 1 under object info 0, none under 1, and 2 to 4 under 2.
    std::vector<std::vector<Spot>> spots;
    for (int n : counts) spots.emplace_back(static_cast<size_t>(n), Spot{});
    return spots;
}

// Tests move from one event to the next by raising ev.rh2EventCount themselves. Calls of filter()
// made under the same count act like successive conditions of one event, so each narrows what the
// previous one left.
struct Frame : HandBuiltFrame {
    explicit Frame(const std::vector<int>& counts, const std::vector<int16_t>& types = {})
        : HandBuiltFrame(spotsOf(counts), types) {}
    // Polled-condition walk keeping the objects whose numbers keep() accepts;
    // answers the visited numbers.
    template <typename Keep>
    std::vector<int> filter(int16_t oiList, Keep keep) {
        // The number is recorded before keep() is asked, so a deleted object still shows among the
        // visited ones. Deletion happens in the middle of the walk, and the next step must still
        // reach the object that followed.
        std::vector<int> seen;
        for (CObject* o = ev.evt_FirstObject(oiList); o != nullptr; o = ev.evt_NextObject()) {
            seen.push_back(o->hoNumber);
            if (!keep(o->hoNumber)) ev.evt_DeleteCurrentObject();
        }
        return seen;
    }
    // The numbers of a current object info's selection.
    std::vector<int> selected(int i) {
        // A selection belongs to the event whose count it carries. The answer -2 marks a stale
        // one, so that it reads "-2 " and can't be mistaken for a current but empty selection,
        // which reads "".
        std::vector<int> out;
        if (oil(i)->oilEventCount != ev.rh2EventCount) return {-2};
        // The selection is a chain of object numbers through hoNextSelected, and a negative number
        // ends it.
        for (int n = oil(i)->oilListSelected; n >= 0; n = obj(n)->hoNextSelected) out.push_back(n);
        return out;
    }
};

// A space follows each number, the last one too, so expected strings such as "0 1 " need the
// trailing space.
std::string str(const std::vector<int>& v) {
    std::string s;
    for (int n : v) s += std::to_string(n) + " ";
    return s;
}

TEST(ObjectSelection, DeletingHeadMiddleAndTailKeepsTheRestInOrder) {
    struct Case {
        const char* name;
        std::vector<int> dropped;
        std::vector<int> kept;
    };
    // "head twice" deletes an object that only became the head because the first one went, and
    // "all" must leave an empty chain.
    const Case cases[] = {
        {"head", {0}, {1, 2, 3}},       {"middle", {2}, {0, 1, 3}}, {"tail", {3}, {0, 1, 2}},
        {"head twice", {0, 1}, {2, 3}}, {"all", {0, 1, 2, 3}, {}},  {"alternate", {1, 3}, {0, 2}},
    };
    for (const Case& c : cases) {
        Frame f({4});
        f.ev.rh2EventCount = 1;
        // Answers true for numbers missing from c.dropped, which is what filter() takes as keep():
        // with {0, 1} dropped, 2 gives true and 0 gives false.
        auto drop = [&](int n) { return std::find(c.dropped.begin(), c.dropped.end(), n) == c.dropped.end(); };
        std::vector<int> seen = f.filter(0, drop);
        EXPECT_EQ(str(seen), "0 1 2 3 ") << c.name << ": the walk visits every object once";
        // This count is the number of objects the walk started with, so deletions leave it at 4,
        // while oilNumOfSelected below goes down with them.
        EXPECT_EQ(f.ev.evtNSelectedObjects, 4) << c.name;
        EXPECT_EQ(str(f.selected(0)), str(c.kept)) << c.name << ": selection after the walk";
        EXPECT_EQ(f.oil(0)->oilNumOfSelected, static_cast<int>(c.kept.size())) << c.name;
        // A second condition of the same event walks what is left.
        EXPECT_EQ(str(f.filter(0, [](int) { return true; })), str(c.kept)) << c.name;
    }
}

TEST(ObjectSelection, NextEventStartsFromAllObjectsAndFalseConditionsEmpty) {
    Frame f({3});
    f.ev.rh2EventCount = 1;
    f.filter(0, [](int n) { return n == 1; });
    EXPECT_EQ(str(f.selected(0)), "1 ");
    // Raising the count is all it takes to make the selection of object 1 stale.
    f.ev.rh2EventCount++;
    EXPECT_EQ(str(f.filter(0, [](int) { return true; })), "0 1 2 ") << "a new event starts from all objects";
    f.ev.rh2EventCount++;
    f.ev.rh4ConditionsFalse = true;
    EXPECT_EQ(f.ev.evt_FirstObject(0), nullptr) << "a failed OR branch makes a stale object info empty";
    // An empty string rather than "-2 " shows that the failed walk also made the object info
    // current, so the emptiness holds for the rest of the event.
    EXPECT_EQ(str(f.selected(0)), "");
    Frame none({0});
    none.ev.rh2EventCount = 1;
    EXPECT_EQ(none.ev.evt_FirstObject(0), nullptr);
    EXPECT_EQ(none.ev.evtNSelectedObjects, 0);
}

TEST(ObjectSelection, QualifierWalksItsObjectInfosAndDeletes) {
    Frame f({2, 0, 3});
    f.qualifier({0, 1, 2});
    f.ev.rh2EventCount = 1;
    // The cast gives a negative number, -32768, which the walk takes for the qualifier set up
    // above instead of an index of an object info.
    const int16_t q = static_cast<int16_t>(0x8000);
    // Drops the first object of object info 0 and the last of object info 2, so the walk has to
    // carry on across object infos, the empty one included, after a deletion.
    std::vector<int> seen = f.filter(q, [](int n) { return n != 0 && n != 4; });
    EXPECT_EQ(str(seen), "0 1 2 3 4 ");
    EXPECT_EQ(str(f.selected(0)), "1 ");
    EXPECT_EQ(str(f.selected(1)), "");
    EXPECT_EQ(str(f.selected(2)), "2 3 ");
    // As with a single object info, the total is taken before deletions: 2 + 0 + 3.
    EXPECT_EQ(f.ev.evtNSelectedObjects, 5);
}

TEST(ObjectSelection, AddAndForceOneObject) {
    Frame f({3});
    f.ev.rh2EventCount = 1;
    f.ev.evt_AddCurrentObject(f.obj(2));
    EXPECT_EQ(str(f.selected(0)), "2 ") << "a stale object info selects the one object";
    f.ev.evt_AddCurrentObject(f.obj(0));
    f.ev.evt_AddCurrentObject(f.obj(2));
    EXPECT_EQ(str(f.selected(0)), "2 0 ") << "appended once, an already selected object changes nothing";
    EXPECT_EQ(f.oil(0)->oilNumOfSelected, 2);
    // Unlike adding, forcing replaces the selection: objects 2 and 0 both go and 1 alone remains.
    f.ev.evt_ForceOneObject(0, f.obj(1));
    EXPECT_EQ(str(f.selected(0)), "1 ");
}

TEST(ObjectSelection, TypeWideWalkStartsAtObjectInfosResetNow) {
    Frame f({2, 2, 2}, {2, 2, 3});
    f.ev.rh2EventCount = 1;
    f.filter(1, [](int n) { return n == 3; });  // object info 1 filtered first
    std::vector<int> seen;
    for (CObject* o = f.ev.evt_FirstObjectFromType(2); o != nullptr; o = f.ev.evt_NextObjectFromType())
        seen.push_back(o->hoNumber);
    EXPECT_EQ(str(seen), "0 1 3 ") << "reset object info 0, then the filtered one; type 3 not visited";
    // The second walk is meant to start afresh, so the pick flags are cleared as well as the event
    // count raised.
    f.ev.rh4PickFlags.fill(0);
    f.ev.rh2EventCount++;
    seen.clear();
    // Type -1 stands for all types, so objects 4 and 5 of type 3 are visited this time.
    for (CObject* o = f.ev.evt_FirstObjectFromType(-1); o != nullptr; o = f.ev.evt_NextObjectFromType())
        seen.push_back(o->hoNumber);
    EXPECT_EQ(str(seen), "0 1 2 3 4 5 ");
}

TEST(ObjectSelection, OrBranchesMergeInObjectOrder) {
    Frame f({4});
    f.ev.rh4EventCountOR = 1;
    f.ev.rh2EventCount = 1;
    f.filter(0, [](int n) { return n == 2 || n == 0; });
    // Marking has to come before the count is raised, because the next branch starts again from
    // all four objects and replaces this selection.
    f.ev.evt_MarkSelectedObjects();
    f.ev.rh2EventCount++;
    f.filter(0, [](int n) { return n == 1; });
    f.ev.evt_MarkSelectedObjects();
    f.ev.rh2EventCount++;
    // Rebuilds the selection from the marks of both branches under the new count. Object 1 was
    // marked last but comes out between 0 and 2.
    f.ev.evt_BranchSelectedObjects();
    EXPECT_EQ(str(f.selected(0)), "0 1 2 ") << "branch 1 kept 0 and 2, branch 2 kept 1";
    EXPECT_EQ(f.oil(0)->oilNumOfSelected, 3);
}

TEST(ObjectSelection, CursorOverThreeAndFiveObjects) {
    Frame f({3, 5});
    f.ev.rh2EventCount = 1;
    f.filter(0, [](int) { return true; });  // object info 0 current, 1 stale
    f.ev.rh2ActionCount++;
    f.ev.rh2ActionLoopCount = 0;
    f.ev.rh2ActionOn = true;
    std::string walk;
    bool more = true;
    int passes = 0;
    while (more) {
        // The flag is read after each call and combined, so the object info with more objects left
        // decides whether another pass follows. The shorter one alone would stop the loop after
        // three.
        more = false;
        for (int16_t i : {0, 1}) {
            f.ev.rh2EnablePick = true;
            CObject* o = f.ev.get_CurrentObjects(i);
            more = more || f.ev.repeatFlag;
            walk += o ? std::to_string(o->hoNumber) : "-";
            walk += i == 0 ? "," : " ";
        }
        // An expression in the same pass reads the same object.
        CObject* again = f.ev.get_ExpressionObjects(0);
        walk += again ? std::to_string(again->hoNumber) + " " : "- ";
        passes++;
        // The loop count moves the cursors on. On the fourth pass object info 0 is back at object
        // 0 while object info 1 reaches object 6, which gives "0,6 0 ".
        f.ev.rh2ActionLoopCount++;
    }
    EXPECT_EQ(passes, 5);
    EXPECT_EQ(walk, "0,3 0 1,4 1 2,5 2 0,6 0 1,7 1 ")
        << "object info 0 starts over after its third object, 1 walks all of its five";
}

TEST(ObjectSelection, ActionOnCurrentEmptyObjectInfoFindsNothing) {
    Frame f({2});
    f.ev.rh2EventCount = 1;
    f.filter(0, [](int) { return false; });
    f.ev.rh2ActionCount++;
    f.ev.rh2ActionOn = true;
    // The selection is empty here, yet the expression gets object 0, because no action has yet
    // looked the object info up.
    EXPECT_EQ(f.ev.get_ExpressionObjects(0), f.obj(0)) << "an expression before any action falls back";
    f.ev.rh2ActionCount++;
    // A zeroed buffer stands in for a written action. The lookup reads the object list from it and
    // writes the not-found flag back into its evtFlags.
    uint8_t bytes[16] = {};
    tagEVT* action = reinterpret_cast<tagEVT*>(bytes);
    action->evtOiList = 0;
    EXPECT_EQ(f.ev.get_ActionObjects(action), nullptr);
    EXPECT_NE(action->evtFlags & ACTFLAGS_NOTFOUND, 0);
    EXPECT_EQ(f.ev.get_ExpressionObjects(0), nullptr) << "after the action: nothing";
}

// An action on a qualifier whose object infos the conditions left current
// and empty finds no object; one whose object infos no condition touched
// acts on their objects.
TEST(ObjectSelection, AQualifierWhoseConditionsKeptNoObjectActsOnNone) {
    struct Case {
        const char* name;
        bool emptied;
        int expected;
    } cases[] = {{"emptied by a condition", true, -1}, {"untouched", false, 0}};
    for (const Case& c : cases) {
        Frame f({2, 1});
        f.qualifier({0, 1});
        const int16_t q = static_cast<int16_t>(0x8000);
        f.ev.rh2EventCount = 1;
        // Without this walk the object infos stay stale, so the action starts from all their
        // objects and gets object 0 first.
        if (c.emptied) f.filter(q, [](int) { return false; });
        f.ev.rh2ActionCount++;
        f.ev.rh2ActionOn = true;
        uint8_t bytes[16] = {};
        tagEVT* action = reinterpret_cast<tagEVT*>(bytes);
        action->evtOiList = q;
        CObject* o = f.ev.get_ActionObjects(action);
        // No object is reported as -1, which can't clash with an object number.
        EXPECT_EQ(o != nullptr ? o->hoNumber : -1, c.expected) << c.name;
    }
}

TEST(ObjectSelection, PickFromId) {
    Frame f({2});
    f.obj(1)->hoCreationId = 7;
    f.ev.rh2EventCount = 1;
    // The id holds the creation id in its upper 16 bits and the object number in its lower 16.
    // With two objects the valid numbers are 0 and 1, so 2 is the first one outside.
    EXPECT_FALSE(f.ev.pickFromId((7 << 16) | 2)) << "number equal to the table size";
    EXPECT_FALSE(f.ev.pickFromId((6 << 16) | 1)) << "creation id differs";
    EXPECT_TRUE(f.ev.pickFromId((7 << 16) | 1));
    EXPECT_EQ(str(f.selected(0)), "1 ");
}

}  // namespace

}  // namespace events_ObjectSelection_test
