// The player's window, driven headless through SDL's offscreen video driver:
// a resized window keeps the game letterboxed, the mouse lands where it
// points, and minimising pauses the game until it is restored.
#include "platform/WindowShell.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dwzwriter/DefaultGame.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/EditBoxObject.h"
#include "dwzwriter/Routines.h"
#include "host/Clipboard.h"
#include "host/Clock.h"
#include "platform/CAlertView.h"
#include "platform/CRunView.h"
#include "platform/MainView.h"
#include "runtime/CRun.h"

namespace platform_WindowShell_test {

namespace {

// A window of the offscreen driver with the application launched in it. The
// driver's GL surface keeps the size the window was made with, so the window
// is made large and then made smaller.
struct WindowedApp {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    ManualClock clock{10.0};
    std::unique_ptr<GLContext> window;
    std::string error;
    std::unique_ptr<RuntimeIPhoneAppDelegate> delegate;
    std::unique_ptr<WindowShell> shell;
    CRunApp* app = nullptr;

    // What the process held before: put back once the window is gone.
    std::optional<std::string> videoDriver, clipboard;

    WindowedApp(const dwzw::Application& a, int width, int height) : bytes(a.write()) {
        if (const char* d = getenv("SDL_VIDEODRIVER")) videoDriver = d;
        clipboard = memoryClipboard().text();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = createWindowGLContext("test", width, height, &error);
        if (!window) return;
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        auto loaded = std::make_unique<CRunApp>();
        loaded->initWithFile(reader.get());
        if (!loaded->load()) {
            error = "the game does not load";
            window.reset();
            return;
        }
        loaded->setClock(&clock);
        app = loaded.get();
        delegate = std::make_unique<RuntimeIPhoneAppDelegate>();
        delegate->didFinishLaunching(std::move(loaded), window.get(), window->windowWidth(), window->windowHeight());
        shell = std::make_unique<WindowShell>(*delegate, *window);
        delegate->applicationDidBecomeActive();
    }
    ~WindowedApp() {
        shell.reset();
        delegate.reset();
        window.reset();
        if (videoDriver)
            setenv("SDL_VIDEODRIVER", videoDriver->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        if (clipboard)
            memoryClipboard().setText(*clipboard);
        else
            memoryClipboard().clear();
    }
    CRunView& view() { return *delegate->runView(); }
    // Events, then one tick when the clock runs.
    void tick() {
        ASSERT_TRUE(shell->pollEvents());
        clock.advance(1.0 / 60.0);
        if (view().bTimer) {
            ASSERT_TRUE(view().timerEntry());
        }
    }
    // The window's pixel at (x, y) of its points (y downward), as shown.
    std::array<int, 4> pixel(int x, int y) {
        renderer_compose_window(view().renderer.get());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        uint8_t p[4] = {1, 2, 3, 4};
        glReadPixels(x, window->drawableHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        glBindFramebuffer(GL_FRAMEBUFFER, view().renderer->currentState.framebuffer);
        return {p[0], p[1], p[2], p[3]};
    }
};

dwzw::Application redGame() {
    dwzw::Application a;
    a.header.gaCxWin = 320;
    a.header.gaCyWin = 240;
    dwzw::Frame f;
    f.width = 320;
    f.height = 240;
    f.background = 0x0000FF;  // red in the low byte
    a.frames.push_back(f);
    return a;
}

#define SKIP_WITHOUT_WINDOW(w) \
    if (!(w).window) GTEST_SKIP() << "no offscreen SDL window with a GLES 2 context: " << (w).error

TEST(WindowShell, AResizedWindowShowsTheGameLetterboxed) {
    WindowedApp w(redGame(), 400, 300);
    SKIP_WITHOUT_WINDOW(w);
    w.window->requestWindowSize(400, 180);
    for (int i = 0; i < 3; i++) w.tick();
    ASSERT_EQ(w.window->windowWidth(), 400);
    ASSERT_EQ(w.window->windowHeight(), 180);
    MainView& main = *w.delegate->mainView();
    // 320 x 240 in 400 x 180: scale 0.75, 240 points wide from x = 80.
    EXPECT_FLOAT_EQ(main.viewScaleX, 0.75f);
    EXPECT_FLOAT_EQ(main.viewScaleY, 0.75f);
    EXPECT_DOUBLE_EQ(main.placement.x, 80.0);
    using P = std::array<int, 4>;
    struct Probe {
        int x, y;
        P expected;
    } probes[] = {
        {5, 90, {0, 0, 0, 255}},      {78, 10, {0, 0, 0, 255}},    {322, 170, {0, 0, 0, 255}},
        {395, 5, {0, 0, 0, 255}},     {82, 90, {255, 0, 0, 255}},  {200, 0, {255, 0, 0, 255}},
        {200, 179, {255, 0, 0, 255}}, {318, 90, {255, 0, 0, 255}},
    };
    for (const Probe& p : probes) EXPECT_EQ(w.pixel(p.x, p.y), p.expected) << "at " << p.x << ", " << p.y;
}

TEST(WindowShell, TheMouseLandsWhereItPoints) {
    WindowedApp w(redGame(), 400, 300);
    SKIP_WITHOUT_WINDOW(w);
    w.window->requestWindowSize(400, 180);
    w.tick();
    // Scale 0.75 from x = 80: the window's centre is the game's.
    w.window->postMouse(PointerEvent::Phase::Began, 200, 90);
    w.tick();
    EXPECT_EQ(w.app->mouseX, 160);
    EXPECT_EQ(w.app->mouseY, 120);
    EXPECT_TRUE(w.app->bMouseDown);
    w.window->postMouse(PointerEvent::Phase::Moved, 110, 30);
    w.window->postMouse(PointerEvent::Phase::Ended, 110, 30);
    w.tick();
    EXPECT_EQ(w.app->mouseX, 40);
    EXPECT_EQ(w.app->mouseY, 40);
    EXPECT_FALSE(w.app->bMouseDown);
}

// Minimising pauses the game and stops its clock; restoring resumes both.
// Losing and regaining the focus does the same.
TEST(WindowShell, MinimisingPausesAndRestoringResumes) {
    WindowedApp w(redGame(), 320, 240);
    SKIP_WITHOUT_WINDOW(w);
    for (int i = 0; i < 3; i++) w.tick();
    struct Case {
        WindowEvent away, back;
    } cases[] = {{WindowEvent::Minimized, WindowEvent::Restored}, {WindowEvent::FocusLost, WindowEvent::FocusGained}};
    for (const auto& c : cases) {
        w.window->postWindowEvent(c.away);
        w.tick();
        EXPECT_FALSE(w.view().bTimer);
        EXPECT_EQ(w.app->run->rh2PauseCompteur, 1);
        EXPECT_FALSE(w.app->run->appActive);
        const int vbl = w.app->VBLCount;
        for (int i = 0; i < 5; i++) w.tick();
        EXPECT_EQ(w.app->VBLCount, vbl) << "the game played while away";
        w.window->postWindowEvent(c.back);
        w.tick();
        EXPECT_TRUE(w.view().bTimer);
        EXPECT_EQ(w.app->run->rh2PauseCompteur, 0);
        EXPECT_TRUE(w.app->run->appActive);
        EXPECT_EQ(w.app->VBLCount, vbl + 1);
    }
}

// An edit box 100 x 24 at (110, 108) that takes the keyboard at once (or
// when clicked); its text is copied into global string 1 every loop. With
// `asks`, a question is asked at the start of the frame.
dwzw::Application editBoxGame(bool activate = true, bool asks = false) {
    using namespace dwzw;
    Application a = redGame();
    a.globalStrings = {""};
    const int16_t type = addEditBoxExtension(a);
    const int16_t box = addEditBoxObject(a, type, {});
    a.frames[0].objects.push_back({.oi = box, .x = 110, .y = 108});
    EventProgram p;
    p.nConditions.fill(40);
    p.groups = {
        {.conditions = {always()}, .actions = {setGlobalString(1, editBoxExpression(type, box, editbox::text))}}};
    if (activate)
        p.groups.push_back(
            {.conditions = {always(), once()}, .actions = {editBoxAction(type, box, editbox::activate)}});
    if (asks) {
        const int16_t q =
            a.add(Question{.name = "Quiz", .paragraphs = {"Which?", "This one"}, .oeFlags = oe::notCreatedAtStart});
        a.frames[0].objects.push_back({.oi = q, .x = 0, .y = 0});
        p.groups.push_back({.conditions = {condition(cnd::startOfFrame)},
                            .actions = {action(act::askQuestion, q, {createParam(q, -1, 0, 20, 20)})}});
    }
    a.frames[0].events = eventChunk(p, a.unicode);
    return a;
}

// The window's typing reaches the edit box that has the keyboard, and its
// keys steer no controller meanwhile; once return ends the editing, typing
// goes nowhere and the keys are the controller's again.
TEST(WindowShell, TypingGoesToTheEditBoxThatHasTheKeyboard) {
    WindowedApp w(editBoxGame(), 320, 240);
    SKIP_WITHOUT_WINDOW(w);
    w.tick();
    w.tick();
    ASSERT_NE(w.app->textReceiver, nullptr) << "the box took the keyboard";
    w.window->postTyping("", "k");  // the input method composing
    w.window->postTyping("h\xC3\xA9", "");
    w.window->postKey("Backspace", false, false);
    w.window->postTyping("llo", "");
    w.window->postKey("Left", false, false);
    w.window->postKey("Left", true, false);
    w.window->postKey("X", false, true);  // cut "l"
    w.window->postKey("Right", false, false);
    w.window->postKey("V", false, true);
    w.window->postKey("Right", false, false);  // pressed while typing
    w.tick();
    EXPECT_EQ(w.app->getClipboard(), u"l");
    EXPECT_EQ((*w.app->getGlobalStrings())[0], u"hlol");
    EXPECT_EQ(w.window->controllerBits(), 0) << "the keys are typing";
    w.window->postKey("Return", false, false);
    w.window->postTyping("x", "");
    w.tick();
    w.tick();
    EXPECT_EQ(w.app->textReceiver, nullptr);
    EXPECT_EQ((*w.app->getGlobalStrings())[0], u"hlol");
}

// A key pressed and released between two ticks is down for the next tick
// that plays, then up; the arrows and Z are the stick and fire 1.
TEST(WindowShell, AKeyTappedBetweenTwoTicksIsDownForOneTick) {
    WindowedApp w(redGame(), 320, 240);
    SKIP_WITHOUT_WINDOW(w);
    w.tick();
    ASSERT_EQ(w.app->run->rhPlayer, 0);
    for (const char* key : {"Z", "Right"}) {
        w.window->postKey(key, false, false);
        w.window->postKeyUp(key);
    }
    w.tick();
    EXPECT_EQ(w.app->run->rhPlayer, 0x18);
    w.tick();
    EXPECT_EQ(w.app->run->rhPlayer, 0);
}

// A key tapped before the game paused, or while it stood paused, is not
// down when it plays again: the game paused by a focus loss that came with
// the tap, or by the Pause key and resumed together with a tap, by the
// Pause key or by a click.
TEST(WindowShell, APauseLeavesNoKeyTapBehind) {
    WindowedApp w(redGame(), 320, 240);
    SKIP_WITHOUT_WINDOW(w);
    w.tick();
    auto tapZ = [&w] {
        w.window->postKey("Z", false, false);
        w.window->postKeyUp("Z");
    };
    enum class Do { FocusLost, FocusGained, PauseKey, Click };
    auto act = [&w, &tapZ](bool tapFirst, Do what) {
        if (tapFirst) tapZ();
        switch (what) {
            case Do::FocusLost:
                w.window->postWindowEvent(WindowEvent::FocusLost);
                break;
            case Do::FocusGained:
                w.window->postWindowEvent(WindowEvent::FocusGained);
                break;
            case Do::PauseKey:
                w.window->postKey("Pause", false, false);
                break;
            case Do::Click:
                w.window->postMouse(PointerEvent::Phase::Began, 20, 20);
                w.window->postMouse(PointerEvent::Phase::Ended, 20, 20);
                break;
        }
    };
    struct Case {
        const char* name;
        bool tapAway;
        Do away;
        bool tapBack;
        Do back;
    } cases[] = {
        {"focus lost with the tap", true, Do::FocusLost, false, Do::FocusGained},
        {"the Pause key pressed after the tap", true, Do::PauseKey, false, Do::PauseKey},
        {"resumed by the Pause key after the tap", false, Do::PauseKey, true, Do::PauseKey},
        {"resumed by a click after the tap", false, Do::PauseKey, true, Do::Click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        act(c.tapAway, c.away);
        for (int i = 0; i < 3; i++) w.tick();
        ASSERT_EQ(w.app->run->rh2PauseCompteur, 1);
        act(c.tapBack, c.back);
        w.tick();
        ASSERT_EQ(w.app->run->rh2PauseCompteur, 0);
        EXPECT_EQ(w.app->run->rhPlayer, 0) << "the first tick after the pause";
        w.tick();
        EXPECT_EQ(w.app->run->rhPlayer, 0);
    }
    tapZ();
    w.tick();
    EXPECT_EQ(w.app->run->rhPlayer, 0x10) << "a tap while the game plays";
}

// Only a key's first press is latched: a key that repeated and was
// released before the next tick is up for it.
TEST(WindowShell, AKeysRepeatIsNotATap) {
    WindowedApp w(redGame(), 320, 240);
    SKIP_WITHOUT_WINDOW(w);
    w.tick();
    w.window->postKey("Z", false, false);
    w.tick();
    EXPECT_EQ(w.app->run->rhPlayer, 0x10);
    w.window->postKeyRepeat("Z");
    w.window->postKeyUp("Z");
    w.tick();
    EXPECT_EQ(w.app->run->rhPlayer, 0);
}

// While a question is up the game stands paused and the keyboard is the
// question's: typing and return reach no edit box; once it is answered the
// box that had the keyboard types again.
TEST(WindowShell, AQuestionTakesTheKeyboard) {
    WindowedApp w(editBoxGame(true, true), 320, 240);
    SKIP_WITHOUT_WINDOW(w);
    for (int i = 0; i < 3; i++) w.tick();
    ASSERT_NE(CAlertView::frontmost(), nullptr) << "the question is up";
    ASSERT_NE(w.app->textReceiver, nullptr) << "the box has the keyboard";
    ASSERT_EQ(w.app->run->rh2PauseCompteur, 1);
    w.window->postTyping("UNDE", "");
    w.window->postTyping("", "k");
    w.window->postKey("Backspace", false, false);
    w.window->postKey("Return", false, false);
    w.tick();
    ASSERT_TRUE(CAlertView::answerFrontmost(1));
    w.tick();
    w.tick();
    EXPECT_EQ(w.app->run->rh2PauseCompteur, 0);
    EXPECT_NE(w.app->textReceiver, nullptr) << "return under the question ended the editing";
    EXPECT_EQ((*w.app->getGlobalStrings())[0], u"") << "typing under the question reached the box";
    w.window->postTyping("ok", "");
    w.tick();
    w.tick();
    EXPECT_EQ((*w.app->getGlobalStrings())[0], u"ok");
}

TEST(WindowShell, AClickOnTheEditBoxGivesItTheKeyboard) {
    WindowedApp w(editBoxGame(false), 320, 240);
    SKIP_WITHOUT_WINDOW(w);
    w.tick();
    w.window->postTyping("no", "");
    w.window->postMouse(PointerEvent::Phase::Began, 20, 20);
    w.window->postMouse(PointerEvent::Phase::Ended, 20, 20);
    w.tick();
    EXPECT_EQ(w.app->textReceiver, nullptr) << "a click beside the box";
    w.window->postMouse(PointerEvent::Phase::Began, 150, 120);
    w.window->postMouse(PointerEvent::Phase::Ended, 150, 120);
    w.tick();
    ASSERT_NE(w.app->textReceiver, nullptr);
    w.window->postTyping("yes", "");
    w.tick();
    w.tick();
    EXPECT_EQ((*w.app->getGlobalStrings())[0], u"yes");
}

TEST(WindowShell, ClosingTerminates) {
    WindowedApp w(redGame(), 320, 240);
    SKIP_WITHOUT_WINDOW(w);
    w.tick();
    w.window->postWindowEvent(WindowEvent::Closed);
    EXPECT_FALSE(w.shell->pollEvents());
    EXPECT_EQ(w.delegate->runApp, nullptr);
}

// The default game plays in a window made smaller than it, stretched or not.
TEST(WindowShell, TheDefaultGamePlaysInAResizedWindow) {
    WindowedApp w(dwzw::defaultGame(), 700, 500);
    SKIP_WITHOUT_WINDOW(w);
    w.window->requestWindowSize(500, 300);
    for (int i = 0; i < 60; i++) w.tick();
    EXPECT_EQ(w.app->appRunningState, CRunApp::SL_FRAMELOOP);
    EXPECT_EQ(w.pixel(2, 150), (std::array<int, 4>{0, 0, 0, 255})) << "no bar left of the game";
    std::array<int, 4> centre = w.pixel(250, 150);
    EXPECT_EQ(centre[3], 255);
}

// The keyboard stands in for a game controller: its Pause key pauses the
// game and pressing it again resumes it.
TEST(WindowShell, ThePauseKeyPausesAndResumes) {
    WindowedApp w(redGame(), 320, 240);
    SKIP_WITHOUT_WINDOW(w);
    w.tick();
    for (int expected : {1, 0, 1}) {
        w.window->postKey("Pause", false, false);
        w.tick();
        EXPECT_EQ(w.app->run->rh2PauseCompteur, expected);
    }
}

// An 8 x 8 game, red on the left half and blue on the right, shown 40 times
// larger: nearest-neighbour pixels unless the application asks for smooth
// scaling (hdr2Options 0x1000), which blends the texels beside the edge.
TEST(WindowShell, TheGameIsScaledSmoothlyOnlyWhenItAsks) {
    using P = std::array<int, 4>;
    struct Case {
        int32_t options;
        P leftOfEdge, rightOfEdge;  // window x 150 and 170
    } cases[] = {
        {0, {255, 0, 0, 255}, {0, 0, 255, 255}},
        // Texel space 3.26 and 3.76: weights 0.2625 and 0.7625 of the blue.
        {0x1000, {188, 0, 67, 255}, {61, 0, 194, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hdr2Options " << c.options);
        dwzw::Application a;
        a.header.gaCxWin = 8;
        a.header.gaCyWin = 8;
        a.header2 = dwzw::AppHeader2{.options = c.options};
        int16_t blue = a.add(dwzw::QuickBackdrop{.name = "Blue", .width = 4, .height = 8, .color1 = 0xFF0000});
        dwzw::Frame f{.width = 8, .height = 8, .layers = {dwzw::Layer{.nBkdLOs = 1}}};
        f.background = 0x0000FF;
        f.objects = {{.oi = blue, .x = 4, .y = 0}};
        a.frames.push_back(f);
        WindowedApp w(a, 320, 320);
        SKIP_WITHOUT_WINDOW(w);
        w.tick();
        ASSERT_FLOAT_EQ(w.delegate->mainView()->viewScaleX, 40.0f);
        for (auto [x, expected] : {std::pair{150, c.leftOfEdge}, std::pair{170, c.rightOfEdge}}) {
            P seen = w.pixel(x, 100);
            for (int i = 0; i < 4; i++) EXPECT_NEAR(seen[i], expected[i], 2) << "x " << x << ", channel " << i;
        }
    }
}

}  // namespace

}  // namespace platform_WindowShell_test
