// Touches become the emulated mouse: position, button and clicks.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "platform/CJoystick.h"
#include "platform/CRunView.h"
#include "platform/CSysEvent.h"
#include "platform/CTouch.h"
#include "runtime/PlayFixture.h"

namespace application_CRunAppTouches_test {

namespace {

// Picks the click events out of all those the recording program writes down.
constexpr int32_t CLICK = eventCode(OBJ_KEYBOARD, -5);

// A joystick that takes the touches left of x = 50.
class LeftHalfJoystick : public CJoystick {
public:
    using CJoystick::CJoystick;
    // Only the begin is decided here, by where the touch starts; the later phases depend on the
    // application remembering that it was taken.
    bool touchBegan(CTouch* t) override { return t->x < 50; }
};

// A multiple-touch receiver that writes down what reaches it.
class Receiver : public ITouches {
public:
    // Notes the touch and then accepts it, as the comma operator returns its right side.
    bool touchBegan(CTouch* t) override { return note('B', t), true; }
    void touchMoved(CTouch* t) override { note('M', t); }
    void touchEnded(CTouch* t) override { note('E', t); }
    void touchCancelled(CTouch* t) override { note('C', t); }
    void resetTouches() override { log << "R "; }
    // The touches in the order they were first seen. The pointers are compared and not followed.
    std::vector<CTouch*> seen;
    std::ostringstream log;

private:
    // Writes the phase letter and a number given by first appearance at the receiver, not the
    // finger number of the test. If finger 10 is the first to get here, it is logged as 0.
    void note(char c, CTouch* t) {
        size_t i = 0;
        while (i < seen.size() && seen[i] != t) i++;
        if (i == seen.size()) seen.push_back(t);
        log << c << i << ' ';
    }
};

enum class Phase { Began, Moved, Ended, Cancelled };
// One touch call: the phase, the finger's slot, the place and the number of taps.
struct Step {
    Phase phase;
    int finger;
    double x, y;
    int taps = 1;
};

// One row of the routing table: the steps to play and what the mouse, the button, the clicks and
// the receiver must show afterwards. The joystick flag comes last so that most rows can leave it
// out.
struct RoutingCase {
    const char* name;
    std::vector<Step> steps;
    int mouseX, mouseY;
    bool down;
    std::vector<int32_t> clicks;  // the click codes raised, in order
    std::string receiver;         // what the multiple-touch receiver saw
    bool joystick = false;
};

// A played frame whose event program writes down what it raises.
struct TouchedApp {
    PlayedApp played{plainFrames(1)};
    // Owned by the application; kept here to read the recorded events.
    RecordingEvents* events = nullptr;
    Receiver receiver;
    // Four empty slots, one for each finger. The 4 is a count, because an integer does not convert
    // to a shared pointer.
    std::vector<CTouchRef> fingers{4};
    bool withJoystick;

    explicit TouchedApp(bool joystick) : withJoystick(joystick) {
        auto recording = std::make_unique<RecordingEvents>(&played.app);
        // The plain pointer has to be taken before ownership moves to the application.
        events = recording.get();
        played.app.events = std::move(recording);
        played.app.touches = &receiver;
    }
    // The first loop of the frame; the frame's start makes its own joystick.
    bool start() {
        if (!played.loaded || !played.tick()) return false;
        if (withJoystick) played.app.joystick = std::make_unique<LeftHalfJoystick>(&played.app);
        return true;
    }
    // The receiver is a member and is destroyed before the application, so the application must
    // let go of it first.
    ~TouchedApp() { played.app.touches = nullptr; }

