// The extension host and the routes of extension codes: a probe run object
// answers what the tests set and records what it is asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/LoadedProgram.h"
#include "extensions/CActExtension.h"
#include "extensions/CCndExtension.h"
#include "extensions/CExtension.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRCom.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

namespace extensions_ExtensionHost_test {

namespace {

using namespace dwzw;

// Shared by the events and by the object info they address, so that both name the same kind of
// object.
constexpr int16_t TYPE_EXT = 32;

// The answer fields are set by a test before a call and the others are read after it. By default
// it answers no to conditions and asks for neither a redraw nor an end to its handle calls.
struct Probe : CRunExtension {
    int handleAnswer = 0;
    int handled = 0;
    int displayed = 0;
    bool conditionAnswer = false;
    int lastNum = -1;
    bool sawTrueEvent = false;
    bool hadFile = false;
    int32_t firstInt = 0;
    std::vector<int32_t> args;
    // Without a reader firstInt stays 0, so hadFile is what tells missing data from data that
    // starts with zero.
    bool createRunObject(CFile* file, CCreateObjectInfo*, int) override {
        hadFile = file != nullptr;
        if (file) firstInt = file->readAInt();
        return false;
    }
    int handleRunObject() override {
        handled++;
        return handleAnswer;
    }
    void displayRunObject(CRenderer*) override { displayed++; }
    int paused = 0, continued = 0;
    void pauseRunObject() override { paused++; }
    void continueRunObject() override { continued++; }
    bool condition(int num, CCndExtension*) override {
        lastNum = num;
        // The flag is sampled during the call, since this is the moment at which a condition would
        // look at it; its state afterwards could differ.
        sawTrueEvent = (ho->hoFlags & HOF_TRUEEVENT) != 0;
        return conditionAnswer;
    }
    void action(int num, CActExtension* act) override {
        lastNum = num;
        // Evaluates parameter 0 through the real reader, so args shows both the values and the
        // order in which the actions ran.
        args.push_back(act->getParamExpression(rh, 0));
    }
    CValue* expression(int num) override {
        lastNum = num;
        // Number 1 stands for an expression that yields no value; it returns before reading
        // arguments, so its tokens must not carry any.
        if (num == 1) return nullptr;
        // Two arguments, read in order.
        int32_t a = ho->getExpParam()->getInt();
        // Separate statements fix the reading order, which C++ would leave open if both calls
        // stood in one sum. Arguments 3 and 4 give 3 * 10 + 4 = 34, and a swap would give 43.
        int32_t b = ho->getExpParam()->getInt();
        return rh->getTempValue(a * 10 + b);
    }
};

// A program with extension objects of object info 1 (list position 0).
struct ExtFrame : LoadedProgram {
    // Borrowed: the object info belongs to run.rhOiList, which keeps it at position 0.
    CObjInfo* oil;
    CObjectCommon oc;
    // Borrowed pointers in creation order, each owned by the ext of its host; the index equals the
    // host's number.
    std::vector<Probe*> probes;

