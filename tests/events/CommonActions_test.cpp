// The common object actions on visibility, destruction, alterable data and
// ink effects, called through the routine tables on hand-built frames.
#include "events/CommonActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/CommonRoutines.h"
#include "runtime/CText.h"

namespace events_CommonActions_test {

namespace {

using dwzw::RoutineCode;
namespace act = dwzw::act;
using Params = std::vector<std::vector<uint8_t>>;

struct Frame : PartsFrame {
    explicit Frame(int objects = 1) : PartsFrame({std::vector<Spot>(static_cast<size_t>(objects))}) {
        ev.allocatedStrings = std::make_unique<std::vector<std::u16string>>(std::vector<std::u16string>{u"a", u"x"});
        run.rhDestroyList.assign(1, 0);
    }
};

// An expression parameter holding only the 4-byte end of its stream.
std::vector<uint8_t> emptyStream() { return rawParam(PARAM_EXPRESSION, {0, 0, 0, 0, 0, 0}); }

TEST(CommonActions, AlterableValuesGrowAndChange) {
    const RoutineCode set = act::setAlterableValue, add = act::addToAlterableValue, sub = act::subFromAlterableValue;
    struct Case {
        const char* name;
        RoutineCode routine;
        Params params;
        CValue before;  // value 2 before
        int valueNumber;
        CValue after;
        int count;  // values afterwards
    } cases[] = {
        {"set value 30 grows to 40", set, {rawParam(3, words({30})), exprParam("5")}, CValue(0), 30, CValue(5), 40},
        {"set value 25 keeps 26", set, {rawParam(3, words({25})), exprParam("5")}, CValue(0), 25, CValue(5), 26},
        {"add the integer 1 to 2.5", add, {rawParam(3, words({2})), exprParam("1")}, CValue(2.5), 2, CValue(3.5), 26},
        {"add the string x to a", add, {rawParam(3, words({2})), exprParam("'1")}, CValue(u"a"), 2, CValue(u"ax"), 26},
        {"subtract 1.5 from 4", sub, {rawParam(3, words({2})), exprParam("1.5")}, CValue(4), 2, CValue(2.5), 26},
        {"set an expression", set, {rawParam(3, words({2})), exprParam("2 + 3")}, CValue(0), 2, CValue(5), 26},
        {"number from an expression", set, {exprParam("20 + 20", 0, 53), exprParam("7")}, CValue(0), 40, CValue(7), 50},
        {"value 2,000,000,000 is refused, mended",
         set,
         {exprParam("2000000000", 0, 53), exprParam("7")},
         CValue(1),
         2,
         CValue(1),
         26},
        {"the largest int is refused, mended",
         add,
         {exprParam("2147483647", 0, 53), exprParam("7")},
         CValue(1),
         2,
         CValue(1),
         26},
        {"a negative number ends the action",
         set,
         {rawParam(3, words({-1})), exprParam("7")},
         CValue(1),
         2,
         CValue(1),
         26},
        // A damaged stream, its end alone: the value reads 0.
        {"set from an empty stream", set, {rawParam(3, words({2})), emptyStream()}, CValue(4), 2, CValue(0), 26},
        {"add an empty stream", add, {rawParam(3, words({2})), emptyStream()}, CValue(4), 2, CValue(4), 26},
    };
    for (const Case& c : cases) {
        Frame f;
        f.rov(0).getValue(2).forceValue(c.before);
        EventBytes e(c.routine, 0, c.params);
        f.act(e);
        CRVal& v = f.rov(0);
        EXPECT_EQ(v.rvNumberOfValues, c.count) << c.name;
        EXPECT_EQ(v.rvValues.size(), static_cast<size_t>(c.count)) << c.name;
        const CValue& got = v.getValue(c.valueNumber);
        EXPECT_EQ(got.getType(), c.after.getType()) << c.name;
        EXPECT_TRUE(got.equal(c.after)) << c.name << ": " << got.description();
        for (int n = 26; n < c.count; n++)
            if (n != c.valueNumber) {
                EXPECT_EQ(v.getValue(n).getType(), CValue::TYPE_INT) << c.name << " value " << n;
            }
    }
}

TEST(CommonActions, SpreadGivesConsecutiveIntegersInPassOrder) {
    Frame f(3);
    for (int n = 0; n < 3; n++) f.rov(n);
    EventBytes e(act::spreadValue, 0, {rawParam(3, words({1})), exprParam("10"), rawParam(3, {0, 0, 0, 0})});
    f.act(e, 3);
    for (int n = 0; n < 3; n++) EXPECT_EQ(f.rov(n).getValue(1).getInt(), 10 + n) << "object " << n;
    f.act(e, 2);
    EXPECT_EQ(f.rov(0).getValue(1).getInt(), 10) << "a new execution starts again";
    EXPECT_EQ(f.rov(1).getValue(1).getInt(), 11);
}

TEST(CommonActions, FlagsAndStrings) {
    Frame f;
    const RoutineCode on = act::flagOn, off = act::flagOff, toggle = act::toggleFlag;
    struct Step {
        RoutineCode routine;
        std::string expression;
        int32_t flags;
    } steps[] = {{on, "33", 0x2}, {on, "4 + 1", 0x22}, {toggle, "1", 0x20}, {toggle, "65", 0x22}, {off, "5", 0x2}};
    f.rov(0);
    for (const Step& s : steps) {
        EventBytes e(s.routine, 0, {exprParam(s.expression)});
        f.act(e);
        EXPECT_EQ(f.rov(0).rvValueFlags, s.flags) << s.routine.num << " " << s.expression;
    }
    EventBytes set(act::setAlterableString, 0, {rawParam(3, words({9})), exprParam("'1 + '0")});
    f.act(set);
    EXPECT_EQ(f.rov(0).getString(9), u"xa");
    EventBytes beyond(act::setAlterableString, 0, {exprParam("5 + 5", 0, 62), exprParam("'1")});
    f.act(beyond);
    for (int n = 0; n < 9; n++) EXPECT_EQ(f.rov(0).getString(n), u"") << "string " << n;

    // A flag number that is the end of its stream alone reads 0.
    EventBytes empty(act::flagOn, 0, {emptyStream()});
    f.act(empty);
    EXPECT_EQ(f.rov(0).rvValueFlags, 0x3);

    Frame bare;
    EventBytes flagOn(act::flagOn, 0, {exprParam("1")});
    bare.act(flagOn);
    EXPECT_FALSE(bare.obj(0)->rov) << "no alterable data: nothing made";
}

TEST(CommonActions, InkEffects) {
    const RoutineCode byName = act::setInkEffectByName, semi = act::setSemiTransparency,
                      alpha = act::setAlphaCoefficient, rgb = act::setRGBCoefficient, ink = act::setInkEffect;
    struct Case {
        const char* name;
        int32_t effect, param;  // before
        RoutineCode routine;
        std::vector<uint8_t> arg;
        int32_t wantEffect, wantParam;
    } cases[] = {
        {"by name: Mono", 0, -1, byName, rawParam(0, {'M', 'o', 'n', 'o', 0}), 10, -1},
        {"by name: mono is no effect", 0x1002, 5, byName, rawParam(0, {'m', 'o', 'n', 'o', 0}), 0, 5},
        {"by name keeps the upper bits", 0x41003, 5, byName, rawParam(0, {'X', 'O', 'R', 0}), 0x40003, 5},
        {"by name: no terminating zero", 0, 0, byName, rawParam(0, {'A', 'd', 'd'}), 9, 0},
        {"semi-transparency on a plain object", 0, -1, semi, exprParam("64"), 1, 64},
        {"semi-transparency clamped to 128", 0, -1, semi, exprParam("500"), 1, 128},
        {"semi-transparency on a coefficient", 0x1000, 0x7F00FF00, semi, exprParam("64"), 0x1000,
         static_cast<int32_t>(0x7F00FF00)},
        {"semi-transparency clears the bits above", 0x3001, 0x1234, semi, exprParam("0"), 0x1001,
         static_cast<int32_t>(0xFF001234)},
        {"alpha 0 on a plain object: opaque white", 1, 64, alpha, exprParam("0"), 0x1001,
         static_cast<int32_t>(0xFFFFFFFF)},
        {"alpha 300: transparent", 0, -1, alpha, exprParam("300"), 0x1000, 0x00FFFFFF},
        {"alpha keeps the colour", 0x1000, 0x11223344, alpha, exprParam("55"), 0x1000,
         static_cast<int32_t>(0xC8223344)},
        {"RGB on semi-transparency 64 keeps alpha 127", 1, 64, rgb, exprParam("255"), 0x1001, 0x7FFF0000},
        {"RGB without a parameter is opaque", 0, -1, rgb, dwordParam(24, 0x0000FF), 0x1000,
         static_cast<int32_t>(0xFFFF0000)},
        {"RGB keeps a coefficient's alpha", 0x1000, 0x40FFFFFF, rgb, exprParam("65536 * 255"), 0x1000, 0x400000FF},
        {"ink effect 1 keeps its parameter", 0, 7, ink, rawParam(0, words({1, 64})), 1, 64},
        {"ink effect 1 with upper bits loses it", 0x20000, 7, ink, rawParam(0, words({1, 64})), 0x20001, 0},
        {"ink effect 2 has no parameter", 0, 7, ink, rawParam(0, words({2, 64})), 2, 0},
    };
    for (const Case& c : cases) {
        Frame f;
        f.ros(0).rsEffect = c.effect;
        f.ros(0).rsEffectParam = c.param;
        f.roc(0);
        EventBytes e(c.routine, 0, {c.arg});
        f.act(e);
        EXPECT_EQ(f.ros(0).rsEffect, c.wantEffect) << c.name;
        EXPECT_EQ(f.ros(0).rsEffectParam, c.wantParam) << c.name;
        EXPECT_TRUE(f.roc(0).rcChanged) << c.name;
    }
    EXPECT_EQ(inkEffectNumber(u"Sub"), 11);
    EXPECT_EQ(inkEffectNumber(u""), 0);
}

TEST(CommonActions, HideShowAndFlash) {
    Frame f;
    f.roc(0);
    CRSpr& s = f.ros(0);
    EventBytes flash(act::flash, 0, {dwordParam(2, 500)});
    f.act(flash);
    EXPECT_EQ(s.rsFlags & (RSFLAG_HIDDEN | RSFLAG_VISIBLE), RSFLAG_HIDDEN) << "a flash starts hidden";
    EXPECT_EQ(s.rsFlash, 500);
    EXPECT_EQ(s.rsFlashCpt, 500.0);
    EventBytes show(act::show, 0, {});
    f.act(show);
    EXPECT_EQ(s.rsFlags & (RSFLAG_HIDDEN | RSFLAG_VISIBLE), RSFLAG_VISIBLE);
    EXPECT_EQ(s.rsFlash, 0) << "showing stops the flash";
    EventBytes flashExp(act::flash, 0, {exprParam("100 * 3")});
    f.act(flashExp);
    EXPECT_EQ(s.rsFlash, 300);
    EventBytes hide(act::hide, 0, {});
    f.act(hide);
    EXPECT_EQ(s.rsFlags & (RSFLAG_HIDDEN | RSFLAG_VISIBLE), RSFLAG_HIDDEN);
    EXPECT_EQ(s.rsFlash, 0) << "hiding stops the flash";

    Frame bare;
    bare.act(flash);
    bare.act(hide);
    EXPECT_FALSE(bare.obj(0)->ros) << "no display part: nothing to hide";
}

TEST(CommonActions, DestroyMarksOnceAndATextKeptForReuseIsHidden) {
    Frame f;
    EventBytes destroy(act::destroy, 0, {});
    f.act(destroy);
    f.act(destroy);
    EXPECT_TRUE(f.obj(0)->hoFlags & HOF_DESTROYED);
    EXPECT_FALSE(f.obj(0)->hoCallRoutine);
    EXPECT_EQ(f.run.rhDestroyPos, 1) << "destroyed twice, removed once";
    EXPECT_EQ(f.run.rhDestroyList[0], 1u);

    // A text created with flag 0x04 in place of the object.
    Frame t;
    auto text = std::make_unique<CText>();
    CObject* plain = t.obj(0);
    text->hoNumber = plain->hoNumber;
    text->hoOi = plain->hoOi;
    text->hoOiList = plain->hoOiList;
    text->hoNumNext = -1;
    text->hoType = 3;
    text->hoAdRunHeader = &t.run;
    text->rsHidden = 0x04;
    t.run.rhObjectList[0] = std::move(text);
    t.roc(0);
    t.ros(0);
    t.act(destroy);
    EXPECT_FALSE(t.obj(0)->hoFlags & HOF_DESTROYED);
    EXPECT_TRUE(t.obj(0)->hoFlags & HOF_HIDDEN);
    EXPECT_EQ(t.ros(0).rsFlags & (RSFLAG_HIDDEN | RSFLAG_VISIBLE), RSFLAG_HIDDEN);
    EXPECT_EQ(t.run.rhDestroyPos, 0);
    static_cast<CText*>(t.obj(0))->rsHidden = 0;
    t.act(destroy);
    EXPECT_TRUE(t.obj(0)->hoFlags & HOF_DESTROYED);
    EXPECT_EQ(t.run.rhDestroyPos, 1);
}

}  // namespace

}  // namespace events_CommonActions_test
