#pragma once
// The device's accelerometer: samples in units of g along the device's own
// axes (x to the right of the screen, y to its top, z out of its face; a
// device lying flat on its back reads (0, 0, -1)). The host installs SDL's
// sensors; until then (and in unit tests) the machine has no accelerometer.
// ScriptedAccelerometer holds samples set by hand (the runner's script).
#include <optional>

struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
};

class Accelerometer {
public:
    virtual ~Accelerometer() = default;
    virtual bool available() = 0;
    // Updates run between start and stop; both may be called more than once.
    virtual void start() = 0;
    virtual void stop() = 0;
    // The latest sample, or nullopt when none came since the start.
    virtual std::optional<Acceleration> latest() = 0;
};

class NoAccelerometer : public Accelerometer {
public:
    bool available() override { return false; }
    void start() override {}
    void stop() override {}
    std::optional<Acceleration> latest() override { return std::nullopt; }
};

class ScriptedAccelerometer : public Accelerometer {
public:
    bool available() override { return true; }
    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    std::optional<Acceleration> latest() override { return running_ ? sample_ : std::nullopt; }
    // The device's next reading, kept while the updates run or not.
    void setSample(const Acceleration& a) { sample_ = a; }
    bool running() const { return running_; }

private:
    bool running_ = false;
    std::optional<Acceleration> sample_;
};

// SDL's first accelerometer sensor, opened on start and closed on stop.
// Without one (or when SDL cannot start its sensors) it is not available.
class SDLAccelerometer : public Accelerometer {
public:
    SDLAccelerometer();
    ~SDLAccelerometer() override;
    SDLAccelerometer(const SDLAccelerometer&) = delete;
    SDLAccelerometer& operator=(const SDLAccelerometer&) = delete;

    bool available() override;
    void start() override;
    void stop() override;
    std::optional<Acceleration> latest() override;

private:
    int findSensor() const;
    bool up_ = false;
    void* sensor_ = nullptr;  // SDL_Sensor
};

// The accelerometer in use: the installed one, else none.
Accelerometer& systemAccelerometer();
// Installs an accelerometer that outlives its use; null goes back to none.
void setSystemAccelerometer(Accelerometer* accelerometer);
