// The multiple-touch object: touch slots, the pinch, strokes and their depth,
// recognition, conditions and expressions, templates loaded from files.
#include "extensions/CRunMultipleTouch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "dwzwriter/MultipleTouch.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/LoadedProgram.h"
#include "extensions/CActExtension.h"
#include "extensions/CCndExtension.h"
#include "extensions/CExtension.h"
#include "runtime/CObjInfo.h"
#include "runtime/CPXE.h"
#include "runtime/CRun.h"

namespace extensions_CRunMultipleTouch_test {

namespace {

using namespace dwzw;
namespace fs = std::filesystem;

// The host, the object info and the event builders below all take this one type, so the events in
// a test group name the same kind of object that MTFrame creates.
constexpr int16_t TYPE_MT = 32;

// Wraps a constant as a whole expression parameter, the form in which the conditions and actions
// below take their numbers.
Param n(int32_t v) { return expression({num(v)}); }

// A frame with one multiple-touch object (object info 1, list position 0)
// and the groups given; events of the groups name that object.
struct MTFrame : LoadedProgram {
    // Not owned: run.rhOiList holds the object info, run.rhObjectList holds the host, and the host
    // holds the extension. These three pointers are shortcuts that last as long as the run does.
    CObjInfo* oil;
    CObjectCommon oc;
    CExtension* host;
    CRunMultipleTouch* mt;
    // Each finger is held by its own pointer so that its address stays the same when the vector
    // grows; a slot identifies its touch by that address. Fingers stay here after they are lifted,
    // so indexes count every finger made.
    std::vector<std::unique_ptr<CTouch>> fingers;

