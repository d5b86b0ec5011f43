#include "platform/CRunView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "application/CRunApp.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "host/Clock.h"
#include "host/GLContext.h"
#include "runtime/PlayFixture.h"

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

// A drawable of a given size with no context behind it.
class SizedSurface : public GLContext {
public:
    SizedSurface(int w, int h) : w(w), h(h) {}
    bool makeCurrent() override { return false; }
    bool hasDefaultFramebuffer() const override { return true; }
    int drawableWidth() const override { return w; }
    int drawableHeight() const override { return h; }
    void setDrawableSize(int, int) override {}
    void present() override {}
    bool pollEvents() override { return true; }
    int w, h;
};

// The view's scale: its drawable over the application's window, the smaller
// factor on both axes, or each its own when the view mode stretches.
TEST(CRunView, ScaleOfTheDrawableOverTheApplicationsWindow) {
    struct Case {
        int viewMode;
        int w, h;
        float sx, sy;
    } cases[] = {
        {0, 320, 240, 1.0f, 1.0f}, {0, 640, 360, 1.5f, 1.5f}, {1, 480, 960, 1.5f, 1.5f},
        {5, 640, 360, 2.0f, 1.5f}, {0, 0, 0, 1.0f, 1.0f},  // no drawable yet: unscaled
    };
    for (const auto& c : cases) {
        CRunApp app;
        app.gaCxWin = 320;
        app.gaCyWin = 240;
        app.viewMode = c.viewMode;
        SizedSurface surface(c.w, c.h);
        CRunView view(&app, &surface);
        EXPECT_FLOAT_EQ(view.viewScaleX, c.sx) << "mode " << c.viewMode << ", " << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ(view.viewScaleY, c.sy) << "mode " << c.viewMode << ", " << c.w << " x " << c.h;
    }
}

}  // namespace