    // Plays one step as a single touch call. A finger must begin before its other phases, since
    // its slot is null until then.
    void apply(const Step& s) {
        CTouchRef& t = fingers.at(static_cast<size_t>(s.finger));
        // Each begin makes a new touch object and later phases reuse it, because the application
        // recognises a touch by its object and not by its place.
        if (s.phase == Phase::Began) t = std::make_shared<CTouch>();
        t->x = s.x;
        t->y = s.y;
        t->tapCount = s.taps;
        CRunApp& app = played.app;
        switch (s.phase) {
            case Phase::Began:
                app.touchesBegan({t});
                break;
            case Phase::Moved:
                app.touchesMoved({t});
                break;
            case Phase::Ended:
                app.touchesEnded({t});
                break;
            case Phase::Cancelled:
                app.touchesCancelled({t});
                break;
        }
    }
    // Keeps the parameters of the click events in the order raised: 0 for a single tap and 0x100
    // for a double one.
    std::vector<int32_t> clicks() const {
        std::vector<int32_t> codes;
        for (auto [code, param] : events->global)
            if (code == CLICK) codes.push_back(param);
        return codes;
    }
};

// Turns codes into text, so that a failing comparison prints them in hexadecimal: 0 and 256 give
// "0x0 0x100 ".
std::string show(const std::vector<int32_t>& v) {
    std::ostringstream s;
    for (int32_t c : v) s << "0x" << std::hex << c << ' ';
    return s.str();
}

// Each row gives the steps, the mouse place, the button, the clicks and the receiver's log. The
// first finger outside the joystick owns the mouse, yet a second one still clicks and its end
// still releases the button. The last two rows differ only in the final phase: an ended joystick
// touch is kept from the receiver and leaves the button down, while a cancelled one is passed on
// as C1 and releases it.
const RoutingCase kRouting[] = {
    {"single tap", {{Phase::Began, 0, 10.7, 20.2}, {Phase::Ended, 0, 30, 40}}, 30, 40, false, {0}, "B0 E0 "},
    {"double tap", {{Phase::Began, 0, 10, 20, 2}}, 10, 20, true, {0x100}, "B0 "},
    {"negative place truncates toward zero", {{Phase::Began, 0, -3.7, 5.9}}, -3, 5, true, {0}, "B0 "},
    {"second finger keeps the mouse on the first",
     {{Phase::Began, 0, 10, 10}, {Phase::Began, 1, 50, 60, 2}},
     10,
     10,
     true,
     {0, 0x100},
     "B0 B1 "},
    {"ending the second finger releases the button",
     {{Phase::Began, 0, 10, 10}, {Phase::Began, 1, 50, 60}, {Phase::Ended, 1, 55, 65}},
     10,
     10,
     false,
     {0, 0},
     "B0 B1 E1 "},
    {"the first finger still drives the mouse",
     {{Phase::Began, 0, 10, 10}, {Phase::Began, 1, 50, 60}, {Phase::Moved, 1, 70, 70}, {Phase::Moved, 0, 15, 16}},
     15,
     16,
     true,
     {0, 0},
     "B0 B1 M1 M0 "},
    {"a cancel does not move the mouse",
     {{Phase::Began, 0, 10, 10}, {Phase::Cancelled, 0, 90, 90}},
     10,
     10,
     false,
     {0},
     "B0 C0 "},
    {"the joystick's touch neither clicks nor reaches the receiver",
     {{Phase::Began, 0, 5, 5}, {Phase::Moved, 0, 6, 6}, {Phase::Ended, 0, 7, 7}},
     7,
     7,
     false,
     {},
     "",
     true},
    {"a joystick touch ending keeps the button of another finger",
     {{Phase::Began, 0, 60, 60}, {Phase::Began, 1, 5, 5}, {Phase::Ended, 1, 5, 5}},
     60,
     60,
     true,
     {0},
     "B0 ",
     true},
    {"a cancel releases the button even for the joystick's touch",
     {{Phase::Began, 0, 60, 60}, {Phase::Began, 1, 5, 5}, {Phase::Cancelled, 1, 5, 5}},
     60,
     60,
     false,
     {0},
     "B0 C1 ",
     true},
};

class TouchRouting : public testing::TestWithParam<RoutingCase> {};

TEST_P(TouchRouting, MouseFollowsTheTouches) {
    const RoutingCase& c = GetParam();
    TouchedApp t(c.joystick);
    ASSERT_TRUE(t.start());
    // No tick runs after the steps, so the clicks checked below were raised during the touch calls
    // themselves.
    for (const Step& s : c.steps) t.apply(s);
    CRunApp& app = t.played.app;
    EXPECT_EQ(app.mouseX, c.mouseX) << "mouseX after the touches";
    EXPECT_EQ(app.mouseY, c.mouseY) << "mouseY after the touches";
    // The frame runtime holds its own copy of the mouse place, and both must change together.
    EXPECT_EQ(app.run->rh2MouseX, c.mouseX) << "the frame runtime's copy of mouseX";
    EXPECT_EQ(app.run->rh2MouseY, c.mouseY) << "the frame runtime's copy of mouseY";
    EXPECT_EQ(app.bMouseDown, c.down) << "bMouseDown after the touches";
    EXPECT_EQ(show(t.clicks()), show(c.clicks)) << "click codes raised at once";
    EXPECT_TRUE(app.sysEvents.empty()) << "a click with an event program is not queued";
    EXPECT_EQ(t.receiver.log.str(), c.receiver) << "what the multiple-touch receiver saw";
}

INSTANTIATE_TEST_SUITE_P(CRunApp, TouchRouting, testing::ValuesIn(kRouting),
                         [](const testing::TestParamInfo<RoutingCase>& info) {
                             // Only letters and digits are kept, so "single tap" becomes
                             // "singletap"; rows need names that still differ after this.
                             std::string n;
                             for (const char* p = info.param.name; *p != 0; p++)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

TEST(TouchRouting, ClickBeforeTheFrameIsQueuedAndRunAfterTheNextLoop) {
    TouchedApp t(false);
    ASSERT_TRUE(t.played.loaded);
    CTouchRef touch = std::make_shared<CTouch>();
    touch->x = 12;
    touch->y = 34;
    // The touch arrives after loading but before the first tick, so the click has to wait in the
    // queue while its count is already updated.
    t.played.app.touchesBegan({touch});
    EXPECT_EQ(t.played.app.sysEvents.size(), 1u) << "a click before the frame's event program exists waits";
    EXPECT_TRUE(t.clicks().empty()) << "nothing raised before the first loop";
    EXPECT_EQ(t.played.app.mouseClick, 1) << "the count is kept at once";
    ASSERT_TRUE(t.played.tick());
    EXPECT_EQ(show(t.clicks()), show({0})) << "the queued click ran after the loop";
    EXPECT_TRUE(t.played.app.sysEvents.empty()) << "the queue is emptied after the loop";
}

TEST(TouchRouting, ClickWithoutFrameRuntimeOnlyKeepsTheCount) {
    CRunApp app;
    // This application was neither loaded nor started, so there is no runtime that could take the
    // click later.
    app.mouseClicked(2);
    EXPECT_EQ(app.mouseClick, 2);
    EXPECT_TRUE(app.sysEvents.empty()) << "nothing queued without a frame runtime";
}

TEST(TouchRouting, ResetForgetsTheMouseTouchAndReleasesTheButton) {
    TouchedApp t(false);
    ASSERT_TRUE(t.start());
    t.apply({Phase::Began, 0, 10, 10});
    t.played.app.resetTouches();
    EXPECT_FALSE(t.played.app.bMouseDown);
    EXPECT_EQ(t.receiver.log.str(), "B0 R ");
    // The next finger takes the mouse.
    t.apply({Phase::Began, 1, 40, 41});
    // Finger 0 has not ended. Without the reset the mouse would have stayed with it at (10, 10),
    // as the second-finger row of the table shows.
    EXPECT_EQ(t.played.app.mouseX, 40);
    EXPECT_EQ(t.played.app.mouseY, 41);
}

TEST(TouchRouting, ABeganTouchEndsOnePauseOfTheFrame) {
    TouchedApp t(false);
    ASSERT_TRUE(t.start());
    CRun* run = t.played.app.run.get();
    // Pauses are counted, so two of them need two begun touches before the frame runs again: the
    // count goes from 2 to 1 and then to 0.
    run->pause();
    run->pause();
    t.apply({Phase::Began, 0, 10, 10});
    EXPECT_EQ(run->rh2PauseCompteur, 1) << "pauses left after one began touch";
    EXPECT_TRUE(t.clicks().empty()) << "a click while the frame stays paused raises nothing";
    t.apply({Phase::Moved, 0, 12, 12});
    t.apply({Phase::Ended, 0, 12, 12});
    EXPECT_EQ(run->rh2PauseCompteur, 1) << "moves and ends do not resume";
    // The resume comes before the click is handled, so the touch that brings the count to 0
    // already raises its click.
    t.apply({Phase::Began, 0, 10, 10});
    EXPECT_EQ(run->rh2PauseCompteur, 0);
    EXPECT_EQ(show(t.clicks()), show({0})) << "the click of the touch that resumed the frame";
}

TEST(TouchRouting, MoreThanTenJoystickTouchesLetTheRestReachTheReceiver) {
    TouchedApp t(true);
    ASSERT_TRUE(t.start());
    // One slot more than the ten joystick touches the application can remember.
    t.fingers.resize(11);
    for (int i = 0; i < 11; i++) t.apply({Phase::Began, i, 5, 5});
    EXPECT_EQ(t.receiver.log.str(), "") << "the joystick took every begin";
    // The joystick took this begin too, but there was no room left to record it, so its end is
    // treated like that of any other touch. It is the first one the receiver sees and is logged as
    // 0. Finger 0 was recorded, and its end is held back.
    t.apply({Phase::Ended, 10, 5, 5});
    t.apply({Phase::Ended, 0, 5, 5});
    EXPECT_EQ(t.receiver.log.str(), "E0 ") << "only the unrecorded eleventh touch's end reaches the receiver";
}

// The view keeps the touches until the tick and replays them by phase.
TEST(TouchRouting, ViewReplaysATapWithinOneTick) {
    TouchedApp t(false);
    CRunView view(&t.played.app, nullptr);
    t.played.app.setView(&view);
    // The view's timer does the ticking here in place of start, and this first call starts the
    // frame.
    ASSERT_TRUE(view.timerEntry());
    view.fingerTouch(CRunView::TouchPhase::Began, 0, 10, 20);
    // Both phases belong to one touch, whose place is overwritten before the replay; the begin is
    // therefore replayed at (30, 40) as well.
    view.fingerTouch(CRunView::TouchPhase::Ended, 0, 30, 40);
    view.fingerTouch(CRunView::TouchPhase::Moved, 7, 1, 1);  // a finger that is not down
    EXPECT_TRUE(t.clicks().empty()) << "nothing reaches the application before the tick";
    EXPECT_FALSE(t.played.app.bMouseDown);
    // Moves the fixture's clock on by a sixtieth of a second before the timer runs again.
    t.played.clock.advance(1.0 / 60.0);
    ASSERT_TRUE(view.timerEntry());
    EXPECT_EQ(show(t.clicks()), show({0})) << "one click in the tick";
    EXPECT_EQ(t.receiver.log.str(), "B0 E0 ") << "began then ended; the stray move was dropped";
    // The touch is read as it is at replay: the end place.
    EXPECT_EQ(t.played.app.mouseX, 30);
    EXPECT_EQ(t.played.app.mouseY, 40);
    EXPECT_FALSE(t.played.app.bMouseDown);
}

}  // namespace

namespace {

TEST(TouchRouting, ViewReplaysEveryBeganBeforeTheMoves) {
    TouchedApp t(false);
    CRunView view(&t.played.app, nullptr);
    t.played.app.setView(&view);
    ASSERT_TRUE(view.timerEntry());
    // Must be on before the second finger comes down, as the test needs two touches at once.
    view.setMultiTouch(true);
    view.fingerTouch(CRunView::TouchPhase::Began, 0, 10, 10);
    t.played.clock.advance(1.0 / 60.0);
    ASSERT_TRUE(view.timerEntry());
    // The move is queued first on purpose: replay goes by phase and not by arrival, so the begin
    // of finger 1 overtakes it.
    view.fingerTouch(CRunView::TouchPhase::Moved, 0, 20, 20);
    view.fingerTouch(CRunView::TouchPhase::Began, 1, 80, 80);
    t.played.clock.advance(1.0 / 60.0);
    ASSERT_TRUE(view.timerEntry());
    EXPECT_EQ(t.receiver.log.str(), "B0 B1 M0 ") << "the second finger's begin is replayed before the first's move";
    EXPECT_EQ(t.played.app.mouseX, 20) << "the first finger still drives the mouse";
    // The last tick has replayed everything, so this call has nothing to drop. The one after the
    // end drops that end before a tick can deliver it.
    view.clearPostponedInput();
    view.fingerTouch(CRunView::TouchPhase::Ended, 0, 30, 30);
    view.clearPostponedInput();
    t.played.clock.advance(1.0 / 60.0);
    ASSERT_TRUE(view.timerEntry());
    EXPECT_EQ(t.receiver.log.str(), "B0 B1 M0 ") << "cleared calls are not replayed";
}

}  // namespace

namespace {

// The on-screen stick itself in the routing: its base 100 points wide.
struct StickApp : TouchedApp {
    // Owned by the application, and null until startWithStick has succeeded.
    CJoystick* stick = nullptr;
    // The left-half joystick is not wanted, since startWithStick puts a real one in its place.
    StickApp() : TouchedApp(false) {}
    bool startWithStick() {
        // The frame must start first, because its start makes a joystick of its own that would
        // replace this one.
        if (!start()) return false;
        auto j = std::make_unique<CJoystick>(&played.app);
        // The base size is given before reset so that the stick is laid out with it.
        j->joyBack = {100, 100};
        j->reset(1);
        stick = j.get();
        played.app.joystick = std::move(j);
        return true;
    }
    // The place of the stick's base, from which the tests measure their touches. Valid only after
    // startWithStick.
    double cx() const { return stick->imagesX[0]; }
    double cy() const { return stick->imagesY[0]; }
};

TEST(TouchRouting, ASecondFingerOnTheStickDoesNotClick) {
    StickApp t;
    ASSERT_TRUE(t.startWithStick());
    // 200 to the right and 100 up is well clear of a base 100 wide, so this finger gets the mouse
    // and the button.
    t.apply({Phase::Began, 0, t.cx() + 200, t.cy() - 100});
    t.apply({Phase::Began, 1, t.cx(), t.cy()});
    EXPECT_EQ(show(t.clicks()), show({0})) << "only the first finger clicked";
    EXPECT_TRUE(t.played.app.bMouseDown);
    // 40 to the right of the centre is enough to steer, and 8 is the direction bit for right.
    t.apply({Phase::Moved, 1, t.cx() + 40, t.cy()});
    EXPECT_EQ(t.stick->getJoystick(), 8) << "the second finger steers right";
    EXPECT_EQ(t.played.app.mouseX, static_cast<int>(t.cx()) + 200) << "the mouse stays with the first finger";
    t.apply({Phase::Ended, 1, t.cx() + 40, t.cy()});
    EXPECT_EQ(t.stick->getJoystick(), 0);
    EXPECT_TRUE(t.played.app.bMouseDown) << "the stick's finger ending keeps the button";
    EXPECT_EQ(t.receiver.log.str(), "B0 ") << "the receiver never saw the stick's finger";
    // A slot that stayed filled would use up one of the ten places for joystick touches.
    EXPECT_EQ(t.played.app.cancelledTouches[0], nullptr) << "its slot is free again";
}

TEST(TouchRouting, TwoTouchesInOneCallOneOnTheStick) {
    StickApp t;
    ASSERT_TRUE(t.startWithStick());
    auto onStick = std::make_shared<CTouch>(CTouch{t.cx(), t.cy()});
    auto elsewhere = std::make_shared<CTouch>(CTouch{t.cx() + 300, t.cy() - 150});
    // With both touches in one call, the one on the stick holds back the click and the button for
    // the whole call, while the receiver still gets the other touch.
    t.played.app.touchesBegan({onStick, elsewhere});
    EXPECT_TRUE(t.clicks().empty()) << "no click for either";
    EXPECT_FALSE(t.played.app.bMouseDown) << "the button is left alone";
    EXPECT_EQ(t.receiver.log.str(), "B0 ") << "the other touch reached the receiver";
    EXPECT_EQ(t.receiver.seen.at(0), elsewhere.get());
    // The stick's touch is remembered by its object, so that its later phases can be recognised.
    EXPECT_EQ(t.played.app.cancelledTouches[0], onStick);
    t.played.app.touchesCancelled({onStick});
    // The stick's touch is numbered 1 although it came first in the call, because the receiver
    // meets it only now.
    EXPECT_EQ(t.receiver.log.str(), "B0 C1 ") << "a cancel reaches the receiver even for the stick's touch";
}

}  // namespace

}  // namespace application_CRunAppTouches_test