    explicit MTFrame(const MultipleTouch& def, std::vector<Group> groups = {{.conditions = {condition(cnd::always)}}})
        : LoadedProgram(std::move(groups)) {
        auto o = std::make_unique<CObjInfo>();
        o->oilOi = 1;
        o->oilType = TYPE_MT;
        o->oilEventCount = -100;
        oil = o.get();
        run.rhOiList.push_back(std::move(o));
        run.rhMaxOI = 1;
        // The extension data has to be in place before initObject is handed this common block
        // further down.
        oc.ocExtension = multipleTouchData(def, false);
        auto e = std::make_unique<CExtension>();
        e->ext = std::make_unique<CRunMultipleTouch>();
        e->hoType = TYPE_MT;
        e->hoOi = 1;
        e->hoOiList = oil;
        // Ends the chain of objects of this kind. With oilObject 0 and oilNObjects 1 below, the
        // chain is exactly the one host at list position 0.
        e->hoNumNext = -1;
        e->hoAdRunHeader = &run;
        e->initObject(&oc, nullptr);
        // Both raw pointers are taken before e is moved into the object list, because after the
        // move e is empty.
        host = e.get();
        mt = static_cast<CRunMultipleTouch*>(e->ext.get());
        oil->oilObject = 0;
        oil->oilNObjects = 1;
        run.rhObjectList.push_back(std::move(e));
        run.rhMaxObjects = 1;
        run.rhNObjects = 1;
        // Points each event, the plain "always" ones included, at entry 0 of rhOiList, where the
        // object info was pushed. Expressions inside parameters carry their own index, which
        // value() sets separately.
        for (auto& g : layout.events)
            for (uint32_t at : g) ev.eventAt(at)->evtOiList = 0;
    }
    CTouch* finger(double x, double y) {
        fingers.push_back(std::make_unique<CTouch>(CTouch{x, y, 1}));
        return fingers.back().get();
    }
    // Changes the finger in place before reporting it: the slot holds a pointer to this same
    // CTouch, so no new touch object is made for a move.
    void move(CTouch* t, double x, double y) {
        t->x = x;
        t->y = y;
        mt->touchMoved(t);
    }
    void end(CTouch* t) { mt->touchEnded(t); }
    // Puts the event program in the state of a group about to be tested: a fresh event number, no
    // false condition or stop left from an earlier call, and group g as the current one.
    void startEvent(size_t g) {
        ev.rh2EventCount++;
        ev.rh4ConditionsFalse = false;
        ev.rh3DoStop = false;
        ev.rhEventGroup = group(g);
    }
    // Condition k of group g, asked in an ordinary pass.
    bool polled(size_t g, size_t k = 0) {
        startEvent(g);
        CCndExtension c;
        tagEVT* e = event(g, k);
        c.initialize(e);
        // With the flag cleared the condition has to answer from the recorded loop counts, and not
        // as an event the object has just raised.
        host->hoFlags &= ~HOF_TRUEEVENT;
        // Extension conditions are numbered downward from -81, so -81 gives 0 and -83 gives 2,
        // which matches the mtouch condition numbers.
        return mt->condition(-81 - e->evtNum(), &c);
    }
    // Runs event k of group g as an action. k counts the group's conditions too, so with a single
    // "always" condition the first action is event 1. Action numbers start at 80, so 83 becomes 3.
    void act(size_t g, size_t k) {
        CActExtension a;
        tagEVT* e = event(g, k);
        a.initialize(e);
        mt->action(e->evtNum() - 80, &a);
    }
    // The first parameter of action k of group g as an int.
    int32_t value(size_t g, size_t k) {
        eventParam* param = evtParam(event(g, k), 0);
        // The expression's first token refers to the object through its own list index, which the
        // constructor's loop over events does not reach.
        evpFirstExp(param)->setExpOiList(0);
        startEvent(g);
        return run.get_EventExpressionInt(param);
    }
    // Gives -1 when no stroke array exists, so that case can be told from an array with no strokes
    // in it.
    int strokes() const { return mt->touchArray ? static_cast<int>(mt->touchArray->size()) : -1; }
};

// An action whose parameter is the extension's expression with one
// touch-number argument (evaluated by the tests, never run).
Event readExp(int number, int touch) {
    // The harmless action only carries the parameter. The tokens are the extension's expression,
    // its touch number and the closing bracket that ends the argument.
    return action(act::nothing, 0, {expression({multipleTouchExpression(TYPE_MT, 1, number), num(touch), close()})});
}

TEST(CRunMultipleTouch, IsTheApplicationsTouchReceiverWhileItLives) {
    MTFrame f({});
    EXPECT_EQ(f.app.touches, f.mt);
    f.mt->destroyRunObject(false);
    // The application keeps a plain pointer to its receiver, so the object must withdraw it on
    // destruction or later touches would go to a dead object.
    EXPECT_EQ(f.app.touches, nullptr);
}

TEST(CRunMultipleTouch, TenSlotsAndAnEleventhTouchIsIgnored) {
    MTFrame f({});
    // The same touch twice takes one slot.
    CTouch* once = f.finger(1, 1);
    f.mt->touchBegan(once);
    f.mt->touchBegan(once);
    EXPECT_EQ(f.mt->touches[1].touche, nullptr) << "a held touch begins no second time";
    f.end(once);
    std::vector<CTouch*> t;
    for (int i = 0; i < 11; i++) {
        // The fractions make the truncation visible: the fourth finger is at 30.9, 5.7 and its
        // slot must read 30, 5.
        t.push_back(f.finger(10 * i + 0.9, 5.7));
        EXPECT_TRUE(f.mt->touchBegan(t.back())) << "every touch is taken";
    }
    for (int i = 0; i < 10; i++) EXPECT_EQ(f.mt->touches[static_cast<size_t>(i)].touche, t[static_cast<size_t>(i)]);
    EXPECT_EQ(f.mt->touches[3].x, 30) << "truncated toward zero";
    EXPECT_EQ(f.mt->touches[3].y, 5);
    // The eleventh touch finds no free slot and leaves this at the last slot filled.
    EXPECT_EQ(f.mt->lastNewTouch, 9);
    EXPECT_EQ(f.mt->expression(mtouch::touchCount)->getInt(), 10);
    // The same touch again takes no second slot.
    f.end(t[4]);
    EXPECT_EQ(f.mt->touches[4].touche, nullptr);
    EXPECT_EQ(f.mt->touches[4].tEnd, 2);
    EXPECT_EQ(f.mt->lastEndTouch, 4);
    // The eleventh finger was accepted but given no slot, so it can begin now that slot 4 is free.
    f.mt->touchBegan(t[10]);
    EXPECT_EQ(f.mt->touches[4].touche, t[10]) << "the first free slot";
    // New and end marks last two loops.
    f.mt->handleRunObject();
    // Both marks start at 2 and drop by one per handled loop. The new touch did not clear the end
    // mark of the one before it, so the slot shows both at once.
    EXPECT_EQ(f.mt->touches[4].tNew, 1);
    EXPECT_EQ(f.mt->touches[4].tEnd, 1);
    // Two more loops take the mark from 1 to 0 and then hold it there; it does not go negative.
    f.mt->handleRunObject();
    f.mt->handleRunObject();
    EXPECT_EQ(f.mt->touches[4].tNew, 0);
}

TEST(CRunMultipleTouch, TwoTouchesMakeAPinchAndAThirdEndsIt) {
    MTFrame f({});
    // An arbitrary loop number, chosen so that newPitchCount can be seen to copy it when the pinch
    // begins.
    f.run.rh4EventCount = 7;
    CTouch* a = f.finger(10, 10);
    CTouch* b = f.finger(40, 50);
    f.mt->touchBegan(a);
    EXPECT_EQ(f.mt->getDistance(), -1) << "one finger is no pinch";
    f.mt->touchBegan(b);
    EXPECT_EQ(f.mt->pitch1, 0);
    EXPECT_EQ(f.mt->pitch2, 1);
    // The fingers are 30 apart across and 40 down, so the distance is 50. It is kept as the base
    // for the percentage.
    EXPECT_EQ(f.mt->pitchDistance, 50);
    EXPECT_EQ(f.mt->newPitchCount, 7);
    // Now 60 across and 80 down, a distance of 100: twice the starting 50, hence 200 percent.
    f.move(b, 70, 90);
    EXPECT_EQ(f.mt->getDistance(), 100);
    EXPECT_EQ(f.mt->expression(mtouch::pinchPercentage)->getInt(), 200) << "percent of the starting distance";
    // (10,10) to (70,90): dx 60, dy 80 downward, so 360 - 53.13.
    EXPECT_EQ(f.mt->expression(mtouch::pinchAngle)->getInt(), 306);
    CTouch* c = f.finger(0, 0);
    f.mt->touchBegan(c);
    EXPECT_EQ(f.mt->pitch1, -1);
    EXPECT_EQ(f.mt->pitch2, -1);
    EXPECT_EQ(f.mt->expression(mtouch::pinchDistance)->getInt(), -1);
    EXPECT_EQ(f.mt->expression(mtouch::pinchAngle)->getInt(), -1);
    EXPECT_EQ(f.mt->expression(mtouch::pinchPercentage)->getInt(), -1);
    // All three must be lifted so that the next two fingers take slots 0 and 1 again.
    for (CTouch* t : {a, b, c}) f.end(t);
    // The next two touches make a new pinch.
    f.run.rh4EventCount = 9;
    f.mt->touchBegan(f.finger(0, 0));
    f.mt->touchBegan(f.finger(0, 30));
    EXPECT_EQ(f.mt->pitch1, 0);
    EXPECT_EQ(f.mt->pitch2, 1);
    EXPECT_EQ(f.mt->newPitchCount, 9);
    // Lifting either pinch finger ends the pinch.
    f.end(f.fingers[3].get());
    // Only the lifted finger's side is reset. The other keeps its slot number, so a pinch exists
    // only while both are set, and getDistance must give -1 here.
    EXPECT_EQ(f.mt->pitch1, -1);
    EXPECT_EQ(f.mt->pitch2, 1);
    EXPECT_EQ(f.mt->getDistance(), -1);
}

TEST(CRunMultipleTouch, StrokesKeepTheLastDepthOnes) {
    struct Case {
        const char* what;
        int16_t definitionDepth;
        // Left empty, the action is not run and the definition's depth stands. The second value is
        // the depth.
        std::vector<int> setRecognition;  // the set-recognition action's two values, when given
        int touches;
        int strokes;
    };
    // Depth is held between 1 and 10 from either source. In the first case four touches begin at x
    // 10, 11, 12 and 13; the stroke at 10 is dropped and three remain.
    const std::vector<Case> cases = {
        {"depth 3, four touches", 3, {}, 4, 3},
        {"a definition's depth of 0 keeps one stroke", 0, {}, 3, 1},
        {"a definition's negative depth keeps one stroke", -5, {}, 3, 1},
        {"set to depth 0", 3, {1, 0}, 3, 1},
        {"set to depth 1", 3, {1, 1}, 3, 1},
        {"set to depth 25 keeps ten", 3, {1, 25}, 12, 10},
    };
    for (const Case& c : cases) {
        std::vector<Group> groups = {{.conditions = {condition(cnd::always)}}};
        if (!c.setRecognition.empty())
            groups[0].actions.push_back(multipleTouchAction(TYPE_MT, 1, mtouch::setRecognition,
                                                            {n(c.setRecognition[0]), n(c.setRecognition[1])}));
        MTFrame f({.width = 100, .height = 100, .flags = 1, .depth = c.definitionDepth}, groups);
        // Event 1 is the action, since event 0 is the "always" condition. It runs before any touch
        // so that the new depth governs every stroke.
        if (!c.setRecognition.empty()) f.act(0, 1);
        // Each finger is lifted before the next begins, so twelve touches fit in the ten slots,
        // and each has its own x to show which strokes survived.
        for (int i = 0; i < c.touches; i++) {
            CTouch* t = f.finger(10 + i, 10);
            f.mt->touchBegan(t);
            f.end(t);
        }
        EXPECT_EQ(f.strokes(), c.strokes) << c.what;
        // The most recent stroke is the last touch's.
        if (f.strokes() > 0) {
            EXPECT_EQ(f.mt->touchArray->back()[0], 10 + c.touches - 1) << c.what;
        }
    }
}

TEST(CRunMultipleTouch, StrokesRecordPointsInsideTheRectangleFromItsCorner) {
    MTFrame f({.width = 100, .height = 50, .flags = 1, .depth = 3});
    // The rectangle now covers x 20 to 119 and y 10 to 59, and points are stored less its corner:
    // (30,20) becomes (10,10).
    f.host->hoX = 20;
    f.host->hoY = 10;
    CTouch* t = f.finger(30, 20);
    f.mt->touchBegan(t);
    // Holds the slot number of the finger being recorded, with -1 for none.
    EXPECT_EQ(f.mt->touchCaptured, 0);
    f.move(t, 30, 20);   // not moved: nothing added
    f.move(t, 40, 25);   // added
    f.move(t, 200, 25);  // outside: not added
    f.move(t, 119, 59);  // the last point inside
    f.end(t);            // ended where it was: nothing more
    EXPECT_EQ(f.mt->touchCaptured, -1);
    ASSERT_EQ(f.strokes(), 1);
    // A stroke is a flat list of x, y pairs. The point at (200,25) is missing, yet recording went
    // on when the finger came back inside at (119,59), stored as (99,49).
    EXPECT_EQ(f.mt->touchArray->back(), (std::vector<int>{10, 10, 20, 15, 99, 49}));
    // A touch that begins outside adds an empty stroke and captures nothing.
    CTouch* out = f.finger(0, 0);
    f.mt->touchBegan(out);
    // This point is inside the rectangle, but the finger was not captured when it began, so its
    // stroke stays empty.
    f.move(out, 50, 30);
    EXPECT_EQ(f.strokes(), 2);
    EXPECT_TRUE(f.mt->touchArray->back().empty());
    // Recognition over a single stroke of one point clears the result and
    // raises nothing.
    f.mt->touchArray->back() = {5, 5};
    // Leaves the one-point stroke as the only one, fewer than the depth of 3 asked for below.
    f.mt->touchArray->erase(f.mt->touchArray->begin());
    // Stale results are planted so that the clearing can be seen.
    f.mt->gestureName = u"old";
    f.mt->gesturePercent = 0.5;
    f.mt->recognize(3, std::nullopt);
    EXPECT_EQ(f.mt->gestureName, u"");
    EXPECT_EQ(f.mt->gesturePercent, 0);
    EXPECT_EQ(f.mt->newGestureCount, -1);
}

TEST(CRunMultipleTouch, RecognisesTheMostRecentStrokesAgainstTheDefinitionsTemplates) {
    // Each bracketed name starts a template and each s line gives the points of a stroke. Their
    // order sets the gesture numbers: flat is 0 and vee is 1.
    MTFrame f({.width = 200,
               .height = 200,
               .flags = 1,
               .depth = 2,
               .templates = "[flat]\r\ns=(0,0)(100,0)\r\n[vee]\r\ns=(0,0)(50,100)(100,0)\r\n"});
    ASSERT_TRUE(f.mt->recognizer);
    ASSERT_EQ(f.mt->recognizer->PointClouds.size(), 2u);
    f.run.rh4EventCount = 3;
    // Drawn as the template is written: the same cloud, matched exactly.
    CTouch* t = f.finger(0, 0);
    f.mt->touchBegan(t);
    f.move(t, 50, 100);
    f.move(t, 100, 0);
    f.end(t);
    // The depth is 2 but only one stroke was drawn; recognition works with what there is.
    f.mt->recognize(f.mt->depth, std::nullopt);
    EXPECT_EQ(f.mt->gestureName, u"vee");
    EXPECT_EQ(f.mt->gestureNumber, 1);
    EXPECT_EQ(f.mt->expression(mtouch::gesturePercent)->getInt(), 100);
    EXPECT_EQ(f.mt->expression(mtouch::gestureName)->getString(), u"vee");
    EXPECT_EQ(f.mt->newGestureCount, 3);
    // A name limits the comparison to that template. With no match the gesture number becomes -1
    // instead of keeping the earlier 1.
    f.mt->recognize(f.mt->depth, u"flat");
    EXPECT_EQ(f.mt->gestureNumber, -1) << "against the flat one alone: too far";
}

TEST(CRunMultipleTouch, TouchConditionsFollowTheirNumbersAndTheLoop) {
    MTFrame f({}, {{.conditions = {multipleTouchCondition(TYPE_MT, 1, mtouch::newTouch, {n(12)})}},
                   {.conditions = {multipleTouchCondition(TYPE_MT, 1, mtouch::newTouch, {n(-1)})}},
                   {.conditions = {multipleTouchCondition(TYPE_MT, 1, mtouch::newTouch, {n(0)})}},
                   {.conditions = {multipleTouchCondition(TYPE_MT, 1, mtouch::newTouch, {n(1)})}},
                   {.conditions = {multipleTouchCondition(TYPE_MT, 1, mtouch::touchActive, {n(0)})}},
                   {.conditions = {multipleTouchCondition(TYPE_MT, 1, mtouch::newPinch)}},
                   {.conditions = {multipleTouchCondition(TYPE_MT, 1, mtouch::newGesture)}}});
    f.run.rh4EventCount = 4;
    f.mt->touchBegan(f.finger(5, 5));
    EXPECT_FALSE(f.polled(0)) << "touch number 12";
    EXPECT_TRUE(f.polled(1)) << "any touch";
    EXPECT_TRUE(f.polled(2)) << "touch 0";
    EXPECT_FALSE(f.polled(3)) << "touch 1 has not begun";
    EXPECT_TRUE(f.polled(4)) << "touch 0 is active";
    f.run.rh4EventCount = 5;
    // Only the loop count has advanced; handleRunObject was not called, so the slot's own new mark
    // has not been counted down. The condition must therefore compare loop numbers.
    EXPECT_FALSE(f.polled(1)) << "in the next loop the new touch is no longer new";
    EXPECT_TRUE(f.polled(4)) << "but still active";
    // The second finger lands exactly on the first. A pinch still begins, even with a starting
    // distance of 0.
    f.mt->touchBegan(f.finger(5, 5));
    EXPECT_TRUE(f.polled(5)) << "a new pinch in this loop";
    EXPECT_FALSE(f.polled(6)) << "no gesture";
    // polled() would clear this flag, so the condition is called directly. It must hold although
    // no gesture was recorded for loop 6.
    f.host->hoFlags |= HOF_TRUEEVENT;
    CCndExtension c;
    c.initialize(f.event(6, 0));
    f.run.rh4EventCount = 6;
    EXPECT_TRUE(f.mt->condition(mtouch::newGesture, &c)) << "raised by the object itself";
}

TEST(CRunMultipleTouch, ExpressionsOfATouchAndNumbersOutsideTheSlots) {
    // Event 0 is the condition, so value(0, 1) reads the first expression listed here and value(0,
    // 9) the last.
    MTFrame f({}, {{.conditions = {condition(cnd::always)},
                    .actions = {readExp(mtouch::touchX, 0), readExp(mtouch::touchX, 10), readExp(mtouch::touchX, 3),
                                readExp(mtouch::originX, 0), readExp(mtouch::deltaX, 0), readExp(mtouch::deltaY, 0),
                                readExp(mtouch::touchAngle, 0), readExp(mtouch::touchDistance, 0),
                                readExp(mtouch::touchX, -1)}},
                   {.conditions = {condition(cnd::always)},
                    .actions = {multipleTouchAction(TYPE_MT, 1, mtouch::setOriginX, {n(0), n(100)})}}});
    CTouch* t = f.finger(50, 60);
    f.mt->touchBegan(t);
    EXPECT_EQ(f.value(0, 1), 50) << "x of touch 0";
    EXPECT_EQ(f.value(0, 4), 50) << "its origin, not moved";
    // Moves by 30 across and 40 up from the origin, giving a distance of 50 and an angle of 53.13
    // degrees, read as 53. Delta y keeps the screen's direction and is -40.
    f.move(t, 80, 20);
    EXPECT_EQ(f.value(0, 1), 80);
    EXPECT_EQ(f.value(0, 2), -1) << "touch number 10";
    EXPECT_EQ(f.value(0, 9), -1) << "touch number -1";
    EXPECT_EQ(f.value(0, 3), -1) << "a free slot never used";
    EXPECT_EQ(f.value(0, 5), 30) << "delta x";
    EXPECT_EQ(f.value(0, 6), -40) << "delta y";
    EXPECT_EQ(f.value(0, 7), 53) << "angle of (30, 40 up)";
    EXPECT_EQ(f.value(0, 8), 50) << "distance";
    f.end(t);
    EXPECT_EQ(f.value(0, 1), 80) << "a freed slot keeps its last position";
    // The slot stores positions without the scroll: setting 100 stores 100 - 30 = 70, and reading
    // adds the 30 back.
    f.run.rhWindowX = 30;
    f.act(1, 1);
    EXPECT_EQ(f.mt->touches[0].startX, 70) << "the origin set in frame coordinates";
    EXPECT_EQ(f.value(0, 4), 100);
}

// In a sub-application, X and Y are in its frame: less its place in the
// parent (parentX, parentY), plus its own scroll, less the parent's scroll.
TEST(CRunMultipleTouch, ASubApplicationsTouchesAreInItsOwnFrame) {
    MTFrame f({}, {{.conditions = {condition(cnd::always)},
                    .actions = {readExp(mtouch::touchX, 0), readExp(mtouch::touchY, 0)}}});
    CRunApp parent;
    // The parent needs a run of its own because its scroll is read from there.
    parent.run = std::make_unique<CRun>(&parent);
    parent.run->rhWindowX = 50;
    parent.run->rhWindowY = 7;
    CPXE holder;
    f.app.parentApp = &parent;
    f.app.subApp = &holder;
    f.app.parentX = 100;
    f.app.parentY = 10;
    f.run.rhWindowX = 20;
    f.run.rhWindowY = 5;
    f.mt->touchBegan(f.finger(150, 60));
    EXPECT_EQ(f.value(0, 1), 20) << "150 - 100 + 20 - 50";
    EXPECT_EQ(f.value(0, 2), 48) << "60 - 10 + 5 - 7";
    // Without a holder only the parent's scroll drops out of the sum; the place in the parent
    // still counts: 150 - 100 + 20 = 70.
    f.app.subApp = nullptr;
    EXPECT_EQ(f.value(0, 1), 70) << "a top-level application has no parent's scroll to take";
    // The parent is declared after f and so is destroyed first; the link is cut before f's
    // application is torn down.
    f.app.parentApp = nullptr;
}

// Recognition with a depth of 0 set by the action still looks at the last
// stroke.
TEST(CRunMultipleTouch, SetRecognitionKeepsADepthOfAtLeastOne) {
    MTFrame f({.width = 200, .height = 200, .flags = 1, .depth = 5, .templates = "[vee]\r\ns=(0,0)(50,100)(100,0)\r\n"},
              {{.conditions = {condition(cnd::always)},
                .actions = {multipleTouchAction(TYPE_MT, 1, mtouch::setRecognition, {n(1), n(0)}),
                            multipleTouchAction(TYPE_MT, 1, mtouch::recognize, {n(0)})}}});
    // Replaces the definition's depth of 5 with 0, which must be raised to 1; a depth of 0 would
    // leave recognition no stroke to look at.
    f.act(0, 1);
    EXPECT_EQ(f.mt->depth, 1);
    CTouch* t = f.finger(0, 0);
    f.mt->touchBegan(t);
    f.move(t, 50, 100);
    f.move(t, 100, 0);
    f.end(t);
    f.act(0, 2);
    EXPECT_EQ(f.mt->gestureName, u"vee");
}

TEST(CRunMultipleTouch, TemplateFilesAreReadFromTheDocumentsFolderOnly) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("dwzmt-" + std::to_string(getpid()));
    fs::create_directories(dir / "documents");
    {
        // UTF-16 with its mark, lines ending in CR LF.
        std::ofstream out(dir / "documents" / "gestures.txt", std::ios::binary);
        const std::u16string text = u"\uFEFF[flat]\r\ns=(0,0)(100,0)\r\n[vee]\r\ns=(0,0)(50,100)(100,0)\r\n";
        // Writes the low byte first, so the mark U+FEFF goes out as FF FE, which tells the reader
        // the byte order.
        for (char16_t c : text) out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
        // A well-formed template one level above the documents folder: if the path were followed,
        // the load would change the clouds. Both files are closed by the end of this block, before
        // anything is loaded.
        std::ofstream(dir / "outside.txt") << "[outside]\ns=(0,0)(10,10)\n";
    }
    MTFrame f({.flags = 1});
    f.app.setDocumentsFolder((dir / "documents").string());
    f.app.setCachesFolder((dir / "caches").string());
    f.mt->actLoadIni(u"gestures.txt");
    // Stops the test here on a wrong count, since the next line indexes the second cloud.
    ASSERT_EQ(f.mt->recognizer->PointClouds.size(), 2u);
    EXPECT_EQ(f.mt->recognizer->PointClouds[1].Name, u"vee");
    f.mt->actLoadIni(u"../outside.txt");
    // The failed load also leaves the templates from the earlier file in place.
    EXPECT_EQ(f.mt->recognizer->PointClouds.size(), 2u) << "a name that climbs out of the folder finds nothing";
    // With an error code, a failed clean-up does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

}  // namespace extensions_CRunMultipleTouch_test
