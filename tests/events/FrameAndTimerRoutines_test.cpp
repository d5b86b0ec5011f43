// The frame's, the timer's, the creation object's and the text's routines,
// called through the routine tables on written programs.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/ExpressionTokens.h"
#include "events/FrameRoutines.h"
#include "events/LoadedProgram.h"
#include "host/Clock.h"
#include "runtime/CRun.h"
#include "runtime/CText.h"

namespace events_FrameAndTimerRoutines_test {

namespace {

using namespace dwzw;

// Every slot of the frame, timer, creation, text and question kinds has its
// routine: none is left waiting.
TEST(FrameAndTimerRoutines, NoSlotOfTheseKindsIsPending) {
    // Each table's slots are compared with the placeholder routine of that table's own type. A
    // match is noted by kind and number, so several gaps can be reported in one run.
    const RoutineTables& t = routineTables;
    std::vector<std::string> pending;
    // The lambda is generic because triggered conditions, conditions, actions and expressions have
    // different function types. Slot i is reported as first + step * i: slot 2 of the frame
    // conditions is -1 - 2 = -3, slot 3 of the text actions 80 + 3 = 83.
    auto scan = [&](const auto& table, auto stub, const std::string& what, int first, int step) {
        for (size_t i = 0; i < table.size(); i++)
            if (table[i] == stub) pending.push_back(what + " " + std::to_string(first + step * static_cast<int>(i)));
    };
    // cnd_Pending has to serve two signatures, with and without the raising object. The typed
    // constants settle which one is meant before the generic lambda sees it; passing the bare name
    // would leave its type undecided.
    const CwoRoutine cwo = cnd_Pending;
    const CndRoutine cnd = cnd_Pending;
    const ActRoutine act = act_Pending;
    const ExpRoutine exp = exp_Pending;
    scan(t.frameCwo, cwo, "frame triggered condition", -1, -1);
    scan(t.frameCnd, cnd, "frame condition", -1, -1);
    scan(t.frameAct, act, "frame action", 0, 1);
    scan(t.frameExp, exp, "frame expression", 0, 1);
    scan(t.timerCwo, cwo, "timer triggered condition", -1, -1);
    scan(t.timerCnd, cnd, "timer condition", -1, -1);
    scan(t.timerAct, act, "timer action", 0, 1);
    scan(t.timerExp, exp, "timer expression", 0, 1);
    scan(t.createCnd, cnd, "creation condition", -1, -1);
    scan(t.createAct, act, "creation action", 0, 1);
    scan(t.createExp, exp, "creation expression", 0, 1);
    // The text and question tables hold numbers from 80 up, so slot 0 of an action or expression
    // table is 80. Conditions count down from -1, which puts slot 0 of the question conditions at
    // -81.
    scan(t.textAct, act, "text action", 80, 1);
    scan(t.textExp, exp, "text expression", 80, 1);
    scan(t.questionCwo, cwo, "question triggered condition", -81, -1);
    scan(t.questionCnd, cnd, "question condition", -81, -1);
    scan(t.questionAct, act, "question action", 80, 1);
    // The names are joined so that one failing run lists the whole set of waiting slots rather
    // than the first one met.
    std::string list;
    for (const std::string& p : pending) list += p + "; ";
    EXPECT_TRUE(pending.empty()) << "still pending: " << list;
}

// Works on its own copy of the event and replaces the whole flags field, so flags set earlier on
// that event are lost.
Event always(Event e) {
    e.flags = 0x20;
    return e;
}
// The condition takes event index 0 of the group, so the first action is event index 1. That is
// why tests below reach it as event(1, 1) or event(2, 1).
Group acting(std::vector<Event> actions) {
    return Group{.conditions = {always(condition(cnd::always))}, .actions = std::move(actions)};
}
// The handle is written low byte first, in two bytes: 7 becomes 07 00 and -1 becomes FF FF. It
// must stay in the int16 range for the reader to get the same number back.
Param frameHandle(int16_t h) {
    return dwzw::rawParam(26, {static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>((h >> 8) & 0xFF)});
}

// A program with a frame of 800 x 600 whose virtual width is 640.
struct FrameProgram : LoadedProgram {
    // The base is built first, so app and run exist by the time the frame is attached to them. The
    // frame is filled by hand instead of being read from a program.
    explicit FrameProgram(std::vector<Group> groups) : LoadedProgram(std::move(groups)) {
        frame = std::make_unique<CRunFrame>(&app);
        frame->leWidth = 800;
        frame->leHeight = 600;
        frame->leVirtualRect = CRect{0, 0, 640, 600};
        // The run gets a plain pointer while the frame member keeps ownership, so the frame must
        // not be replaced without setting this pointer again.
        run.rhFrame = frame.get();
        // The level size is held apart from the frame's virtual rectangle, and both have to be set
        // to agree. The size cases below that expect 640 for a refused or unchanged size read this
        // starting value.
        run.rhLevelSx = 640;
        run.rhLevelSy = 600;
        // Frame handles 0 and 1 name frames 1 and 0; handle 2 names none.
        app.frameHandleToIndex = {1, 0, -1};
        // The count covers the entry that names no frame. Handle 2 is therefore inside the table
        // and refused for its -1, while handle 7 is refused for lying past the count.
        app.frameMaxHandle = 3;
    }
    // Runs the actions of group g in their stored order without asking its condition. The group is
    // made current first, as it would be during a normal evaluation, and evgNAct bounds the walk
    // because the records follow one another without an end mark being tested here.
    void act(size_t g) {
        ev.rhEventGroup = group(g);
        tagEVT* e = evgFirstAct(group(g));
        for (int i = 0; i < group(g)->evgNAct; i++, e = evtNext(e)) callAction(e, &run);
    }
    std::unique_ptr<CRunFrame> frame;
};

// A computed frame number n from 1 to 4096 is stored as 0x8000 + n - 1, so 4096 gives 0x8FFF. A
// handle is stored as it is: handle 1 stays 1 although the table maps it to frame index 0. The
// high bit thus tells the two forms apart.
TEST(FrameAndTimerRoutines, JumpEncodesAFrameNumberOrKeepsAHandle) {
    struct Case {
        const char* name;
        Param param;
        int16_t quit;
        int32_t quitParam;
    };
    // These starting values differ from what an accepted jump leaves, so an ignored jump shows
    // that neither the request nor its parameter was written.
    const int16_t before = 0;
    const int32_t beforeParam = 0x1234;
    const Case cases[] = {
        {"number 1", expression({num(1)}), 3, 0x8000},
        {"number 2", expression({num(2)}), 3, 0x8001},
        {"number 4096", expression({num(4096)}), 3, 0x8FFF},
        {"number 0 is ignored", expression({num(0)}), before, beforeParam},
        {"number 4097 is ignored", expression({num(4097)}), before, beforeParam},
        {"number -1 is ignored", expression({num(-1)}), before, beforeParam},
        {"handle 1 is kept as the handle", frameHandle(1), 3, 1},
        {"handle 0", frameHandle(0), 3, 0},
        {"a handle of no frame is ignored", frameHandle(2), before, beforeParam},
        {"a handle beyond the table is ignored", frameHandle(7), before, beforeParam},
        {"handle -1 is ignored", frameHandle(-1), before, beforeParam},
    };
    for (const Case& c : cases) {
        // A new program for each case keeps a request made by one case from passing for the result
        // of the next.
        FrameProgram p({acting({action(act::jumpToFrame, 0, {c.param})})});
        p.run.rhQuit = before;
        p.run.rhQuitParam = beforeParam;
        p.act(0);
        EXPECT_EQ(p.run.rhQuit, c.quit) << c.name;
        EXPECT_EQ(p.run.rhQuitParam, c.quitParam) << c.name;
    }
}

TEST(FrameAndTimerRoutines, TheLastQuitRequestWins) {
    const RoutineCode next = act::nextFrame, previous = act::previousFrame, pause = act::pauseFrame,
                      end = act::endApplication, restartApplication = act::restartApplication,
                      restart = act::restartFrame;
    // Pause under two more numbers; two numbers without effect.
    const RoutineCode pause17{objtype::frame, 17}, pause18{objtype::frame, 18}, none10{objtype::frame, 10},
        none11{objtype::frame, 11};
    struct Case {
        std::vector<RoutineCode> actions;
        int16_t quit;
    };
    // Each effective action overwrites rhQuit, so the order decides: next then restart application
    // ends with 4, the same two reversed end with 1. The last case expects 0 because rhQuit is not
    // set here and keeps its starting value.
    const Case cases[] = {
        {{next}, 1},
        {{previous}, 2},
        {{pause}, 5},
        {{pause17}, 5},
        {{pause18}, 5},
        {{end}, -2},
        {{restartApplication}, 4},
        {{restart}, 101},
        {{next, restartApplication}, 4},
        {{restartApplication, next}, 1},
        {{end, restart}, 101},
        {{none10, none11}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Event> actions;
        std::string name;
        for (RoutineCode r : c.actions) {
            actions.push_back(action(r));
            name += std::to_string(r.num) + " ";
        }
        FrameProgram p({acting(actions)});
        // A marker value: unlike a jump, these requests carry no parameter, and 77 must still be
        // there afterwards.
        p.run.rhQuitParam = 77;
        p.act(0);
        EXPECT_EQ(p.run.rhQuit, c.quit) << "actions " << name;
        EXPECT_EQ(p.run.rhQuitParam, 77) << "actions " << name << "leave the parameter alone";
    }
}

// Sizes from the events: the virtual size follows a frame size that equalled
// it; negative virtual sizes are unbounded; negative frame sizes are refused
// and huge ones held below the unbounded size, so that the kill bounds never
// overflow.
TEST(FrameAndTimerRoutines, FrameAndVirtualSizes) {
    // The start fields set up the frame, the rest are expected results. A killX of 0 means the
    // kill bound was not computed again; otherwise it is the virtual width plus 480, for example
    // 1200 + 480 = 1680.
    struct Case {
        const char* name;
        RoutineCode routine;
        int32_t value;
        int startWidth, startVirtual;
        int width, virtualWidth, levelSx, killX;
    };
    // The bound must leave room for the kill margins: U + 480 and U + 300 are computed as plain
    // ints.
    constexpr int U = FRAME_SIZE_MAX;
    const Case cases[] = {
        {"width 1200, virtual 640 stays", act::setFrameWidth, 1200, 800, 640, 1200, 640, 640, 0},
        {"width 1200, virtual follows", act::setFrameWidth, 1200, 800, 800, 1200, 1200, 1200, 1680},
        {"negative width is refused", act::setFrameWidth, -10, 800, 800, 800, 800, 640, 0},
        {"huge width is held", act::setFrameWidth, INT32_MAX, 800, 800, U, U, U, U + 480},
        {"virtual width 1000", act::setVirtualWidth, 1000, 800, 640, 800, 1000, 1000, 1480},
        {"virtual width -5 is unbounded", act::setVirtualWidth, -5, 800, 640, 800, U, U, U + 480},
        {"huge virtual width is held", act::setVirtualWidth, INT32_MAX, 800, 640, 800, U, U, U + 480},
        {"same virtual width changes nothing", act::setVirtualWidth, 640, 800, 640, 800, 640, 640, 0},
    };
    for (const Case& c : cases) {
        FrameProgram p({acting({action(c.routine, 0, {expression({num(c.value)})})})});
        // Only the frame and its rectangle take the case's sizes; the run's level size stays at
        // 640. The refused negative width therefore expects 640 next to a virtual width of 800,
        // which shows that nothing was recomputed.
        p.frame->leWidth = c.startWidth;
        p.frame->leVirtualRect.right = c.startVirtual;
        p.act(0);
        EXPECT_EQ(p.frame->leWidth, c.width) << c.name;
        EXPECT_EQ(p.frame->leVirtualRect.right, c.virtualWidth) << c.name;
        EXPECT_EQ(p.run.rhLevelSx, c.levelSx) << c.name;
        EXPECT_EQ(p.run.rh3XMaximumKill, c.killX) << c.name;
    }
    // Heights: the same rules with a kill margin of 300.
    FrameProgram p({acting({action(act::setFrameHeight, 0, {expression({num(700)})})}),
                    acting({action(act::setVirtualHeight, 0, {expression({num(-1)})})})});
    // The frame height and the virtual height both start at 600, so the virtual one follows to 700
    // and the kill bound becomes 700 + 300 = 1000.
    p.act(0);
    EXPECT_EQ(p.frame->leHeight, 700);
    EXPECT_EQ(p.frame->leVirtualRect.bottom, 700);
    EXPECT_EQ(p.run.rh3YMaximumKill, 1000);
    p.act(1);
    EXPECT_EQ(p.frame->leVirtualRect.bottom, U);
    EXPECT_EQ(p.run.rh3YMaximumKill, U + 300);
}

// The collision mask is made again for the new size, never for a size too
// large to hold.
TEST(FrameAndTimerRoutines, ResizingRebuildsTheCollisionMaskWithinBounds) {
    FrameProgram p({acting({action(act::setFrameWidth, 0, {expression({num(1000)})})}),
                    acting({action(act::setFrameHeight, 0, {expression({num(INT32_MAX)})})})});
    // The mask reaches 64 beyond the 800 wide frame on either side and 16 beyond its height of
    // 600. After the resize to 1000 the same margins give a width of 1000 + 2 * 64 = 1128.
    p.frame->colMask = CColMask::create(-64, -16, 864, 616, 1);
    ASSERT_NE(p.frame->colMask, nullptr);
    p.act(0);
    ASSERT_NE(p.frame->colMask, nullptr) << "a mask for the new width";
    EXPECT_EQ(p.frame->colMask->width, 1000 + 128);
    // The bit is masked out before the comparison, since other scrolling bits may be set in the
    // same field.
    EXPECT_EQ(p.run.rh3Scrolling & 0x8, 0x8) << "the whole level redraws";
    // Runs on the same program, so it starts from the mask just rebuilt: the null result means
    // that mask was dropped, not that there was none to begin with.
    p.act(1);
    EXPECT_EQ(p.frame->leHeight, FRAME_SIZE_MAX);
    EXPECT_EQ(p.frame->colMask, nullptr) << "no mask of gigabytes";
}

TEST(FrameAndTimerRoutines, FrameRateBetween1And1000) {
    // The rates sit on both sides of each limit. The starting rate of 50 is not among them, so a
    // refused rate can be told from an accepted one.
    for (int32_t rate : {0, 1, 30, 1000, 1001, -5}) {
        FrameProgram p({acting({action(act::setFrameRate, 0, {expression({num(rate)})})})});
        p.app.gaFrameRate = 50;
        p.act(0);
        EXPECT_EQ(p.app.gaFrameRate, rate >= 1 && rate <= 1000 ? rate : 50) << "rate " << rate;
    }
}

// Evaluates one token stream of the frame's or the timer's expressions.
CValue evaluate(LoadedProgram& p, TokenStream& s) {
    // The evaluator reads from the token pointer and keeps its operands on a stack, whose position
    // has to go back to 0 before each evaluation. The pointer leads into the bytes of s, so the
    // stream must outlive the call; callers keep it in a named variable.
    p.run.rh4ExpToken = s.first();
    p.run.rh4PosPile = 0;
    return p.run.getExpression();
}
// Builds a stream of one function token without data, then the end token. It suits functions that
// take no arguments, since nothing is placed between the two.
TokenStream function(RoutineCode c) {
    TokenStream s;
    s.token(eventCode(c.type, c.num), 0).end();
    return s;
}

TEST(FrameAndTimerRoutines, FrameExpressions) {
    FrameProgram p({acting({})});
    p.app.currentFrame = 0;
    // The window is placed partly outside the level on purpose. Its left edge is -40, which
    // answers 0, while the right edge is -40 + 320 = 280; its bottom would be 500 + 240 = 740 and
    // is held at the level's 600.
    p.run.rh3WindowSx = 320;
    p.run.rh3WindowSy = 240;
    p.run.rhWindowX = -40;
    p.run.rhWindowY = 500;
    p.frame->leBackground = 0x123456;
    struct Case {
        RoutineCode routine;
        int32_t expected;
    };
    const Case cases[] = {
        {expr::frameIndex, 0},
        {expr::frameNumber, 1},
        {expr::displayLeft, 0} /* a negative left answers 0 */,
        {expr::displayRight, 280} /* the origin, not clamped, + 320 */,
        {expr::displayTop, 500},
        {expr::displayBottom, 600} /* never past the level */,
        {expr::frameWidth, 800},
        {expr::frameHeight, 600},
        {expr::virtualWidth, 640},
        {expr::virtualHeight, 600},
        {expr::backgroundColour, 0x123456},
        // Numbers that answer constants.
        {{objtype::frame, 14}, 4},
        {{objtype::frame, 15}, 2},
        {{objtype::frame, 16}, 0},
        {{objtype::frame, 17}, 0xFFFFFF},
        {{objtype::frame, 18}, 0},
    };
    for (const Case& c : cases) {
        TokenStream s = function(c.routine);
        EXPECT_EQ(evaluate(p, s).getInt(), c.expected) << "frame expression " << c.routine.num;
    }
    // A requested scroll is read before the window's place.
    p.run.rh3Scrolling = 0x01;
    // The window's own left edge is still -40 and would answer 0, so an answer of 100 can only
    // come from the requested position.
    p.run.rh3DisplayX = 100;
    TokenStream left = function(expr::displayLeft);
    EXPECT_EQ(evaluate(p, left).getInt(), 100);
}

TEST(FrameAndTimerRoutines, StartOfFrameHoldsInTheFirstTwoLoops) {
    FrameProgram p({{.conditions = {condition(cnd::startOfFrame)}}});
    // The polled and the triggered form have to agree, so both are asked in the same loop: loops 1
    // and 2 hold and loop 3 does not.
    for (int loop : {1, 2, 3}) {
        p.run.rhLoopCount = loop;
        EXPECT_EQ(callCondition(p.event(0, 0), &p.run), loop < 3) << "loop " << loop;
        EXPECT_EQ(callTriggeredCondition(p.event(0, 0), &p.run, globalEventObject()), loop < 3) << "loop " << loop;
    }
}

// ---- Timer ----

struct TimerProgram : LoadedProgram {
    // The application is given the address of the clock member, which is already built when the
    // constructor's body runs. Times then depend on the value set here and not on the real clock.
    explicit TimerProgram(std::vector<Group> groups) : LoadedProgram(std::move(groups)) { app.setClock(&clock); }
    // Sets by hand what a game loop would provide, then polls the first condition of group g. The
    // delta is not derived from the timer, so a caller has to pass values that fit together.
    bool polled(size_t g, int loop, double timer, int delta) {
        run.rhLoopCount = loop;
        run.rhTimer = timer;
        run.rhTimerDelta = delta;
        ev.rhEventGroup = group(g);
        return callCondition(event(g, 0), &run);
    }
    // The clock counts in seconds while the run's timer counts in milliseconds, hence the factor
    // of 1000 where the two are compared.
    ManualClock clock{100.0};
};

// Departure: hours and minutes divide by the length of an hour and of a
// minute, so that exactly one hour answers 1 (the product with the inverse
// falls just short of it).
TEST(FrameAndTimerRoutines, DepartureExactHourAnswersOneHour) {
    TimerProgram p({acting({})});
    // The answer is cut to an integer, so a quotient even slightly below 1 would read as 0 hours.
    p.run.rhTimer = 3600000;
    TokenStream hours = function(expr::timerHours);
    EXPECT_EQ(evaluate(p, hours).getInt(), 1);
    p.run.rhTimer = 120000;
    TokenStream minutes = function(expr::timerMinutes);
    EXPECT_EQ(evaluate(p, minutes).getInt(), 2);
}

TEST(FrameAndTimerRoutines, TimerExpressions) {
    TimerProgram p({acting({})});
    const RoutineCode ms = expr::timerValue, hundredths = expr::timerHundredths, seconds = expr::timerSeconds,
                      hours = expr::timerHours, minutes = expr::timerMinutes;
    struct Case {
        double timer;
        RoutineCode routine;
        int32_t expected;
    };
    // Hours run on past a day: 90000000 ms is 25. The other parts wrap within the next larger
    // unit: 3660000 ms is 61 minutes and answers 1, 1234.9 ms is 123 hundredths and answers 23.
    const Case cases[] = {
        {1234.9, ms, 1234},    {1234.9, hundredths, 23}, {61500, seconds, 1},   {3599999, hours, 0},
        {90000000, hours, 25}, {3600000, minutes, 0},    {3660000, minutes, 1}, {3599999, minutes, 59},
        {59999, seconds, 59},  {59999, minutes, 0},      {60000, minutes, 1},   {180000, minutes, 3},
        {7199999, hours, 1},   {7200000, hours, 2},
    };
    for (const Case& c : cases) {
        p.run.rhTimer = c.timer;
        TokenStream s = function(c.routine);
        EXPECT_EQ(evaluate(p, s).getInt(), c.expected) << "timer expression " << c.routine.num << " at " << c.timer;
    }
}

// Every 1000 ms at 60 loops a second: the first firing after a second, the
// remainder kept; a stalled loop of 2500 ms fires once and keeps the rest.
TEST(FrameAndTimerRoutines, EveryKeepsTheRemainderThroughAStall) {
    TimerProgram p({{.conditions = {always(condition(cnd::timerEvery, 0, {everyParam(1000)}))}}});
    std::vector<int> fired;
    // Deltas of 17, 17 and 16 add up to 50 ms for three loops, so 60 loops make exactly 1000 ms
    // and the countdown reaches 0 at loop 60. A constant 17 would fire one loop earlier.
    for (int loop = 1; loop <= 70; loop++)
        if (p.polled(0, loop, loop * 1000.0 / 60, loop % 3 == 0 ? 16 : 17)) fired.push_back(loop);
    EXPECT_EQ(fired, std::vector<int>({60})) << "16.67 ms a loop";
    EXPECT_TRUE(p.polled(0, 71, 3700, 2500)) << "a stall fires";
    // 1000 left at loop 60, 833 after ten more loops (167 ms), 833 - 2500
    // + 1000 after the stall: the late period is made up at the next loop.
    EXPECT_EQ(evtParam(p.event(0, 0), 0)->evpL(1), -667);
    EXPECT_TRUE(p.polled(0, 72, 3717, 17)) << "the period the stall swallowed";
    // The countdown went from -667 to -684 with the 17 ms of this loop, fired, and gained one
    // period: -684 + 1000 = 316.
    EXPECT_EQ(evtParam(p.event(0, 0), 0)->evpL(1), 316);
}

TEST(FrameAndTimerRoutines, ComputedEveryKeepsItsMarkerOutOfTheTokens) {
    // The period as an expression (kind 22), then the time left.
    TimerProgram p({{.conditions = {always(
                         condition(cnd::timerEveryComputed, 0, {expression({num(100)}, 0, 22), timeParam(0)}))}}});
    // A copy taken before the first poll, since polling writes the time left into the event block
    // itself.
    const std::vector<uint8_t> before = p.ev.loadedEvents();
    std::vector<bool> seen;
    for (int loop = 1; loop <= 8; loop++) seen.push_back(p.polled(0, loop, loop * 40.0, 40));
    // The first test sets the countdown of 100; then 60, 20, -20 fires
    // (+100 = 80), 40, 0 fires (100), 60, 20.
    EXPECT_EQ(seen, std::vector<bool>({false, false, false, true, false, true, false, false}));
    // Only the time left changed in the block: the expression's tokens are
    // as they were.
    const std::vector<uint8_t> after = p.ev.loadedEvents();
    const auto* period = evtParam(p.event(0, 0), 0);
    // The offset is taken from the start of the block, so it indexes both copies. The loop stops
    // at the size of the first parameter, which leaves out the second one, where the time left is
    // allowed to change.
    const size_t start = static_cast<size_t>(reinterpret_cast<const uint8_t*>(period) - p.ev.pEvents.data());
    for (size_t i = start; i < start + static_cast<size_t>(period->evpSize); i++)
        EXPECT_EQ(after[i], before[i]) << "token byte " << i - start;

    // A time period starts in the same way.
    TimerProgram q({{.conditions = {always(condition(cnd::timerEveryComputed, 0, {timeParam(100), timeParam(0)}))}}});
    // With the same period of 100 and the same 40 ms steps, a plain time has to fire in the same
    // loops as the computed one.
    std::vector<bool> timed;
    for (int loop = 1; loop <= 8; loop++) timed.push_back(q.polled(0, loop, loop * 40.0, 40));
    EXPECT_EQ(timed, seen);
}

TEST(FrameAndTimerRoutines, ReachedAndOncePerEntryFireOnce) {
    TimerProgram p({{.conditions = {condition(cnd::timerReached, 0, {timeParam(5000)})}},
                    {.conditions = {always(condition(cnd::timerOncePerEntry, 0, {timeParam(300), timeParam(0)}))}}});
    // Only the timer moves between calls. The fired mark stays in the event record, so the order
    // of the checks below matters: after 5000 has fired, 5100 must not.
    auto reached = [&](double timer) {
        p.run.rhTimer = timer;
        return callTriggeredCondition(p.event(0, 0), &p.run, globalEventObject());
    };
    EXPECT_FALSE(reached(4999));
    EXPECT_TRUE(reached(5000));
    EXPECT_FALSE(reached(5100)) << "once";
    p.run.rhTimer = 5200;
    EXPECT_FALSE(callCondition(p.event(0, 0), &p.run)) << "never when polled";

    // Consecutive loops of 20 ms reach 300 ms at loop 15. The run goes on to 600 ms to show that a
    // second period does not fire again.
    std::vector<int> once;
    for (int loop = 1; loop <= 30; loop++)
        if (p.polled(1, loop, loop * 20.0, 20)) once.push_back(loop);
    EXPECT_EQ(once, std::vector<int>({15}));
}

// Setting the timer re-arms the reached conditions after the new time and
// marks those before it as fired; the timer goes on from the value set, on
// the application's clock.
TEST(FrameAndTimerRoutines, SetTimerReArmsReachedConditions) {
    TimerProgram p({{.conditions = {condition(cnd::timerReached, 0, {timeParam(5000)})}},
                    acting({action(act::setTimer, 0, {expression({num(10000)}, 0, 22)})}),
                    acting({action(act::setTimer, 0, {timeParam(1000)})})});
    auto reached = [&] { return callTriggeredCondition(p.event(0, 0), &p.run, globalEventObject()); };
    callAction(p.event(1, 1), &p.run);
    EXPECT_EQ(p.run.rhTimer, 10000);
    // rhTimerOld is the clock reading at which the timer would have been 0: 100000 - 10000 =
    // 90000. The clock minus this value gives 10000 now and keeps counting from there.
    EXPECT_DOUBLE_EQ(p.run.rhTimerOld, 100.0 * 1000 - 10000);
    EXPECT_FALSE(reached()) << "passed by setting the timer: does not fire";
    // The condition at 5000 was marked as fired by the jump to 10000; setting the timer back to
    // 1000 must clear that mark before the timer reaches 5000 again.
    callAction(p.event(2, 1), &p.run);
    EXPECT_EQ(p.run.rhTimer, 1000);
    p.run.rhTimer = 5000;
    EXPECT_TRUE(reached()) << "set below its time: fires again";
}

TEST(FrameAndTimerRoutines, NamedTimersAreScheduledInOrder) {
    TimerProgram p({acting({action(act::namedTimerOnce, 0, {timeParam(500), expression({str("Once")}, 0, 45)}),
                            action(act::namedTimerRepeating, 0,
                                   {expression({num(200)}, 0, 22), expression({num(3)}), timeParam(100),
                                    expression({str("rep")}, 0, 45)})})});
    // The fraction is dropped before the delay is added: 1000 + 500 = 1500 and 1000 + 200 = 1200.
    p.run.rhTimer = 1000.7;
    tagEVT* e = evgFirstAct(p.group(0));
    callAction(e, &p.run);
    callAction(evtNext(e), &p.run);
    // The list follows the order of creation, not of firing: the timer due at 1500 stands before
    // the one due at 1200. Each entry owns the next, so these plain pointers are good only until
    // the list is reset.
    tagTimerEvent* once = p.run.rh4TimerEvents.get();
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->teType, 0);
    EXPECT_EQ(once->teFireTime, 1500);
    EXPECT_EQ(once->teName, u"Once");
    tagTimerEvent* rep = once->teNext.get();
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->teType, 1);
    EXPECT_EQ(rep->teFireTime, 1200);
    EXPECT_EQ(rep->teInterval, 100);
    EXPECT_EQ(rep->teLoopsLeft, 3);
    EXPECT_EQ(rep->teName, u"rep");
    EXPECT_EQ(rep->teNext, nullptr);

