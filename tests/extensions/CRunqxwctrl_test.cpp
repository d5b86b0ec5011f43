// The window control: its fixed answers, the sizes it reads, and the border
// colour it stores in the order the renderer clears with.
#include "extensions/CRunqxwctrl.h"

#include <memory>

#include "application/CObjectCommon.h"
#include "application/CRunApp.h"
#include "dwzwriter/ExtensionObjects.h"
#include "dwzwriter/Routines.h"
#include "events/LoadedProgram.h"
#include "extensions/CActExtension.h"
#include "extensions/CExtension.h"
#include "graphics/RendererTestSupport.h"

namespace extensions_CRunqxwctrl_test {

namespace {

using namespace dwzw;

// Object type the built actions carry; the control's own action numbers sit behind it from 80 up.
constexpr int16_t TYPE_WCTRL = 32;

// Loads one group with three actions and pairs it with a real host and control, so the tests can
// call single actions and expressions without running the event loop. w is a borrowed pointer into
// host.ext and is valid only while host keeps that object.
struct Wctrl : LoadedProgram {
    CObjectCommon oc;
    CExtension host;
    CRunqxwctrl* w = nullptr;
    // Action 0: border colour from a colour parameter (red in the low byte);
    // 1: another action number; 2: the colour from an expression.
    Wctrl()
        : LoadedProgram(
              {{.conditions = {condition(cnd::always)},
                .actions = {
                    extensionAction(TYPE_WCTRL, 0, wctrl::setBorderColour, {intParam(24, 0x00336699)}),
                    extensionAction(TYPE_WCTRL, 0, 22, {intParam(24, 0x00FFFFFF)}),
                    extensionAction(TYPE_WCTRL, 0, wctrl::setBorderColour, {expression({num(0x7F0000FF)})})}}}) {
        // The window size differs from the screen size set later, so an expression that read the
        // wrong pair would show up.
        app.gaCxWin = 320;
        app.gaCyWin = 200;
        host.ext = std::make_unique<CRunqxwctrl>();
        host.hoAdRunHeader = &run;
        host.initObject(&oc, nullptr);
        w = static_cast<CRunqxwctrl*>(host.ext.get());
    }
    // Event 0 of the group is the condition, so action k is event k + 1. Taking 80 off the event
    // number leaves the control's own number, counted from 0.
    void act(size_t k) {
        CActExtension a;
        tagEVT* e = event(0, k + 1);
        a.initialize(e);
        host.action(e->evtNum() - 80, &a);
    }
    CValue* exp(int n) { return host.expression(n); }
};

TEST(CRunqxwctrl, FixedAnswersAndSizes) {
    Wctrl t;
    EXPECT_EQ(t.w->getNumberOfConditions(), 6);
    EXPECT_EQ(t.w->handleRunObject(), REFLAG_ONESHOT);
    // Runs one step past the six conditions at both ends: 1 to 4 answer true, while 0, 5 and the
    // numbers outside the range answer false.
    for (int c = -1; c <= 7; c++) EXPECT_EQ(t.host.condition(c, nullptr), c >= 1 && c <= 4) << "condition " << c;
    CRunApp::setScreenSizePixels(1024, 768);
    t.app.actualOrientation = 0;  // portrait: the short side across
    // Codes 2, 7 and 13 read the window width, 3, 8 and 14 its height, and 4 and 5 the screen as
    // turned by the orientation. The codes answering 0 include 15 and -1, which must not fail.
    struct Case {
        int code;
        int value;
    } cases[] = {{2, 320}, {7, 320}, {13, 320}, {3, 200}, {8, 200}, {14, 200}, {4, 768}, {5, 1024},
                 {6, 32},  {0, 0},   {1, 0},    {11, 0},  {12, 0},  {15, 0},   {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(t.exp(c.code)->getInt(), c.value) << "expression " << c.code;
    t.app.actualOrientation = 1;
    EXPECT_EQ(t.exp(4)->getInt(), 1024) << "landscape";
    EXPECT_EQ(t.exp(5)->getInt(), 768);
    EXPECT_EQ(t.exp(9)->getType(), CValue::TYPE_STRING);
    EXPECT_EQ(t.exp(9)->getString(), u"");
    // The screen size is set through a static call, so it would outlast this test and reach later
    // ones if it were not put back.
    CRunApp::setScreenSizePixels(CRunApp::kFallbackScreenWidth, CRunApp::kFallbackScreenHeight);
}

TEST(CRunqxwctrl, BorderColourKeepsRedInTheLowByteDeparture) {
    Wctrl t;
    t.app.gaBorderColour = 0x123456;
    t.act(1);
    EXPECT_EQ(t.app.gaBorderColour, 0x123456) << "only action 23 sets it";
    t.act(0);
    EXPECT_EQ(t.app.gaBorderColour, 0x00336699) << "as the data file and the renderer hold it";
    EXPECT_EQ(t.exp(10)->getInt(), 0x00336699);
    // 0x7F0000FF keeps only its low three bytes, which leaves 0x000000FF, pure red in this order.
    t.act(2);
    EXPECT_EQ(t.app.gaBorderColour, 0x000000FF) << "an expression's top byte goes";
}

class WctrlClear : public RendererTest {};

TEST_F(WctrlClear, TheRendererClearsWithTheColourSet) {
    Wctrl t;
    t.act(0);  // red 0x99, green 0x66, blue 0x33
    // The stored value goes to the renderer unconverted; the low byte 0x99 of 0x00336699 must come
    // out as red, within one step per channel.
    renderer_clear_background(renderer.get(), t.app.gaBorderColour);
    EXPECT_TRUE(near(pixel(5, 5), {0x99, 0x66, 0x33, 255}, 1, true));
}

}  // namespace

}  // namespace extensions_CRunqxwctrl_test
