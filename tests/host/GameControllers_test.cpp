// The game-controller layer: nothing by default, SDL's virtual controllers
// with the elements of their layout only.
#include "host/GameControllers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host_GameControllers_test {

namespace {

TEST(GameControllers, NoneIsInstalledByDefault) {
    std::vector<GamepadReading> readings(2);
    systemGameControllers().readAll(&readings);
    EXPECT_TRUE(readings.empty());
    EXPECT_FALSE(systemGameControllers().anyConnected());
}

TEST(GameControllers, VirtualControllersHaveTheirLayoutsElementsOnly) {
    SDLGameControllers controllers(true);
    ASSERT_TRUE(controllers.started());
    struct Layout {
        GamepadProfile profile;
        bool pad, sticks;
    };
    const Layout layouts[] = {{GamepadProfile::Extended, true, true},
                              {GamepadProfile::Standard, true, false},
                              {GamepadProfile::None, false, false}};
    for (const Layout& l : layouts) {
        std::string error;
        auto pad = VirtualGamepad::attach(l.profile, &error);
        ASSERT_NE(pad, nullptr) << error;
        EXPECT_TRUE(pad->setButton(0, true)) << "every layout has A";
        EXPECT_EQ(pad->setButton(11, true), l.pad) << "the pad's up";
        EXPECT_EQ(pad->setAxis(2, 1.0), l.sticks) << "the right stick";
        EXPECT_FALSE(pad->setButton(15, true)) << "past the last button";
        EXPECT_FALSE(pad->setAxis(-1, 0)) << "no axis -1";
        std::vector<GamepadReading> readings;
        controllers.readAll(&readings);
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0].profile, l.profile);
        uint32_t expected = kButtonA | (l.pad ? kPadUp : 0u) | (l.sticks ? kRightStickRight : 0u);
        EXPECT_EQ(readings[0].pressed, expected);
    }
    std::vector<GamepadReading> readings;
    controllers.readAll(&readings);
    EXPECT_TRUE(readings.empty()) << "each controller went with its object";
}

}  // namespace

