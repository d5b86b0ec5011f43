#include "platform/CRunView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "application/CRunApp.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "host/Clock.h"
#include "host/Display.h"
#include "host/GLContext.h"
#include "platform/RuntimeIPhoneAppDelegate.h"
#include "runtime/PlayFixture.h"
#include "support/ScopedInputDevices.h"

namespace platform_CRunView_test {

namespace {

// A bank image as the renderer's pruning sees it; counts what is done to it.
class CountingTexture : public CTexture {
public:
    explicit CountingTexture(int h) { handle = h; }
    int deleteTexture() override {
        deletes++;
        return 0;
    }
    int cleanMemory() override {
        cleans++;
        return 0;
    }
    int deletes = 0;
    int cleans = 0;
};

// A view on an application's hand-driven clock, its renderer holding
// `idle` textures not drawn since the start and one drawn texture.
struct ViewWithTextures {
    ManualClock clock{100.0};
    CRunApp app;
    std::vector<std::unique_ptr<CountingTexture>> textures;
    std::unique_ptr<CRunView> view;

    explicit ViewWithTextures(int idle) {
        app.setClock(&clock);
        view = std::make_unique<CRunView>(&app, nullptr);
        view->renderer = std::make_unique<CRenderer>();
        for (int i = 0; i <= idle; i++) add(i == idle ? 1 : 0);
    }
    ~ViewWithTextures() { view.reset(); }
    CountingTexture* add(int usageCount) {
        textures.push_back(std::make_unique<CountingTexture>(static_cast<int>(textures.size()) + 1));
        CountingTexture* t = textures.back().get();
        t->usageCount = usageCount;
        t->trackingRenderer = view->renderer.get();
        view->renderer->usedTextures.push_back(t);
        return t;
    }
    int deletes() const {
        int n = 0;
        for (const auto& t : textures) n += t->deletes;
        return n;
    }
    // Moves the clock to `time` in quarter seconds, firing the timers at each.
    void runUntil(double time) {
        while (clock.now() + 0.25 <= time) {
            clock.advance(0.25);
            view->runTimers();
        }
    }
};

// Every 15 s the textures not drawn since the last collection are chosen,
// then deleted one per prune firing, n of them over 15 / (n + 1) s steps.
TEST(CRunView, CleanTimerCollectsAndPruneTimerSpreadsTheDeletions) {
    struct Case {
        int idle;
        double interval;
    } cases[] = {{0, 15.0}, {1, 7.5}, {4, 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.idle << " idle textures");
        ViewWithTextures v(c.idle);
        v.view->resumeTimer();
        v.runUntil(114.75);
        EXPECT_TRUE(v.view->renderer->pruneList.empty()) << "collected before 15 s";
        v.runUntil(115.0);
        EXPECT_EQ(v.view->renderer->pruneList.size(), static_cast<size_t>(c.idle));
        EXPECT_TRUE(v.view->pruneTimer.valid);
        EXPECT_DOUBLE_EQ(v.view->pruneTimer.interval, c.interval);
        for (double t = 115.25; t < 130.0; t += 0.25) {
            v.runUntil(t);
            int expected = std::min(c.idle, static_cast<int>((t - 115.0) / c.interval));
            ASSERT_EQ(v.deletes(), expected) << "deletions at " << t << " s";
        }
        // The drawn texture keeps its texture; the pruned ones were cleaned.
        EXPECT_EQ(v.textures.back()->deletes, 0);
        for (int i = 0; i < c.idle; i++) EXPECT_EQ(v.textures[static_cast<size_t>(i)]->cleans, 1) << i;
        EXPECT_EQ(v.view->renderer->usedTextures.size(), 1u);
    }
}

TEST(CRunView, PausingStopsTheCollectionButNotThePruning) {
    ViewWithTextures v(2);
    v.view->resumeTimer();
    v.runUntil(105.0);
    v.view->resumeTimer();  // already running: the collection stays at 115 s
    v.runUntil(115.0);
    ASSERT_EQ(v.view->renderer->pruneList.size(), 2u);
    v.view->pauseTimer();
    v.view->pauseTimer();  // already stopped: nothing
    EXPECT_FALSE(v.view->cleanTimer.valid);
    v.runUntil(125.0);
    EXPECT_EQ(v.deletes(), 2) << "the prune timer goes on while the clock is stopped";
    v.add(0);
    v.runUntil(200.0);
    EXPECT_TRUE(v.view->renderer->pruneList.empty()) << "collected while the clock was stopped";
    v.view->resumeTimer();
    v.runUntil(214.75);
    EXPECT_TRUE(v.view->renderer->pruneList.empty());
    v.runUntil(215.0);
    // The drawn texture was not drawn again since the first collection.
    EXPECT_EQ(v.view->renderer->pruneList.size(), 2u);
}

TEST(CRunView, MissedFiringsHappenOnce) {
    ViewWithTextures v(1);
    v.view->resumeTimer();
    v.clock.advance(50.0);  // three collections missed
    v.view->runTimers();
    EXPECT_EQ(v.view->renderer->pruneList.size(), 1u);
    EXPECT_DOUBLE_EQ(v.view->cleanTimer.next, 160.0);
    EXPECT_DOUBLE_EQ(v.view->pruneTimer.next, 150.0 + 7.5);
    EXPECT_EQ(v.deletes(), 0);
}

// The ticks of a playing application run the timers on its clock.
TEST(CRunView, TicksRunTheTimersOnTheApplicationsClock) {
    PlayedApp p(plainFrames(1));
    ASSERT_TRUE(p.loaded);
    CRunView view(&p.app, nullptr);
    view.resumeTimer();
    for (int i = 0; i < 15 * 60 - 1; i++) {
        p.clock.advance(1.0 / 60.0);
        ASSERT_TRUE(view.timerEntry());
    }
    EXPECT_FALSE(view.pruneTimer.valid) << "collected before 15 s of ticks";
    p.clock.advance(2.0 / 60.0);
    ASSERT_TRUE(view.timerEntry());
    EXPECT_TRUE(view.pruneTimer.valid) << "no collection after 15 s of ticks";
    // Ending the application stops the clean timer.
    view.endApplication();
    EXPECT_FALSE(view.cleanTimer.valid);
}

// The display-link frame skip with a period of 1: a tick whose work took
// `work` periods, then ticks that take none. Each later tick is skipped ('s')
// or runs ('r').
TEST(CRunView, FrameSkipAfterASlowTick) {
    struct Case {
        double work;
        const char* next;  // the next three ticks
    } cases[] = {
        {0.0, "rrr"},  {0.9, "rrr"}, {1.0, "rrr"},  // fits in one period
        {1.5, "srr"},  {2.5, "srr"},                // one slow tick skips one
        {7.25, "srr"},                              // never more than one
        {2.0, "rrr"},                               // a remainder of 0 skips none
    };
    for (const auto& c : cases) {
        FrameSkip skip;
        ASSERT_FALSE(skip.skipTick(1.0)) << "the first tick runs";
        skip.workDone(c.work, 1.0);
        std::string seen;
        for (int i = 0; i < 3; i++) {
            bool skipped = skip.skipTick(1.0);
            seen += skipped ? 's' : 'r';
            if (!skipped) skip.workDone(0.0, 1.0);
        }
        EXPECT_EQ(seen, c.next) << "after a tick of " << c.work << " periods";
    }
}

// Ticks per display refresh with a display link, and the host's tick period
// in both modes; a frame rate of 0 ticks at 60 a second.
TEST(CRunView, ClockModeIntervalAndPeriod) {
    struct Case {
        int newFlags;
        int rate;
        bool displayLink;
        int interval;
        double period;  // display refresh of 1/60 s
    } cases[] = {
        {0x1000, 60, true, 1, 1 / 60.0}, {0x1000, 31, true, 1, 1 / 60.0}, {0x1000, 30, true, 2, 2 / 60.0},
        {0x1000, 16, true, 2, 2 / 60.0}, {0x1000, 15, true, 3, 3 / 60.0}, {0x1000, 0, true, 3, 3 / 60.0},
        {0, 50, false, 1, 0.02},         {0, 0, false, 1, 1 / 60.0},      {0, -5, false, 1, 1 / 60.0},
    };
    for (const auto& c : cases) {
        CRunApp app;
        ManualClock clock;
        app.setClock(&clock);
        app.gaNewFlags = static_cast<int16_t>(c.newFlags);
        app.gaFrameRate = c.rate;
        CRunView view(&app, nullptr);
        view.resumeTimer();
        SCOPED_TRACE(testing::Message() << "flags " << c.newFlags << ", rate " << c.rate);
        EXPECT_EQ(view.usesDisplayLink, c.displayLink);
        EXPECT_EQ(view.frameInterval, c.interval);
        EXPECT_DOUBLE_EQ(view.tickPeriod(), c.period);
    }
}

// An application that starts and plays on a hand-driven clock.
struct TickedApp {
    PlayedApp p{plainFrames(1)};
    std::unique_ptr<CRunView> view;
    explicit TickedApp(int newFlags) {
        p.app.gaNewFlags = static_cast<int16_t>(newFlags);
        view = std::make_unique<CRunView>(&p.app, nullptr);
        p.app.setView(view.get());
        view->resumeTimer();
    }
    bool tick() {
        p.clock.advance(1.0 / 60.0);
        return view->timerEntry();
    }
};

TEST(CRunView, ASkippedTickPlaysNothingAndKeepsItsTouches) {
    TickedApp t(0x1000);
    ASSERT_TRUE(t.p.loaded);
    ASSERT_TRUE(t.tick());
    const int vbl = t.p.app.VBLCount;
    t.view->fingerTouch(CRunView::TouchPhase::Began, 0, 12, 34);
    t.view->frameSkip.carriedWorkTime = 1.5 * t.view->tickPeriod();
    ASSERT_TRUE(t.tick());
    EXPECT_EQ(t.p.app.VBLCount, vbl) << "the skipped tick played";
    EXPECT_FALSE(t.p.app.bMouseDown) << "the skipped tick replayed the touch";
    ASSERT_TRUE(t.tick());
    EXPECT_EQ(t.p.app.VBLCount, vbl + 1);
    EXPECT_TRUE(t.p.app.bMouseDown) << "the touch waited for the next tick";
    EXPECT_EQ(t.p.app.mouseX, 12);
}

// The keyboard's latch is read by the tick that plays: a tap that a skipped
// tick passes over is down for the next tick, then up.
TEST(CRunView, ASkippedTickKeepsAKeyTapForTheNextTick) {
    TickedApp t(0x1000);
    ASSERT_TRUE(t.p.loaded);
    int latched = 0;
    t.view->keyboard = [&latched] { return std::exchange(latched, 0); };
    ASSERT_TRUE(t.tick());
    ASSERT_EQ(t.p.app.run->rhPlayer, 0);
    latched = 0x10;
    t.view->frameSkip.carriedWorkTime = 1.5 * t.view->tickPeriod();
    ASSERT_TRUE(t.tick());
    EXPECT_EQ(t.p.app.run->rhPlayer, 0) << "the skipped tick played";
    ASSERT_TRUE(t.tick());
    EXPECT_EQ(t.p.app.run->rhPlayer, 0x10) << "the tap was lost in the skipped tick";
    ASSERT_TRUE(t.tick());
    EXPECT_EQ(t.p.app.run->rhPlayer, 0);
}

TEST(CRunView, TimerModeNeverSkips) {
    TickedApp t(0);
    ASSERT_TRUE(t.p.loaded);
    ASSERT_TRUE(t.tick());
    const int vbl = t.p.app.VBLCount;
    t.view->frameSkip.carriedWorkTime = 10.0;
    ASSERT_TRUE(t.tick());
    EXPECT_EQ(t.p.app.VBLCount, vbl + 1);
}

// The view does not own the application: an end inside a tick ends it,
// forgets it, says so once and drops later touches; the owner releases it.
TEST(CRunView, AnApplicationThatEndsIsForgottenNotReleased) {
    TickedApp t(0);
    ASSERT_TRUE(t.p.loaded);
    CRunApp::setRunApp(&t.p.app);
    int told = 0;
    t.view->applicationEnded = [&](CRunApp* gone) {
        EXPECT_EQ(gone, &t.p.app);
        told++;
    };
    ASSERT_TRUE(t.tick());
    t.p.requestQuit(-2);  // end of the application
    EXPECT_FALSE(t.tick());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(t.view->app, nullptr);
    EXPECT_FALSE(t.view->bTimer) << "the clock goes on after the end";
    EXPECT_EQ(CRunApp::getRunApp(), nullptr) << "an ended application stays the current one";
    t.view->fingerTouch(CRunView::TouchPhase::Began, 0, 1, 1);
    EXPECT_FALSE(t.tick());
    EXPECT_EQ(told, 1);
    // Still alive: its owner reads it.
    EXPECT_EQ(t.p.app.appRunningState, CRunApp::SL_QUIT);
    t.view.reset();
}

// An application launched by the delegate without a surface and active:
// the view is bound and its clock runs.
struct LaunchedApp {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    ManualClock clock{100.0};
    RuntimeIPhoneAppDelegate delegate;
    CRunApp* app = nullptr;

