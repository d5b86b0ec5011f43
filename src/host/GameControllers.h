#pragma once
// The game controllers connected to the machine, read afresh on every call
// (the list follows controllers plugged in and out while the game runs). The
// host installs SDL's game controllers; until then (and in unit tests) no
// controller is connected. VirtualGamepad makes a controller through SDL's
// virtual joysticks that SDLGameControllers sees like a real one (the
// runner's scripted controllers).
//
// Besides the readings, a controller tells when it comes and goes and when
// its pause button (SDL's start button) is pressed: these wait, in the order
// they happened, until deliverEvents hands them out.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The layouts a controller can offer. Extended: a directional pad, two
// thumbsticks, A, B and both shoulder buttons. Standard: the pad and those
// buttons without thumbsticks. None: neither layout.
enum class GamepadProfile { None, Standard, Extended };

// The elements of a controller that the player reads, as bits of `pressed`.
// A thumbstick direction is pressed past half its travel.
enum GamepadElement : uint32_t {
    kPadUp = 1u << 0,
    kPadDown = 1u << 1,
    kPadLeft = 1u << 2,
    kPadRight = 1u << 3,
    kLeftStickUp = 1u << 4,
    kLeftStickDown = 1u << 5,
    kLeftStickLeft = 1u << 6,
    kLeftStickRight = 1u << 7,
    kRightStickUp = 1u << 8,
    kRightStickDown = 1u << 9,
    kRightStickLeft = 1u << 10,
    kRightStickRight = 1u << 11,
    kButtonA = 1u << 12,
    kButtonB = 1u << 13,
    kLeftShoulder = 1u << 14,
    kRightShoulder = 1u << 15,
};

struct GamepadReading {
    GamepadProfile profile = GamepadProfile::None;
    uint32_t pressed = 0;  // GamepadElement bits
};

// A controller came (Connected) or went (Disconnected), by its id.
struct GameControllerNotice {
    enum class Kind { Connected, Disconnected };
    Kind kind = Kind::Connected;
    int id = 0;
};

class GameControllers {
public:
    virtual ~GameControllers() = default;
    // Every connected controller, in the order they were connected, into
    // *out (emptied first; its storage is reused from call to call). A
    // button pressed since the last call reads as pressed, however short
    // the press.
    virtual void readAll(std::vector<GamepadReading>* out) = 0;
    // Forgets the buttons pressed since the last reading (a button held now
    // still reads as pressed): the game paused or resumed in between.
    virtual void dropPresses() = 0;
    virtual bool anyConnected() = 0;
    // The ids of the connected controllers, in the same order.
    virtual void connectedIds(std::vector<int>* out) = 0;
    // What the controller's pause button calls, replacing what it called
    // before; an empty handler, or an id not connected, installs nothing.
    virtual void setPauseHandler(int id, std::function<void()> handler) = 0;
    // Hands out what happened since the last call, in order: arrivals and
    // departures to `notice` (dropped when it is empty), presses of a pause
    // button to its controller's handler (dropped without one).
    virtual void deliverEvents(const std::function<void(const GameControllerNotice&)>& notice) = 0;
};

class NoGameControllers : public GameControllers {
public:
    void readAll(std::vector<GamepadReading>* out) override { out->clear(); }
    void dropPresses() override {}
    bool anyConnected() override { return false; }
    void connectedIds(std::vector<int>* out) override { out->clear(); }
    void setPauseHandler(int, std::function<void()>) override {}
    void deliverEvents(const std::function<void(const GameControllerNotice&)>&) override {}
};

// SDL's game controllers. Starts SDL's game-controller subsystem for its
// lifetime; when SDL cannot start it, no controller is ever connected.
// virtualOnly: the machine's own controllers are left out (the runner and
// the tests see only the controllers they make).
class SDLGameControllers : public GameControllers {
public:
    explicit SDLGameControllers(bool virtualOnly = false);
    ~SDLGameControllers() override;
    SDLGameControllers(const SDLGameControllers&) = delete;
    SDLGameControllers& operator=(const SDLGameControllers&) = delete;

    void readAll(std::vector<GamepadReading>* out) override;
    void dropPresses() override;
    bool anyConnected() override;
    void connectedIds(std::vector<int>* out) override;
    void setPauseHandler(int id, std::function<void()> handler) override;
    void deliverEvents(const std::function<void(const GameControllerNotice&)>& notice) override;
    bool started() const { return up_; }

private:
    // Opens the controllers that came, closes those that went, and notes
    // these and the pause buttons newly pressed.
    void refresh();
    // Notes the presses of the opened controllers' buttons (an SDL event
    // watch, which SDL may call on any thread).
    static int watchEvent(void* self, union SDL_Event* event);
    struct Opened;
    struct Happening {
        enum class Kind { Connected, Disconnected, Paused };
        Kind kind;
        int id;
    };
    void happened(Happening::Kind kind, int id);
    // The presses an opened controller made since they were last taken,
    // however short: the pause button, and the elements read.
    struct Latch {
        int id = -1;
        bool pausePressed = false;
        uint32_t pressed = 0;
    };
    // A controller's latch, null for an unknown id; latchMutex_ is held.
    Latch* latchOf(int id);
    bool up_ = false;
    bool virtualOnly_ = false;
    std::vector<std::unique_ptr<Opened>> opened_;
    std::vector<Happening> pending_;
    // All the watch touches. Never held across an SDL call: SDL runs the
    // watch from inside its own calls (SDL_GameControllerUpdate among them),
    // holding its lock of the watches.
    std::mutex latchMutex_;
    std::vector<Latch> latches_;
};

// The buttons and axes a virtual controller is driven by: SDL's game
// controller numbering (button 0 A, 1 B, 6 start (the pause button), 9 left
// shoulder, 10 right shoulder, 11 to 14 the pad up, down, left, right; axis
// 0 and 1 the left stick's x and y, 2 and 3 the right stick's, y growing
// downward). Every layout has the pause button.
class VirtualGamepad {
public:
    // Null (and *error set) when SDL cannot make one. A controller of
    // profile None is a plain joystick that no game-controller layout fits.
    static std::unique_ptr<VirtualGamepad> attach(GamepadProfile profile, std::string* error);
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // False for an element this controller does not have.
    bool setButton(int button, bool down);
    // value from -1 to 1.
    bool setAxis(int axis, double value);

private:
    VirtualGamepad() = default;
    struct Device;
    std::unique_ptr<Device> device_;
};

// The controllers in use: the installed ones, else none.
GameControllers& systemGameControllers();
// Installs controllers that outlive their use; null goes back to none.
void setSystemGameControllers(GameControllers* controllers);
