// The host's services to its run object and the frame's font and colour
// services reaching extension objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "application/ObjectKinds.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "events/LoadedProgram.h"
#include "extensions/CExtension.h"
#include "graphics/CFontInfo.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"
#include "runtime/movements/CMoveExtension.h"
#include "services/CRect.h"

namespace extensions_ExtensionServices_test {

namespace {

// Marks the hosts as extension objects; the tests use hoType 2 for an object that is not one.
constexpr int16_t TYPE_EXT = 32;

// A run object with a font and a colour of its own.
struct Styled : CRunExtension {
    int32_t height = 20;
    int colour = 0x123456;
    // Heights in the order in which they were set, so a test can see both the value and the number
    // of calls.
    std::vector<int32_t> fontsSet;
    CRect lastRect{};
    // Hands a new font to the caller on each call, so changing the result does not change this
    // object.
    std::unique_ptr<CFontInfo> getRunObjectFont() override {
        auto f = std::make_unique<CFontInfo>();
        f->lfHeight = height;
        f->lfWeight = 700;
        f->setName(u"Courier");
        return f;
    }
    void setRunObjectFont(const CFontInfo& info, const CRect& rect) override {
        fontsSet.push_back(info.lfHeight);
        lastRect = rect;
    }
    int getRunObjectTextColor() override { return colour; }
    void setRunObjectTextColor(int c) override { colour = c; }
};

// Answers its expression number plus ten times the parameter it was handed;
// counts its handle calls.
struct Answering : CRunExtension {
    int handled = 0;
    int handleRunObject() override {
        handled++;
        return REFLAG_ONESHOT;
    }
    // Reads the parameter back through the host, where callExpression left it: parameter 7 and
    // number 3 give 7 * 10 + 3 = 73.
    CValue* expression(int num) override { return rh->getTempValue(ho->getExpressionParam() * 10 + num); }
};

// An extension movement that answers its action and keeps the parameter.
struct MvtAnswer : CRunMvtExtension {
    // Only the action number enters the answer, 4 * 2.5 = 10, so the parameter has to be checked
    // separately on the movement.
    double actionEntry(int action) override { return action * 2.5; }
};

// Slots 0, 2 and 3 hold extension objects; slot 1 is empty.
struct Frame : LoadedProgram {
    // Borrowed pointers in creation order, not by slot: hosts[1] is the object in slot 2 and
    // hosts[2] the one in slot 3.
    std::vector<CExtension*> hosts;

    Frame() : LoadedProgram({}) {
        // All four slots start out null, and slot 1 is left that way to give the object walk a
        // gap.
        run.rhObjectList.resize(4);
        for (int slot : {0, 2, 3}) {
            auto e = std::make_unique<CExtension>();
            if (slot == 0)
                e->ext = std::make_unique<Styled>();
            else if (slot == 2)
                e->ext = std::make_unique<Answering>();
            else
                e->ext = std::make_unique<CRunExtension>();
            e->hoNumber = static_cast<int16_t>(slot);
            e->hoType = TYPE_EXT;
            e->hoAdRunHeader = &run;
            // Initialised without common data or creation info, so a host must accept null for
            // both.
            e->initObject(nullptr, nullptr);
            // Has to come before the move, which empties e.
            hosts.push_back(e.get());
            run.rhObjectList[static_cast<size_t>(slot)] = std::move(e);
        }
        // The first number counts slots, the second only the filled ones; the object walk depends
        // on the difference.
        run.rhMaxObjects = 4;
        run.rhNObjects = 3;
    }
};

TEST(ExtensionServices, FontAndColourGoThroughTheRunObject) {
    Frame f;
    CExtension* styled = f.hosts[0];
    // Slot 3 holds the base CRunExtension, so its answers are the defaults for an extension that
    // overrides nothing.
    CExtension* plain = f.hosts[2];
    std::unique_ptr<CFontInfo> font = f.run.getObjectFont(styled);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->lfHeight, 20);
    EXPECT_EQ(font->lfWeight, 700);
    EXPECT_EQ(font->lfFaceName, u"Courier");
    std::unique_ptr<CFontInfo> none = f.run.getObjectFont(plain);
    ASSERT_NE(none, nullptr) << "an object without a font answers an empty font, never null";
    // Compared with a freshly made CFontInfo rather than fixed values, so the test holds whatever
    // the defaults are.
    EXPECT_EQ(none->lfHeight, CFontInfo().lfHeight);
    EXPECT_EQ(none->lfFaceName, CFontInfo().lfFaceName);

    CFontInfo big;
    big.lfHeight = 36;
    f.run.setObjectFont(styled, big, crect_make(1, 2, 3, 4));
    auto* s = static_cast<Styled*>(styled->ext.get());
    EXPECT_EQ(s->fontsSet, std::vector<int32_t>{36});
    // The arguments are edges, not a size: right is 3 as given, where a width of 3 from left 1
    // would make it 4.
    EXPECT_EQ(s->lastRect.right, 3);
    // The base run object has nowhere to keep a font; the call only has to return.
    f.run.setObjectFont(plain, big, crect_make(0, 0, 0, 0));