    explicit LaunchedApp(const dwzw::Application& a) : bytes(a.write()) {
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        auto loaded = std::make_unique<CRunApp>();
        loaded->initWithFile(reader.get());
        if (!loaded->load()) return;
        loaded->setClock(&clock);
        app = loaded.get();
        delegate.didFinishLaunching(std::move(loaded), nullptr, 320, 240);
        delegate.applicationDidBecomeActive();
    }
    bool tick() {
        clock.advance(1.0 / 60.0);
        return delegate.runView()->timerEntry();
    }
    int pauses() const { return app->run ? app->run->rh2PauseCompteur : -1; }
};

dwzw::Application frameWithOptions(int16_t options) {
    dwzw::Application a = plainFrames(1);
    a.frames[0].joystick = 3;  // none; the options come with it
    a.frames[0].iPhoneOptions = options;
    return a;
}

// A controller's pause button pauses the frame and the next press resumes
// it, for a controller connected before the view was bound and for one
// connected later.
TEST(CRunViewControllers, ThePauseButtonTogglesThePause) {
    ScopedGameControllers scoped;
    std::string error;
    auto before = VirtualGamepad::attach(GamepadProfile::Extended, &error);
    ASSERT_NE(before, nullptr) << error;
    LaunchedApp l(plainFrames(1));
    ASSERT_NE(l.app, nullptr);
    ASSERT_TRUE(l.tick());
    auto later = VirtualGamepad::attach(GamepadProfile::Standard, &error);
    ASSERT_NE(later, nullptr) << error;
    ASSERT_TRUE(l.tick());
    struct Step {
        VirtualGamepad* pad;
        bool down;
        int pauses;
    } steps[] = {{before.get(), true, 1},  {before.get(), true, 1}, {before.get(), false, 1}, {before.get(), true, 0},
                 {before.get(), false, 0}, {later.get(), true, 1},  {later.get(), false, 1},  {before.get(), true, 0}};
    int n = 0;
    for (const Step& s : steps) {
        ASSERT_TRUE(s.pad->setButton(6, s.down));
        ASSERT_TRUE(l.tick());
        EXPECT_EQ(l.pauses(), s.pauses) << "step " << ++n;
    }
}

// A press made before the pause button paused the frame, or while it stood
// paused, is gone when the frame plays again; a press between two ticks
// that play still counts once.
TEST(CRunViewControllers, APauseLeavesNoPressBehind) {
    ScopedGameControllers scoped;
    std::string error;
    auto pad = VirtualGamepad::attach(GamepadProfile::Standard, &error);
    ASSERT_NE(pad, nullptr) << error;
    LaunchedApp l(plainFrames(1));
    ASSERT_NE(l.app, nullptr);
    ASSERT_TRUE(l.tick());
    // Pressed and released between two ticks; the controllers are looked at
    // in between, as the window's event poll does.
    auto tapA = [&] {
        ASSERT_TRUE(pad->setButton(0, true));
        scoped.controllers.anyConnected();
        ASSERT_TRUE(pad->setButton(0, false));
    };
    auto pauseButton = [&] {
        ASSERT_TRUE(pad->setButton(6, true));
        ASSERT_TRUE(l.tick());
        ASSERT_TRUE(pad->setButton(6, false));
    };
    struct Case {
        const char* name;
        bool tapBefore, tapDuring;
    } cases[] = {{"before the pause", true, false}, {"during the pause", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tapBefore) tapA();
        pauseButton();
        ASSERT_EQ(l.pauses(), 1);
        if (c.tapDuring) tapA();
        for (int i = 0; i < 30; i++) ASSERT_TRUE(l.tick());
        pauseButton();
        ASSERT_EQ(l.pauses(), 0);
        EXPECT_EQ(l.app->run->rhPlayer, 0) << "the first tick after the pause";
        ASSERT_TRUE(l.tick());
        EXPECT_EQ(l.app->run->rhPlayer, 0);
    }
    tapA();
    ASSERT_TRUE(l.tick());
    EXPECT_EQ(l.app->run->rhPlayer, 0x10) << "a tap while the frame plays";
    ASSERT_TRUE(l.tick());
    EXPECT_EQ(l.app->run->rhPlayer, 0);
}

// The screen stays on while a controller is connected; when the last one
// goes, it stays on only in a frame that asks for it (option 0x10). A
// controller already connected at binding changes nothing.
TEST(CRunViewControllers, TheScreenStaysOnWhileAControllerIsConnected) {
    for (int16_t options : {0, 0x10}) {
        SCOPED_TRACE(testing::Message() << "frame options " << options);
        ScopedGameControllers scoped;
        idleTimer().setDisabled(false);
        std::string error;
        auto first = VirtualGamepad::attach(GamepadProfile::Extended, &error);
        ASSERT_NE(first, nullptr) << error;
        LaunchedApp l(frameWithOptions(options));
        ASSERT_NE(l.app, nullptr);
        ASSERT_TRUE(l.tick());
        // A controller connected before binding is not announced: the frame decides.
        EXPECT_EQ(idleTimer().disabled(), options == 0x10) << "connected before binding";
        auto second = VirtualGamepad::attach(GamepadProfile::None, &error);
        ASSERT_TRUE(l.tick());
        EXPECT_TRUE(idleTimer().disabled()) << "connected later";
        first.reset();
        ASSERT_TRUE(l.tick());
        EXPECT_TRUE(idleTimer().disabled()) << "one is left";
        second.reset();
        ASSERT_TRUE(l.tick());
        EXPECT_EQ(idleTimer().disabled(), options == 0x10) << "none is left";
    }
    idleTimer().setDisabled(false);
}

// Each frame start sets whether the screen stays on from the frame's own
// option 0x10, whatever the previous frame asked.
TEST(CRunViewControllers, EachFrameDecidesWhetherTheScreenStaysOn) {
    for (bool before : {false, true}) {
        for (int16_t options : {0, 0x10}) {
            SCOPED_TRACE(testing::Message() << "before " << before << ", frame options " << options);
            idleTimer().setDisabled(before);
            LaunchedApp l(frameWithOptions(options));
            ASSERT_NE(l.app, nullptr);
            ASSERT_TRUE(l.tick());
            EXPECT_EQ(idleTimer().disabled(), options == 0x10);
        }
    }
    idleTimer().setDisabled(false);
}

}  // namespace

}  // namespace platform_CRunView_test