    // Past the end of the int range the times go on.
    p.run.rh4TimerEvents.reset();
    // 2147483600 + 500 = 2147484100 lies above the largest int, 2147483647, so the fire time has
    // to be held in a wider type.
    p.run.rhTimer = 2147483600.5;
    callAction(e, &p.run);
    callAction(evtNext(e), &p.run);
    ASSERT_NE(p.run.rh4TimerEvents, nullptr);
    ASSERT_NE(p.run.rh4TimerEvents->teNext, nullptr);
    EXPECT_EQ(p.run.rh4TimerEvents->teFireTime, 2147484100);
    EXPECT_EQ(p.run.rh4TimerEvents->teNext->teFireTime, 2147483800);

    // The name condition compares without regard to case.
    TimerProgram q({{.conditions = {condition(cnd::onNamedTimer, 0, {expression({str("ONCE")}, 0, 45)})}}});
    q.run.timerEventName = u"once";
    EXPECT_TRUE(callTriggeredCondition(q.event(0, 0), &q.run, globalEventObject()));
    q.run.timerEventName = u"other";
    EXPECT_FALSE(callCondition(q.event(0, 0), &q.run));
}

// Timers whose next time would pass the end of the int range stop there
// rather than wrap round and fire again in the same loop.
TEST(FrameAndTimerRoutines, RepeatingTimerNearTheEndOfTheRangeEnds) {
    TimerProgram p({acting({})});
    auto te = std::make_unique<tagTimerEvent>();
    te->teType = 1;
    te->teFireTime = 0;
    te->teInterval = INT32_MAX;
    // This count stands for endless repetition. Taking one from it would not fit in an int, so it
    // is expected to stay unchanged after a firing.
    te->teLoopsLeft = INT32_MIN;
    // The list takes ownership and te is null from here on, so the checks below read the timer
    // through the run.
    p.run.rh4TimerEvents = std::move(te);
    p.run.rhTimer = 10;
    p.ev.handle_TimerEvents();
    EXPECT_EQ(p.run.rh4TimerEvents->teIndex, 1) << "fired once";
    EXPECT_EQ(p.run.rh4TimerEvents->teLoopsLeft, INT32_MIN) << "an endless count does not wrap to the end";
    p.run.rhTimer = 20;
    p.ev.handle_TimerEvents();
    EXPECT_EQ(p.run.rh4TimerEvents->teIndex, 1) << "its next time is never reached";
}

TEST(FrameAndTimerRoutines, IdleCondition) {
    TimerProgram p({{.conditions = {always(condition(cnd::idleLongerThan, 0, {timeParam(3000)}))}}});
    // The comparison is strict: an idle time of exactly 3000 does not hold, 3001 does.
    for (int idle : {0, 2999, 3000, 3001}) {
        p.run.rh4TimeOut = idle;
        EXPECT_EQ(callCondition(p.event(0, 0), &p.run), idle > 3000) << "idle " << idle;
    }
}

// ---- Players ----

TEST(FrameAndTimerRoutines, LivesGoingToZeroRaiseTheirEventOnce) {
    struct Case {
        int32_t start;
        int32_t lives;
        size_t pushes;
    };
    // An event is pushed when the count changes to 0 from another value, even from -1. Staying at
    // 0, or changing to something other than 0, pushes none.
    const Case cases[] = {{2, 0, 1}, {0, 0, 0}, {2, 2, 0}, {0, 3, 0}, {3, 1, 0}, {-1, 0, 1}};
    for (const Case& c : cases) {
        LoadedProgram p({acting({})});
        p.app.getLives()[2] = c.start;
        p.run.actPla_FinishLives(2, c.lives);
        const std::string what = std::to_string(c.start) + " lives to " + std::to_string(c.lives);
        EXPECT_EQ(p.app.getLives()[2], c.lives) << what;
        // The list of pushed events does not exist until something is pushed, so a null pointer
        // counts as zero events. The size is asserted before the first entry is read.
        ASSERT_EQ(p.ev.rh2PushedEvents ? p.ev.rh2PushedEvents->size() : 0u, c.pushes) << what;
        if (c.pushes == 1) {
            // The entry carries the player's index in its oi field.
            EXPECT_EQ(p.ev.rh2PushedEvents->at(0).oi, 2) << what;
        }
    }
    // A new program, so that its missing list proves that neither call pushed an event.
    LoadedProgram p({acting({})});
    p.run.actPla_FinishLives(4, 0);
    p.run.actPla_FinishLives(-1, 0);
    EXPECT_EQ(p.ev.rh2PushedEvents, nullptr) << "players outside 0 to 3 are ignored";
}

// ---- Texts ----

TEST(FrameAndTimerRoutines, ParagraphOfATextWithoutParagraphsIsTheTextShown) {
    CText t;
    t.rsMaxi = 0;
    t.rsTextBuffer = u"shown";
    // With no paragraphs held, the number does not matter: below, at and above zero give the same
    // text.
    for (int n : {-1, 0, 5}) EXPECT_EQ(t.paragraphText(n), u"shown") << "paragraph " << n;
    t.rsMaxi = 3;  // more than the definition holds: still nothing to read
    EXPECT_EQ(t.paragraphText(2), u"shown");
}

}  // namespace

namespace {

// A tap count of 2 is a double click (0x100); any other count a single one.
TEST(FrameAndTimerRoutines, TapAndDoubleTapCodes) {
    struct Case {
        int taps;
        int16_t code;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 0x100}, Case{3, 0}, Case{0, 0}}) {
        LoadedProgram p({acting({})});
        // Starts the idle time away from 0 so that its reset by the click can be seen. The
        // program's group has no click condition, so the checks read what onMouseButton itself
        // leaves behind.
        p.run.rh4TimeOut = 500;
        p.ev.onMouseButton(c.taps);
        EXPECT_EQ(p.ev.rh2CurrentClick, c.code) << c.taps << " taps";
        EXPECT_EQ(p.ev.rhCurParam, c.code) << c.taps << " taps";
        EXPECT_EQ(p.run.rh4TimeOut, 0) << "a click ends the idle time";
    }
}

}  // namespace

}  // namespace events_FrameAndTimerRoutines_test