    EXPECT_EQ(f.run.getObjectTextColor(styled), 0x123456);
    f.run.setObjectTextColor(styled, 0xABCDEF);
    EXPECT_EQ(s->colour, 0xABCDEF);
    EXPECT_EQ(f.run.getObjectTextColor(styled), 0xABCDEF);
    EXPECT_EQ(f.run.getObjectTextColor(plain), 0) << "the base run object's colour";
}

TEST(ExtensionServices, ObjectWalkSkipsEmptySlotsAndStopsAtTheCount) {
    Frame f;
    CExtension* walker = f.hosts[0];
    std::vector<CObject*> seen;
    // The walk's position is kept between calls and not passed in, so getFirstObject must come
    // before getNextObject, and it starts the walk afresh.
    for (CObject* o = walker->getFirstObject(); o != nullptr; o = walker->getNextObject()) seen.push_back(o);
    EXPECT_EQ(seen, (std::vector<CObject*>{f.hosts[0], f.hosts[1], f.hosts[2]}));
    EXPECT_EQ(walker->getNextObject(), nullptr) << "the walk stays ended";

    // The count ends the walk even when more slots are filled.
    f.run.rhNObjects = 2;
    seen.clear();
    // Slot 3 is still filled, but two objects have been given out by then and the count ends the
    // walk before it.
    for (CObject* o = walker->getFirstObject(); o != nullptr; o = walker->getNextObject()) seen.push_back(o);
    EXPECT_EQ(seen, (std::vector<CObject*>{f.hosts[0], f.hosts[1]}));
}

TEST(ExtensionServices, CallExpressionHandsTheParameterOver) {
    Frame f;
    CExtension* caller = f.hosts[0];
    CExtension* callee = f.hosts[1];
    // The parameter is stored on the callee, not the caller, and stays there after the call. It
    // shares the word that setExtUserData writes, so a call overwrites what the callee kept in it.
    CValue* v = caller->callExpression(callee, 3, 7);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getInt(), 73);
    EXPECT_EQ(callee->getExpressionParam(), 7);
    EXPECT_EQ(callee->getExtUserData(), 7) << "the parameter travels in the private word";
    EXPECT_EQ(caller->callExpression(nullptr, 3, 7), nullptr);
    // An object that is not an extension has no expression to call; like a null callee it gives
    // null, not a zero value.
    CObject notExtension;
    notExtension.hoType = 2;
    EXPECT_EQ(caller->callExpression(&notExtension, 3, 7), nullptr);
}

// A call needs an object with the movement flag and movement type 14. The test starts with both in
// place and then breaks one at a time, so each 0.0 has a single cause.
TEST(ExtensionServices, CallMovementReachesOnlyExtensionMovements) {
    Frame f;
    CObject o;
    o.hoType = 2;
    o.hoOEFlags = OEF_MOVEMENTS;
    o.roc = std::make_unique<CRCom>();
    o.roc->rcMovementType = 14;
    o.rom = std::make_unique<CRMvt>();
    auto move = std::make_unique<CMoveExtension>(std::make_unique<MvtAnswer>());
    // Kept before ownership passes to o.rom, so that the parameter can be read from the movement
    // afterwards.
    CMoveExtension* m = move.get();
    o.rom->rmMovement = std::move(move);
    CExtension* host = f.hosts[0];
    EXPECT_DOUBLE_EQ(host->callMovement(&o, 4, 1.5), 10.0);
    EXPECT_DOUBLE_EQ(m->callParam1, 1.5) << "the parameter is the movement's to read";
    o.roc->rcMovementType = 1;
    EXPECT_DOUBLE_EQ(host->callMovement(&o, 4, 1.5), 0.0) << "movement type other than 14";
    // Put back so that the missing flag is the only reason for the next 0.0.
    o.roc->rcMovementType = 14;
    o.hoOEFlags = 0;
    EXPECT_DOUBLE_EQ(host->callMovement(&o, 4, 1.5), 0.0) << "no movement flag";
    EXPECT_DOUBLE_EQ(host->callMovement(nullptr, 4, 1.5), 0.0);
}

TEST(ExtensionServices, SmallServices) {
    Frame f;
    CExtension* host = f.hosts[1];
    EXPECT_EQ(host->getApplication(), &f.app);
    // The event parameter is read from the event program when asked, so setting the field there is
    // enough.
    f.ev.rhCurParam = 42;
    EXPECT_EQ(host->getEventParam(), 42);
    host->setExtUserData(-9);
    EXPECT_EQ(host->getExtUserData(), -9);
    EXPECT_EQ(host->privateData, -9);

    auto* a = static_cast<Answering*>(host->ext.get());
    host->handle();
    host->handle();
    EXPECT_EQ(a->handled, 1) << "a one-shot answer stops the calls";
    // Lifts the stop left by the one-shot answer. The next handle call gets through and its answer
    // sets the stop again, so four handle calls reach the object twice.
    host->reHandle();
    host->handle();
    host->handle();
    EXPECT_EQ(a->handled, 2) << "reHandle allows one more, which again asks never to be called";
}

}  // namespace

}  // namespace extensions_ExtensionServices_test
