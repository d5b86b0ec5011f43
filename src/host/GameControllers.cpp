/*
 * Turns SDL's controllers into readings, pause presses and arrival notices. refresh() brings
 * opened_ in line with what SDL reports, and readAll, anyConnected, connectedIds and deliverEvents
 * run it first. Between refreshes the event watch records button presses in latches_, the state
 * shared with SDL's threads and guarded by latchMutex_; readAll takes them along with the buttons
 * held. Arrivals, departures and pause presses queue in pending_ until deliverEvents hands them
 * out. VirtualGamepad attaches a joystick to SDL itself, so its input comes back through the same
 * path.
 */
#include "host/GameControllers.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace {
GameControllers* installed = nullptr;

// Half a thumbstick's travel.
constexpr int kStickThreshold = 16384;

bool hasPad(SDL_GameController* c) {
    return SDL_GameControllerHasButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) &&
           SDL_GameControllerHasButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) &&
           SDL_GameControllerHasButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) &&
           SDL_GameControllerHasButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
}

bool hasStick(SDL_GameController* c, SDL_GameControllerAxis x, SDL_GameControllerAxis y) {
    return SDL_GameControllerHasAxis(c, x) && SDL_GameControllerHasAxis(c, y);
}

// SDL's y axis grows downward, so a negative y is up. The axes are judged apart, so a diagonal
// sets two bits: x = -20000 with y = 16384 gives left and down, while x = 16383 alone gives
// nothing.
uint32_t stickBits(SDL_GameController* c, SDL_GameControllerAxis xAxis, SDL_GameControllerAxis yAxis, uint32_t up,
                   uint32_t down, uint32_t left, uint32_t right) {
    int x = SDL_GameControllerGetAxis(c, xAxis);
    int y = SDL_GameControllerGetAxis(c, yAxis);
    uint32_t bits = 0;
    if (y <= -kStickThreshold) bits |= up;
    if (y >= kStickThreshold) bits |= down;
    if (x <= -kStickThreshold) bits |= left;
    if (x >= kStickThreshold) bits |= right;
    return bits;
}

// The buttons the player reads, with their elements.
struct ButtonElement {
    SDL_GameControllerButton button;
    uint32_t element;
};
// Both read() and elementOf() go through this table, so a held button and a latched press map to
// the same bit.
constexpr ButtonElement kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
    {SDL_CONTROLLER_BUTTON_A, kButtonA},
    {SDL_CONTROLLER_BUTTON_B, kButtonB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kRightShoulder},
};

// The element of a button, 0 for the buttons the player does not read.
uint32_t elementOf(int button) {
    for (const ButtonElement& b : kButtons)
        if (b.button == button) return b.element;
    return 0;
}

GamepadReading read(SDL_GameController* c) {
    GamepadReading r;
    bool pad = hasPad(c);
    bool sticks = hasStick(c, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY) &&
                  hasStick(c, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
    // Thumbsticks without a pad still make no layout, though the bits below are filled in whatever
    // the profile.
    r.profile = pad && sticks ? GamepadProfile::Extended : pad ? GamepadProfile::Standard : GamepadProfile::None;
    for (const ButtonElement& b : kButtons)
        if (SDL_GameControllerGetButton(c, b.button) != 0) r.pressed |= b.element;
    if (sticks) {
        r.pressed |= stickBits(c, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, kLeftStickUp, kLeftStickDown,
                               kLeftStickLeft, kLeftStickRight);
        r.pressed |= stickBits(c, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, kRightStickUp,
                               kRightStickDown, kRightStickLeft, kRightStickRight);
    }
    return r;
}
}  // namespace

struct SDLGameControllers::Opened {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    // The pause button as last seen: a press is its going down.
    bool pauseDown = false;
    std::function<void()> pauseHandler;
    ~Opened() {
        if (controller != nullptr) SDL_GameControllerClose(controller);
    }
};

SDLGameControllers::SDLGameControllers(bool virtualOnly)
    : up_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0), virtualOnly_(virtualOnly) {
    // The buttons' presses are seen as SDL reports them, whoever pumps the
    // events: a press and release between two readings is not lost.
    if (up_) SDL_AddEventWatch(&SDLGameControllers::watchEvent, this);
}

