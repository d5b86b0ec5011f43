/*
 * Polls an SDL accelerometer sensor and keeps the pointer to the accelerometer that the process
 * uses. start() finds and opens the sensor, latest() reads it and stop() closes it; a null sensor_
 * marks the stopped state for all three, which makes repeated starts and stops harmless.
 */
#include "host/Accelerometer.h"

#include <SDL.h>

namespace {
Accelerometer* installed = nullptr;

SDL_Sensor* asSensor(void* s) { return static_cast<SDL_Sensor*>(s); }
}  // namespace

SDLAccelerometer::SDLAccelerometer() : up_(SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {}

SDLAccelerometer::~SDLAccelerometer() {
    // The sensor has to be closed while its subsystem is still up.
    stop();
    if (up_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

int SDLAccelerometer::findSensor() const {
    if (!up_) return -1;
    int n = SDL_NumSensors();
    for (int i = 0; i < n; i++)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) return i;
    return -1;
}

bool SDLAccelerometer::available() { return sensor_ != nullptr || findSensor() >= 0; }

void SDLAccelerometer::start() {
    if (sensor_ != nullptr) return;
    int index = findSensor();
    if (index >= 0) sensor_ = SDL_SensorOpen(index);
}

void SDLAccelerometer::stop() {
    if (sensor_ == nullptr) return;
    SDL_SensorClose(asSensor(sensor_));
    sensor_ = nullptr;
}

std::optional<Acceleration> SDLAccelerometer::latest() {
    if (sensor_ == nullptr) return std::nullopt;
    // Refreshes the values that SDL_SensorGetData reads, so a sample does not depend on the event
    // loop having run.
    SDL_SensorUpdate();
    float v[3] = {0, 0, 0};
    if (SDL_SensorGetData(asSensor(sensor_), v, 3) != 0) return std::nullopt;
    // SDL gives m/s² with the reaction to gravity (at rest, +g on the axis
    // pointing up); our samples give the pull of gravity in g.
    return Acceleration{-v[0] / SDL_STANDARD_GRAVITY, -v[1] / SDL_STANDARD_GRAVITY, -v[2] / SDL_STANDARD_GRAVITY};
}

Accelerometer& systemAccelerometer() {
    static NoAccelerometer none;
    return installed != nullptr ? *installed : none;
}

void setSystemAccelerometer(Accelerometer* accelerometer) { installed = accelerometer; }