namespace {

// A controller's arrival and departure, and each press of its pause button,
// wait until they are handed out; a press reaches the handler of its own
// controller only.
TEST(GameControllers, ArrivalsDeparturesAndPausePressesWaitForDelivery) {
    SDLGameControllers controllers(true);
    ASSERT_TRUE(controllers.started());
    std::string log;
    auto notice = [&log](const GameControllerNotice& n) {
        log += n.kind == GameControllerNotice::Kind::Connected ? "+" : "-";
    };
    std::string error;
    auto first = VirtualGamepad::attach(GamepadProfile::Standard, &error);
    auto second = VirtualGamepad::attach(GamepadProfile::None, &error);
    ASSERT_NE(second, nullptr) << error;
    std::vector<int> ids;
    controllers.connectedIds(&ids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(log, "") << "nothing is handed out before it is asked for";
    controllers.deliverEvents(notice);
    EXPECT_EQ(log, "++");
    int firstPauses = 0;
    controllers.setPauseHandler(ids[0], [&firstPauses] { firstPauses++; });
    // Down, held, up, down again: two presses; the second controller has no
    // handler.
    for (bool down : {true, true, false, true}) {
        ASSERT_TRUE(first->setButton(6, down));
        ASSERT_TRUE(second->setButton(6, down));
        controllers.anyConnected();
    }
    EXPECT_EQ(firstPauses, 0);
    controllers.deliverEvents(notice);
    EXPECT_EQ(firstPauses, 2);
    second.reset();
    controllers.deliverEvents(notice);
    EXPECT_EQ(log, "++-");
    EXPECT_EQ(firstPauses, 2);
}

// SDL's virtual controllers with one standard pad attached.
struct OnePad {
    SDLGameControllers controllers{true};
    std::unique_ptr<VirtualGamepad> pad;
    int id = -1;
    std::string error;

    // False, with error set, when SDL cannot make them.
    bool attach() {
        if (!controllers.started()) {
            error = "the game controllers did not start";
            return false;
        }
        pad = VirtualGamepad::attach(GamepadProfile::Standard, &error);
        if (pad == nullptr) return false;
        std::vector<int> ids;
        controllers.connectedIds(&ids);
        if (ids.size() != 1) {
            error = std::to_string(ids.size()) + " controllers connected, 1 expected";
            return false;
        }
        id = ids[0];
        return true;
    }
};

// A button pressed and released between two readings, while the window's
// event poll runs SDL's joystick updates, reads as pressed once; the pause
// button pauses once.
TEST(GameControllers, APressBetweenTwoReadingsIsNotLost) {
    OnePad one;
    ASSERT_TRUE(one.attach()) << one.error;
    SDLGameControllers& controllers = one.controllers;
    VirtualGamepad* pad = one.pad.get();
    int pauses = 0;
    controllers.setPauseHandler(one.id, [&pauses] { pauses++; });
    controllers.deliverEvents(nullptr);
    for (int button : {0, 6, 14}) {  // A, start, the pad's right
        ASSERT_TRUE(pad->setButton(button, true));
        SDL_PumpEvents();
        ASSERT_TRUE(pad->setButton(button, false));
        SDL_PumpEvents();
    }
    std::vector<GamepadReading> readings;
    controllers.readAll(&readings);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].pressed, kButtonA | kPadRight);
    controllers.readAll(&readings);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].pressed, 0u) << "released: the next reading sees it up";
    controllers.deliverEvents(nullptr);
    EXPECT_EQ(pauses, 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Runs `body` on a thread of SDL's, which frees what SDL keeps for the
// thread when it ends.
class SDLThread {
public:
    explicit SDLThread(std::function<void()> body) : body_(std::move(body)) {
        thread_ = SDL_CreateThread(
            [](void* self) {
                static_cast<SDLThread*>(self)->body_();
                return 0;
            },
            "test", this);
    }
    ~SDLThread() { join(); }
    SDLThread(const SDLThread&) = delete;
    SDLThread& operator=(const SDLThread&) = delete;
    bool started() const { return thread_ != nullptr; }
    void join() {
        if (thread_ != nullptr) SDL_WaitThread(thread_, nullptr);
        thread_ = nullptr;
    }

private:
    std::function<void()> body_;
    SDL_Thread* thread_ = nullptr;
};

// SDL may call the event watch on any thread: presses pushed from another
// thread while controllers come and go (and the lists the watch reads grow
// and shrink) are read safely, and a press from another thread is read once.
TEST(GameControllers, PressesFromAnotherThreadWhileControllersComeAndGo) {
    OnePad one;
    ASSERT_TRUE(one.attach()) << one.error;
    SDLGameControllers& controllers = one.controllers;
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.which = one.id;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    press.cbutton.state = SDL_PRESSED;
    std::atomic<bool> stop{false};
    SDLThread presser([&stop, press]() mutable {
        while (!stop.load()) SDL_PushEvent(&press);
    });
    ASSERT_TRUE(presser.started()) << SDL_GetError();
    std::vector<GamepadReading> readings;
    for (int round = 0; round < 100; round++) {
        // Each round's controllers start with empty lists, which grow as the
        // others come.
        SDLGameControllers churned(true);
        std::vector<std::unique_ptr<VirtualGamepad>> others;
        for (int i = 0; i < 4; i++) {
            others.push_back(VirtualGamepad::attach(GamepadProfile::None, &one.error));
            churned.readAll(&readings);
        }
        others.clear();
        churned.readAll(&readings);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    stop.store(true);
    presser.join();
    controllers.readAll(&readings);
    SDLThread([press]() mutable { SDL_PushEvent(&press); }).join();
    for (uint32_t expected : {uint32_t{kButtonA}, 0u}) {
        controllers.readAll(&readings);
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0].pressed, expected);
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace

}  // namespace host_GameControllers_test