SDLGameControllers::~SDLGameControllers() {
    // The watch goes first so that SDL no longer calls into this object; the controllers are then
    // closed while the subsystem is still up.
    if (up_) SDL_DelEventWatch(&SDLGameControllers::watchEvent, this);
    opened_.clear();
    if (up_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SDLGameControllers::watchEvent(void* self, SDL_Event* event) {
    if (event->type != SDL_CONTROLLERBUTTONDOWN) return 0;
    auto* controllers = static_cast<SDLGameControllers*>(self);
    std::lock_guard<std::mutex> lock(controllers->latchMutex_);
    // Only opened controllers have a latch, so presses from others, such as real ones under
    // virtualOnly, are dropped.
    Latch* l = controllers->latchOf(event->cbutton.which);
    if (l == nullptr) return 0;
    if (event->cbutton.button == SDL_CONTROLLER_BUTTON_START)
        l->pausePressed = true;
    else
        l->pressed |= elementOf(event->cbutton.button);
    return 0;
}

// The pointer is into latches_, which refresh() may grow or shrink, so it holds only while the
// lock does.
SDLGameControllers::Latch* SDLGameControllers::latchOf(int id) {
    for (Latch& l : latches_)
        if (l.id == id) return &l;
    return nullptr;
}

namespace {
// Happenings nobody collects are not kept without end.
constexpr size_t kMostPending = 64;
}  // namespace

void SDLGameControllers::happened(Happening::Kind kind, int id) {
    if (pending_.size() < kMostPending) pending_.push_back({kind, id});
}

void SDLGameControllers::refresh() {
    if (!up_) return;
    // Reads the devices' states and notices those plugged in or out.
    SDL_GameControllerUpdate();
    // SDL is asked before the lock is taken, and the lock ends with the lambda, so the entry's
    // closing call into SDL also runs without it.
    std::erase_if(opened_, [this](const std::unique_ptr<Opened>& o) {
        if (SDL_GameControllerGetAttached(o->controller) == SDL_TRUE) return false;
        happened(Happening::Kind::Disconnected, o->id);
        std::lock_guard<std::mutex> lock(latchMutex_);
        std::erase_if(latches_, [&o](const Latch& l) { return l.id == o->id; });
        return true;
    });
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; i++) {
        if (SDL_IsGameController(i) != SDL_TRUE) continue;
        if (virtualOnly_ && SDL_JoystickIsVirtual(i) != SDL_TRUE) continue;
        // The index i can shift as devices come and go; the instance id stays with the connection
        // and is what button events carry.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool known = std::any_of(opened_.begin(), opened_.end(), [id](const auto& o) { return o->id == id; });
        if (known) continue;
        auto o = std::make_unique<Opened>();
        o->controller = SDL_GameControllerOpen(i);
        if (o->controller == nullptr) continue;
        o->id = id;
        opened_.push_back(std::move(o));
        {
            std::lock_guard<std::mutex> lock(latchMutex_);
            latches_.push_back(Latch{id});
        }
        happened(Happening::Kind::Connected, id);
    }
    for (const auto& o : opened_) {
        bool down = SDL_GameControllerGetButton(o->controller, SDL_CONTROLLER_BUTTON_START) != 0;
        bool pressed = false;
        {
            std::lock_guard<std::mutex> lock(latchMutex_);
            if (Latch* l = latchOf(o->id)) pressed = std::exchange(l->pausePressed, false);
        }
        // Two signs of a press are joined. A tap between refreshes leaves down false but the latch
        // set, giving one Paused; holding on gives none at the next refresh, as the latch was
        // emptied and pauseDown is true. Several taps between refreshes count as one.
        if (pressed || (down && !o->pauseDown)) happened(Happening::Kind::Paused, o->id);
        o->pauseDown = down;
    }
}

void SDLGameControllers::readAll(std::vector<GamepadReading>* out) {
    refresh();
    out->clear();
    for (const auto& o : opened_) {
        GamepadReading r = read(o->controller);
        {
            std::lock_guard<std::mutex> lock(latchMutex_);
            // Taking the latch empties it, so a tap shows in one reading. If A went down and up
            // since the last call, read() finds it released and the latch adds kButtonA.
            if (Latch* l = latchOf(o->id)) r.pressed |= std::exchange(l->pressed, 0u);
        }
        out->push_back(r);
    }
}

void SDLGameControllers::dropPresses() {
    std::lock_guard<std::mutex> lock(latchMutex_);
    // Only the element bits go; a latched pause press stays for the next refresh to queue.
    for (Latch& l : latches_) l.pressed = 0;
}

bool SDLGameControllers::anyConnected() {
    refresh();
    return !opened_.empty();
}

void SDLGameControllers::connectedIds(std::vector<int>* out) {
    refresh();
    out->clear();
    for (const auto& o : opened_) out->push_back(o->id);
}

// The handler lives in the open controller's entry and goes with it on disconnection, so a
// controller that comes back needs it set again.
void SDLGameControllers::setPauseHandler(int id, std::function<void()> handler) {
    for (const auto& o : opened_)
        if (o->id == id) o->pauseHandler = std::move(handler);
}

void SDLGameControllers::deliverEvents(const std::function<void(const GameControllerNotice&)>& notice) {
    refresh();
    // A handler or notice may look at the controllers again (and so add to
    // the list): hand out what was there when the call began.
    std::vector<Happening> now = std::move(pending_);
    pending_.clear();
    for (const Happening& h : now) {
        if (h.kind == Happening::Kind::Paused) {
            // Looked up afresh for each happening, as an earlier handler may have changed opened_.
            // A press whose controller has since gone finds no entry and is dropped.
            for (const auto& o : opened_)
                if (o->id == h.id && o->pauseHandler) {
                    // Copied: the handler may replace itself.
                    std::function<void()> handler = o->pauseHandler;
                    handler();
                    // Leaving at once matters: the handler may have refreshed opened_ and so
                    // invalidated this loop's iterators.
                    break;
                }
            continue;
        }
        if (notice)
            notice({h.kind == Happening::Kind::Connected ? GameControllerNotice::Kind::Connected
                                                         : GameControllerNotice::Kind::Disconnected,
                    h.id});
    }
}

// The defaults mark what has not been done yet, so attach() can return at any failure and the
// destructor undoes only the steps reached.
struct VirtualGamepad::Device {
    SDL_JoystickID id = -1;
    SDL_Joystick* joystick = nullptr;
    uint32_t buttonMask = 0;
    uint32_t axisMask = 0;
    bool up = false;
    ~Device() {
        if (joystick != nullptr) SDL_JoystickClose(joystick);
        if (id >= 0) {
            int n = SDL_NumJoysticks();
            // Detaching takes a device index, which may have changed since attaching, so it is
            // found again by id.
            for (int i = 0; i < n; i++)
                if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                    SDL_JoystickDetachVirtual(i);
                    break;
                }
        }
        if (up) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // SDL numbers a virtual device's elements by their rank in the mask.
    static int rank(uint32_t mask, int element) {
        // The range check comes first because shifting by 32 or more is undefined. For the None
        // layout, with bits 0, 1 and 6 set, element 6 has two set bits below it and gets rank 2;
        // element 2 is not in the mask and gets -1.
        if (element < 0 || element >= 32 || (mask & (1u << element)) == 0) return -1;
        return std::popcount(mask & ((1u << element) - 1));
    }
};

std::unique_ptr<VirtualGamepad> VirtualGamepad::attach(GamepadProfile profile, std::string* error) {
    auto device = std::make_unique<Device>();
    device->up = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!device->up) {
        *error = SDL_GetError();
        return nullptr;
    }
    auto bit = [](SDL_GameControllerButton b) { return 1u << b; };
    const uint32_t pad = bit(SDL_CONTROLLER_BUTTON_DPAD_UP) | bit(SDL_CONTROLLER_BUTTON_DPAD_DOWN) |
                         bit(SDL_CONTROLLER_BUTTON_DPAD_LEFT) | bit(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    const uint32_t faces = bit(SDL_CONTROLLER_BUTTON_A) | bit(SDL_CONTROLLER_BUTTON_B) | bit(SDL_CONTROLLER_BUTTON_X) |
                           bit(SDL_CONTROLLER_BUTTON_Y);
    const uint32_t shoulders = bit(SDL_CONTROLLER_BUTTON_LEFTSHOULDER) | bit(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    switch (profile) {
        // Every controller has its pause button, whatever its layout.
        case GamepadProfile::Extended:
            device->buttonMask = pad | faces | shoulders | bit(SDL_CONTROLLER_BUTTON_START);
            device->axisMask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
            break;
        case GamepadProfile::Standard:
            device->buttonMask = pad | faces | shoulders | bit(SDL_CONTROLLER_BUTTON_START);
            break;
        case GamepadProfile::None:
            device->buttonMask =
                bit(SDL_CONTROLLER_BUTTON_A) | bit(SDL_CONTROLLER_BUTTON_B) | bit(SDL_CONTROLLER_BUTTON_START);
            break;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // The counts must match the masks, since rank() numbers elements by set bits. Standard has 4 +
    // 4 + 2 + 1 = 11 buttons and no axes.
    desc.naxes = static_cast<Uint16>(std::popcount(device->axisMask));
    desc.nbuttons = static_cast<Uint16>(std::popcount(device->buttonMask));
    desc.button_mask = device->buttonMask;
    desc.axis_mask = device->axisMask;
    desc.name = "dwz virtual controller";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        *error = SDL_GetError();
        return nullptr;
    }
    // The id is stored before the joystick is opened, so a failed open still detaches the device.
    device->id = SDL_JoystickGetDeviceInstanceID(index);
    device->joystick = SDL_JoystickOpen(index);
    if (device->joystick == nullptr) {
        *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<VirtualGamepad> pad_(new VirtualGamepad());
    pad_->device_ = std::move(device);
    return pad_;
}

VirtualGamepad::~VirtualGamepad() = default;

bool VirtualGamepad::setButton(int button, bool down) {
    int raw = Device::rank(device_->buttonMask, button);
    // SDL applies the value at its next joystick update, which refresh() brings about.
    return raw >= 0 && SDL_JoystickSetVirtualButton(device_->joystick, raw, down ? 1 : 0) == 0;
}

bool VirtualGamepad::setAxis(int axis, double value) {
    int raw = Device::rank(device_->axisMask, axis);
    if (raw < 0 || !std::isfinite(value)) return false;
    // 0.5 becomes 16383.5, which rounds to 16384 and just reaches kStickThreshold; -1 becomes
    // -32767.
    double v = std::clamp(value, -1.0, 1.0) * 32767.0;
    return SDL_JoystickSetVirtualAxis(device_->joystick, raw, static_cast<Sint16>(std::lround(v))) == 0;
}

GameControllers& systemGameControllers() {
    static NoGameControllers none;
    return installed != nullptr ? *installed : none;
}

void setSystemGameControllers(GameControllers* controllers) { installed = controllers; }
