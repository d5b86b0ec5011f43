// The creation object's conditions on alterable values and flags of many
// objects, on a frame built by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dwzwriter/Routines.h"
#include "events/CRoutines.h"
#include "events/HandBuiltFrame.h"
#include "runtime/CRSpr.h"
#include "runtime/CRVal.h"

namespace events_CreateConditions_test {

namespace {

using namespace dwzw;

// Two actives with alterable values 5 and 10 (flag bit 1 on the first) and
// one without alterable values; the third object has a display part only
// when `thirdShown`.
struct Actives : HandBuiltFrame {
    explicit Actives(bool thirdShown) : HandBuiltFrame({{{10, 10}, {20, 20}}, {{30, 30}}}) {
        for (int n = 0; n < 3; n++)
            if (n < 2 || thirdShown) obj(n)->ros = std::make_unique<CRSpr>();
        for (int n = 0; n < 2; n++) {
            obj(n)->rov = std::make_unique<CRVal>();
            obj(n)->rov->rvValues.resize(CRVal::kInitialValues);
            obj(n)->rov->getValue(0).forceInt(n == 0 ? 5 : 10);
        }
        obj(0)->rov->rvValueFlags = 0x2;
        ev.rh2EventCount = 1;
    }
    // Runs a condition written alone and answers the objects selected after.
    std::vector<int> ask(const Event& cnd, bool* answer) {
        EventProgram p;
        p.groups.push_back({.conditions = {cnd}});
        bytes = eventRecords(p, false);
        EventLayout layout = eventLayout(p, false);
        auto* evt = reinterpret_cast<tagEVT*>(bytes.data() + layout.events[0][0]);
        *answer = callCondition(evt, &run);
        std::vector<int> selected;
        for (int i = 0; i < 2; i++) {
            CObjInfo* o = oil(i);
            const bool current = o->oilEventCount == ev.rh2EventCount;
            for (int n = current ? o->oilListSelected : o->oilObject; n >= 0;)
                selected.push_back(n), n = current ? obj(n)->hoNextSelected : obj(n)->hoNumNext;
        }
        return selected;
    }
    std::vector<uint8_t> bytes;
};

Param valueNumber(int16_t n) { return shortParam(50, n); }
// Alterable value 0 of the objects compared with v.
Event valueIs(RoutineCode c, int16_t comparison, int v) {
    return condition(c, 0, {valueNumber(0), expression({num(v)}, comparison)});
}

TEST(CreateConditions, AlterableValuesAndFlagsOfTheActives) {
    struct Case {
        const char* name;
        Event cnd;
        bool thirdShown;
        bool answer;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"value 0 >= 10", valueIs(cnd::compareActivesValue, cmp::greaterOrEqual, 10), true, true, {1}},
        {"value 0 < 10", valueIs(cnd::compareActivesValue, cmp::lower, 10), true, true, {0, 2}},
        {"value 0 > 99", valueIs(cnd::compareActivesValue, cmp::greater, 99), true, false, {}},
        {"comparison code 7", valueIs(cnd::compareActivesValue, 7, 5), true, false, {}},
        // Kept without a comparison, as the value conditions do for an
        // object without a display part.
        {"no display part is kept", valueIs(cnd::compareActivesValue, cmp::greaterOrEqual, 10), false, true, {1, 2}},
        {"every type, value 0 = 5", valueIs(cnd::compareObjectsValue, cmp::equal, 5), true, true, {0}},
        {"flag 1 on", condition(cnd::activesFlagOn, 0, {expression({num(1)})}), true, true, {0}},
        {"flag 33 is flag 1", condition(cnd::activesFlagOn, 0, {expression({num(33)})}), true, true, {0}},
        {"flag 1 off", condition(cnd::activesFlagOff, 0, {expression({num(1)})}), true, true, {1, 2}},
        {"flag 2 on", condition(cnd::activesFlagOn, 0, {expression({num(2)})}), true, false, {}},
        {"every type, flag 1 on", condition(cnd::objectsFlagOn, 0, {expression({num(1)})}), true, true, {0}},
        {"every type, flag 0 off", condition(cnd::objectsFlagOff, 0, {expression({num(0)})}), true, true, {0, 1, 2}},
        {"flag as a sum", condition(cnd::activesFlagOn, 0, {expression({num(0), op(2), num(1)})}), true, true, {0}},
    };
    for (const Case& c : cases) {
        Actives f(c.thirdShown);
        bool answer = false;
        std::vector<int> selected = f.ask(c.cnd, &answer);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(selected, c.selected) << c.name;
    }
}

TEST(CreateConditions, LineOfSightSelectsTheObjectsCrossed) {
    Actives f(true);
    bool answer = false;
    // A horizontal segment at y 15 crosses the first object's box only.
    std::vector<int> selected =
        f.ask(condition(cnd::selectObjectsInLineOfSight, 0,
                        {expression({num(0)}), expression({num(15)}), expression({num(100)}), expression({num(15)})}),
              &answer);
    EXPECT_TRUE(answer);
    EXPECT_EQ(selected, std::vector<int>({0}));
}

}  // namespace

}  // namespace events_CreateConditions_test
