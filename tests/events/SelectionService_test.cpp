// The selection service that extensions use, on hand-built frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/HandBuiltFrame.h"
#include "events/ObjectSelection.h"

namespace events_SelectionService_test {

namespace {

// Checks ObjectSelection on two object infos built by hand, with a qualifier that covers both. A
// selection is a chain of object numbers kept on the object info and its objects, and it counts as
// current only while the info's event count equals the program's. Each test changes selections
// through the service, and the first two read the chains back as text with selected(), which makes
// order, count and staleness visible in one string.
constexpr int16_t Q0 = static_cast<int16_t>(0x8000);

// Object infos 0 (objects 0 1 2) and 1 (objects 3 4); qualifier 0 over both.
struct Frame : HandBuiltFrame {
    ObjectSelection service{&app, &run};
    Frame() : HandBuiltFrame({{{0, 0}, {10, 0}, {20, 0}}, {{30, 0}, {40, 0}}}) {
        // Infos the service has not touched carry another count, so selected() reports them as
        // stale.
        ev.rh2EventCount = 5;
        qualifier({0, 1});
    }
    std::string selected(int i) {
        if (oil(i)->oilEventCount != ev.rh2EventCount) return "stale";
        std::string out;
        // A negative number ends the chain. The stored count is printed beside the walked numbers,
        // so a mismatch between the two fails the comparison.
        for (int n = oil(i)->oilListSelected; n >= 0; n = obj(n)->hoNextSelected) out += std::to_string(n) + " ";
        return out + "(" + std::to_string(oil(i)->oilNumOfSelected) + ")";
    }
};

// Objects 0, 1 and 2 stand at x 0, 10 and 20, so only 2 passes. Objects 3 and 4, at 30 and 40,
// both pass.
int keepRightOf15(void*, CObject* o) { return o->hoX > 15 ? 1 : 0; }
int keepNone(void*, CObject*) { return 0; }

TEST(SelectionService, SelectsAllNoneOneAndLists) {
    Frame f;
    f.ev.rh4ConditionsFalse = true;
    f.service.selectAll(0);
    EXPECT_EQ(f.selected(0), "0 1 2 (3)") << "whatever the conditions say";
    f.service.selectNone(0);
    EXPECT_EQ(f.selected(0), "(0)");
    f.service.selectOneObject(f.obj(4));
    EXPECT_EQ(f.selected(1), "4 (1)");
    CObject* list[] = {f.obj(2), f.obj(0)};
    f.service.selectObjects(0, list, 2);
    EXPECT_EQ(f.selected(0), "2 0 (2)") << "in array order";
    f.service.selectObjects(0, list, 0);
    EXPECT_EQ(f.selected(0), "2 0 (2)") << "a count of 0 does nothing";
    EXPECT_EQ(f.service.getNumberOfSelected(0), 2);
    // The qualifier adds up its infos: two selected in info 0 and one in info 1.
    EXPECT_EQ(f.service.getNumberOfSelected(Q0), 3);
    f.service.selectAll(9);
    EXPECT_EQ(f.service.getNumberOfSelected(9), 0) << "an object info the frame does not have";
}

TEST(SelectionService, FiltersThroughACallback) {
    struct Case {
        const char* name;
        int16_t oiList;
        bool negate;
        int (*filter)(void*, CObject*);
        bool answer;
        std::string first, second;
    } cases[] = {
        {"a stale object info is selected whole first", 0, false, keepRightOf15, true, "2 (1)", "stale"},
        {"negated: the others, and the answer inverted", 0, true, keepRightOf15, false, "0 1 (2)", "stale"},
        {"rejecting everything leaves it current and empty", 0, false, keepNone, false, "(0)", "stale"},
        {"a qualifier filters each object info", Q0, false, keepRightOf15, true, "2 (1)", "3 4 (2)"},
    };
    for (const Case& c : cases) {
        // A new frame per case, so both infos start stale again.
        Frame f;
        EXPECT_EQ(f.service.filterObjects(nullptr, c.oiList, c.negate, c.filter), c.answer) << c.name;
        EXPECT_EQ(f.selected(0), c.first) << c.name;
        EXPECT_EQ(f.selected(1), c.second) << c.name;
    }
    Frame f;
    // selectNone makes the info current but empty. The filter therefore has nothing to test,
    // whereas a stale info would first be selected whole.
    f.service.selectNone(0);
    EXPECT_FALSE(f.service.filterNonQualifierObjects(nullptr, 0, false, keepRightOf15)) << "an empty selection";
}

TEST(SelectionService, ObjectIsOfType) {
    Frame f;
    // The objects are linked to the run, and the run to its event program, before the type checks.
    // The other tests here do without these links.
    for (auto& o : f.run.rhObjectList) o->hoAdRunHeader = &f.run;
    f.run.rhEvtProg = &f.ev;
    EXPECT_TRUE(f.service.objectIsOfType(f.obj(3), 1));
    EXPECT_FALSE(f.service.objectIsOfType(f.obj(3), 0)) << "another object info";
    EXPECT_TRUE(f.service.objectIsOfType(f.obj(3), Q0)) << "a qualifier listing it";
}

}  // namespace

}  // namespace events_SelectionService_test