    // Builds the object info first and then the objects, which are chained in number order through
    // hoNumNext. With 0 objects the info is still there but its list is empty.
    ExtFrame(std::vector<Group> groups, int objects) : LoadedProgram(std::move(groups)) {
        auto o = std::make_unique<CObjInfo>();
        o->oilOi = 1;
        o->oilType = TYPE_EXT;
        // -1 marks an empty list, and it ends the hoNumNext chain in the same way.
        o->oilObject = -1;
        o->oilEventCount = -100;
        oil = o.get();
        run.rhOiList.push_back(std::move(o));
        run.rhMaxOI = 1;
        CObject* last = nullptr;
        for (int i = 0; i < objects; i++) {
            auto e = std::make_unique<CExtension>();
            auto p = std::make_unique<Probe>();
            probes.push_back(p.get());
            // The probe has to be in place before initObject, because that call is what reaches
            // its createRunObject.
            e->ext = std::move(p);
            e->hoNumber = static_cast<int16_t>(i);
            e->hoType = TYPE_EXT;
            e->hoOi = 1;
            e->hoOiList = oil;
            e->hoNumNext = -1;
            e->hoAdRunHeader = &run;
            e->initObject(&oc, nullptr);
            // The first object becomes the head of the list and each later one is linked behind
            // its predecessor. For three objects the chain is 0, 1, 2, -1.
            if (last == nullptr)
                oil->oilObject = e->hoNumber;
            else
                last->hoNumNext = e->hoNumber;
            // Taken before the move below, which leaves e empty; the object itself stays at the
            // same address in its new owner.
            last = e.get();
            oil->oilNObjects++;
            run.rhObjectList.push_back(std::move(e));
        }
        run.rhMaxObjects = objects;
        run.rhNObjects = objects;
        // Points every event of every group at object info position 0, the one pushed above, so
        // that conditions and actions find these objects.
        for (auto& g : layout.events)
            for (uint32_t at : g) ev.eventAt(at)->evtOiList = 0;
    }
    // The cast holds because the constructor puts nothing but CExtension objects in the list, at
    // indices equal to their numbers.
    CExtension* host(int i) { return static_cast<CExtension*>(run.rhObjectList[static_cast<size_t>(i)].get()); }
    // e counts the conditions of a group first and then its actions: after two conditions, event 2
    // is the first action.
    tagEVT* event(size_t g, size_t e = 0) { return ev.eventAt(layout.events[g][e]); }
    // Puts the event program in the state a group starts with: a new event count, no failed
    // condition, no stop asked for and group g current. The tests call it before each evaluation,
    // so that nothing carries over from the one before.
    void startEvent(size_t g) {
        ev.rh2EventCount++;
        ev.rh4ConditionsFalse = false;
        ev.rh3DoStop = false;
        ev.rhEventGroup = group(g);
    }
};

// Actions are stored from 80 upwards and conditions from -81 downwards, and both reach the run
// object counted from 0: 81 becomes action 1, and -82 becomes condition 1.
TEST(ExtensionRoutes, OwnNumbersReachTheRunObjectFromZero) {
    ExtFrame f({{.conditions = {condition(TYPE_EXT, -81, 1), condition(TYPE_EXT, -82, 1)},
                 .actions = {action(TYPE_EXT, 80, 1, {expression({num(7)})}),
                             action(TYPE_EXT, 81, 1, {expression({num(8)})})}}},
               1);
    Probe* p = f.probes[0];
    f.startEvent(0);
    // Starts at the first action, behind the two conditions, and runs on through the rest of the
    // group, so one call covers both.
    f.ev.call_Actions(f.event(0, 2));
    EXPECT_EQ(p->args, (std::vector<int32_t>{7, 8})) << "actions 80 and 81 run with their parameter";
    EXPECT_EQ(p->lastNum, 1);
    p->conditionAnswer = true;
    f.startEvent(0);
    EXPECT_TRUE(callCondition(f.event(0, 1), &f.run));
    EXPECT_EQ(p->lastNum, 1) << "condition -82 is the extension's condition 1";
}

TEST(ExtensionRoutes, PolledConditionKeepsTheObjectsThatAnswerAndHonoursNot) {
    for (bool negated : {false, true}) {
        Event c = condition(TYPE_EXT, -81, 1);
        // Bit 0 of the second flags turns the condition into its NOT form.
        c.flags2 = negated ? 1 : 0;
        ExtFrame f({{.conditions = {c}}}, 3);
        f.probes[0]->conditionAnswer = true;
        f.probes[2]->conditionAnswer = true;
        // Raised by hand on the object answering no, to show that a polled call hides an old
        // trigger from the run object.
        f.host(1)->hoFlags |= HOF_TRUEEVENT;
        f.startEvent(0);
        EXPECT_TRUE(callCondition(f.event(0), &f.run));
        EXPECT_FALSE(f.probes[1]->sawTrueEvent) << "a polled call clears the raised flag first";
        std::string kept;
        // Follows the selection from its head through hoNextSelected until a negative number ends
        // it. Plain keeps 0 and 2; with NOT only 1 is left.
        for (int n = f.oil->oilListSelected; n >= 0; n = f.run.objectAt(n)->hoNextSelected)
            kept += std::to_string(n) + " ";
        EXPECT_EQ(kept, negated ? "1 " : "0 2 ") << (negated ? "NOT keeps the objects answering no" : "plain");
    }
    ExtFrame none({{.conditions = {condition(TYPE_EXT, -81, 1)}}}, 2);
    none.startEvent(0);
    EXPECT_FALSE(callCondition(none.event(0), &none.run)) << "no object answers yes";
}

// Here the event comes from one known object, so the raiser alone is asked. It sees the true-event
// flag set, unlike in the polled route, and becomes the head of the selection when it answers yes.
TEST(ExtensionRoutes, TriggeredConditionMarksTheRaiserAndSelectsIt) {
    ExtFrame f({{.conditions = {condition(TYPE_EXT, -81, 1)}}}, 2);
    f.probes[1]->conditionAnswer = true;
    f.startEvent(0);
    EXPECT_TRUE(callTriggeredCondition(f.event(0), &f.run, f.host(1)));
    EXPECT_TRUE(f.probes[1]->sawTrueEvent);
    EXPECT_EQ(f.oil->oilListSelected, 1);
    // A raiser that answers no makes the condition false, even though object 1 would still answer
    // yes.
    f.probes[0]->conditionAnswer = false;
    f.startEvent(0);
    EXPECT_FALSE(callTriggeredCondition(f.event(0), &f.run, f.host(0)));
}

TEST(ExtensionRoutes, ExpressionReadsItsArgumentsInOrderAndNoValueGivesZero) {
    // ext(3, 4) + 1; ext#1 (no value) + 2; with no object, 0. The
    // extension token comes first; it names object info position 0.
    std::vector<Token> withArgs = {object(TYPE_EXT, 80, 1), num(3), comma(), num(4), close(), op(2), num(1)};
    Group g{.conditions = {condition(cnd::always)}, .actions = {action(act::nothing, 0, {expression(withArgs)})}};
    // Sets the object info position inside the expression's first token, which the constructor
    // does not do: it only fills in the events. Then it starts the group and evaluates the
    // parameter as an integer.
    auto value = [](ExtFrame& f) {
        eventParam* param = evtParam(f.event(0, 1), 0);
        evpFirstExp(param)->setExpOiList(0);
        f.startEvent(0);
        return f.run.get_EventExpressionInt(param);
    };
    ExtFrame e({g}, 1);
    // The probe returns 3 * 10 + 4 = 34 and the rest of the expression adds 1.
    EXPECT_EQ(value(e), 35);
    EXPECT_EQ(e.probes[0]->lastNum, 0);
    ExtFrame noValue({{.conditions = {condition(cnd::always)},
                       .actions = {action(act::nothing, 0, {expression({object(TYPE_EXT, 81, 1), op(2), num(2)})})}}},
                     1);
    // A null value counts as 0, so the sum goes on and gives 0 + 2. The check on lastNum proves
    // that the probe was really asked.
    EXPECT_EQ(value(noValue), 2);
    EXPECT_EQ(noValue.probes[0]->lastNum, 1);
    // The result is 0 and not 0 + 1: with no object to ask, the addition after the token does not
    // take effect either.
    ExtFrame empty({g}, 0);
    EXPECT_EQ(value(empty), 0) << "no object: the expression gives 0";
}

// The answer is a set of bits: 1 asks for a redraw and 2 for no further handle calls. Answer 3
// therefore gives one call and one redraw, and answer 2 one call without a redraw.
TEST(ExtensionHost, HandleAnswersDecideRedrawsAndFurtherCalls) {
    struct Case {
        int answer;
        bool changed;
        int handledAfter3;
        int displayedAfter3;
    } cases[] = {{3, false, 1, 1}, {0, false, 3, 0}, {0, true, 3, 1}, {2, false, 1, 0}};
    for (auto c : cases) {
        ExtFrame f({}, 1);
        CExtension* h = f.host(0);
        f.probes[0]->handleAnswer = c.answer;
        // Only this case has a CRCom; the others leave roc null, and handle must cope with that.
        // One redraw in three calls shows that rcChanged is used up by the first.
        if (c.changed) {
            h->roc = std::make_unique<CRCom>();
            h->roc->rcChanged = true;
        }
        for (int i = 0; i < 3; i++) h->handle();
        EXPECT_EQ(f.probes[0]->handled, c.handledAfter3) << "answer " << c.answer;
        EXPECT_EQ(f.probes[0]->displayed, c.displayedAfter3) << "answer " << c.answer << " changed " << c.changed;
    }
}

TEST(ExtensionHost, CreationGivesAReaderOnlyOverExtensionData) {
    ExtFrame f({}, 1);
    // The constructor has already initialised the object with empty extension data, and that gives
    // no reader.
    EXPECT_FALSE(f.probes[0]->hadFile);
    f.oc.ocExtension = {0x78, 0x56, 0x34, 0x12};
    // Initialising again with four bytes hands over a reader; they are read low byte first, so 78
    // 56 34 12 becomes 0x12345678.
    f.host(0)->initObject(&f.oc, nullptr);
    EXPECT_TRUE(f.probes[0]->hadFile);
    EXPECT_EQ(f.probes[0]->firstInt, 0x12345678);
}

// Pauses nest. The second pause tells the run object nothing new, and after two pauses it takes
// two resumes before it is told to continue.
TEST(ExtensionHost, OnlyTheOuterPauseAndResumeReachTheRunObject) {
    ExtFrame f({}, 2);
    f.run.pause();
    f.run.pause();
    EXPECT_EQ(f.probes[1]->paused, 1);
    f.run.resume();
    EXPECT_EQ(f.probes[1]->continued, 0);
    f.run.resume();
    EXPECT_EQ(f.probes[0]->paused, 1);
    EXPECT_EQ(f.probes[0]->continued, 1);
}

// ---- Parameter readers ----

struct Reads : LoadedProgram {
    // The string mode only decides how stored file names are read.
    explicit Reads(std::vector<Param> params, bool unicode = false)
        : LoadedProgram(
              {{.conditions = {condition(TYPE_EXT, -81, 0, params)}, .actions = {action(TYPE_EXT, 80, 0, params)}}}) {
        app.bUnicode = unicode;
        // The same parameters follow both events, event 1 being the action and event 0 the
        // condition, so an index means the same thing to both readers.
        act.initialize(ev.eventAt(layout.events[0][1]));
        cnd.initialize(ev.eventAt(layout.events[0][0]));
    }
    CActExtension act;
    CCndExtension cnd;
};

// Copies the characters without a closing zero, which lets a test fill a parameter completely.
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ExtensionParams, ColourPositionAndPlainWords) {
    Reads r({intParam(24, 0x00112233), expression({num(0x7F010203)}), positionParam(-1, 0, -1, 2), shortParam(50, -5)});
    // The colour readers swap red and blue of the stored value: 0x00112233 comes back as
    // 0x00332211. The expression's 0x7F010203 first loses 0x7F and then turns into 0x00030201.
    EXPECT_EQ(r.act.getParamColour(&r.run, 0), 0x00332211);
    EXPECT_EQ(r.cnd.getParamColour(&r.run, 0), 0x00332211);
    EXPECT_EQ(r.act.getParamColour(&r.run, 1), 0x00030201) << "an expression's colour loses its top byte";
    // The position is packed with 2 in the high word and -1 as 0xFFFF in the low word. The low
    // word must be masked, or its sign would overwrite the upper half.
    EXPECT_EQ(static_cast<uint32_t>(r.act.getParamPosition(&r.run, 2)), 0x0002FFFFu);
    // A 16-bit word keeps its sign when widened, whichever reader and whichever method takes it.
    EXPECT_EQ(r.act.getParamAltValue(&r.run, 3), -5);
    EXPECT_EQ(r.cnd.getParamOi(&r.run, 3), -5);
}

TEST(ExtensionParams, NumbersBeyondTheEventReadAsAbsent) {
    std::vector<Param> many;
    // Parameter i holds 100 + i, so a wrong index shows in the value.
    for (int i = 0; i < 20; i++) many.push_back(expression({num(100 + i)}));
    Reads r(many);
    EXPECT_EQ(r.act.getParamExpression(&r.run, 18), 118) << "a parameter past the sixteenth is still read";
    EXPECT_EQ(r.cnd.getParamExpression(&r.run, 19), 119);
    // Indices run from 0 to 19 here, so 20, 25 and -1 name no parameter. Each reader then has its
    // own neutral answer: 0 for an expression, -1 for a plain word and an empty text for a string.
    EXPECT_EQ(r.act.getParamExpression(&r.run, 20), 0);
    EXPECT_EQ(r.act.getParamAltValue(&r.run, 25), -1);
    EXPECT_EQ(r.act.getParamExpString(&r.run, -1), u"");
    EXPECT_EQ(r.act.getParamObject(&r.run, 3), nullptr) << "an expression is not an object parameter";
}

TEST(ExtensionParams, FileNamesByKindAndStringMode) {
    // The same name in two encodings, 16-bit units with the low byte first and single bytes, each
    // closed by a zero.
    std::vector<uint8_t> wide = {'a', 0, 0xE9, 0, 'b', 0, 0, 0};
    std::vector<uint8_t> narrow = {'a', 0xE9, 'b', 0};
    for (bool unicode : {false, true}) {
        Reads r({rawParam(40, unicode ? wide : narrow), rawParam(63, narrow), expression({str("x.arr")}),
                 rawParam(40, narrow)},
                unicode);
        // For kind 40 the action reader follows the string mode, so parameter 0 changes its
        // encoding with the loop. Parameters 1 and 3 stay 8-bit in both passes.
        EXPECT_EQ(r.act.getParamFilename(&r.run, 0), u"a\u00e9b") << "unicode " << unicode;
        EXPECT_EQ(r.act.getParamFilename2(&r.run, 1), u"a\u00e9b");
        EXPECT_EQ(r.act.getParamFilename(&r.run, 2), u"x.arr") << "an expression gives its text";
        EXPECT_EQ(r.cnd.getParamFilename(&r.run, 3), u"a\u00e9b") << "conditions read 8-bit names in either mode";
    }
    // A name that fills its parameter without a zero ends with the record.
    Reads r({rawParam(40, bytes("abcd"))});
    EXPECT_EQ(r.act.getParamFilename(&r.run, 0), u"abcd");
}

TEST(ExtensionParams, ExtensionDataWithinItsRecordOnly) {
    // Builds a record whose first word is its claimed length m, low byte first, whatever the real
    // size dataSize is; the rest is filler. dataSize must be at least 2.
    auto ext = [](int16_t m, size_t dataSize) {
        std::vector<uint8_t> d(dataSize, 0xAB);
        d[0] = static_cast<uint8_t>(m);
        d[1] = static_cast<uint8_t>(m >> 8);
        return rawParam(55, d);
    };
    // In order: a length that covers just the 6 leading bytes, one that fits, one of 16 in a
    // record of 12, and a negative one.
    Reads r({ext(6, 16), ext(16, 16), ext(16, 12), ext(-3, 16)});
    EXPECT_EQ(r.act.getParamExtension(&r.run, 0), nullptr);
    auto f = r.act.getParamExtension(&r.run, 1);
    ASSERT_NE(f, nullptr);
    // The reader covers only what follows the 6 leading bytes: 16 - 6 = 10. A length of 6 leaves
    // nothing, which is why parameter 0 gives null.
    EXPECT_EQ(f->length(), 10u);
    EXPECT_EQ(r.act.getParamExtension(&r.run, 2), nullptr) << "a length past the record is refused";
    EXPECT_EQ(r.act.getParamExtension(&r.run, 3), nullptr);
}

}  // namespace

}  // namespace extensions_ExtensionHost_test
