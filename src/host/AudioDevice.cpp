/*
 * Opens OpenAL output according to a mode set beforehand: no device, the default device, or a
 * loopback device whose mix the caller pulls through renderLoopback. A successful open leaves its
 * context current and counts the device; closeAudioDevice takes both back. The mode, the counts
 * and the loopback set are process-wide and have no lock, so callers on several threads must take
 * turns.
 */
#define AL_ALEXT_PROTOTYPES
#include "host/AudioDevice.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "host/QuietStderr.h"

namespace {
AudioOutput chosen = AudioOutput::Silent;
// The loopback devices opened, so that only they are rendered.
std::set<ALCdevice*>& loopbackDevices() {
    static std::set<ALCdevice*> devices;
    return devices;
}
bool toldNoDevice = false;
int devicesOpen = 0;
int devicesPeak = 0;

void opened() { devicesPeak = std::max(devicesPeak, ++devicesOpen); }

// Only the first failure in the process is printed, whatever its reason; later ones are silent.
void noDevice(const char* why) {
    if (toldNoDevice) return;
    toldNoDevice = true;
    std::fprintf(stderr, "No audio device (%s): playing without sound\n", why);
}
}  // namespace

void setAudioOutput(AudioOutput output) { chosen = output; }
AudioOutput audioOutput() { return chosen; }

bool openAudioDevice(ALCdevice** device, ALCcontext** context) {
    *device = nullptr;
    *context = nullptr;
    if (chosen == AudioOutput::Silent) return false;
    if (chosen == AudioOutput::Device) {
        ALCdevice* d = nullptr;
        {
            // This scope ends before noDevice writes its own message to stderr.
            QuietStderr quiet;
            d = alcOpenDevice(nullptr);
        }
        if (d == nullptr) {
            noDevice("the default OpenAL device cannot be opened");
            return false;
        }
        ALCcontext* c = alcCreateContext(d, nullptr);
        if (c == nullptr || alcMakeContextCurrent(c) != ALC_TRUE) {
            // A context can exist and still fail to become current, so it is destroyed here,
            // before its device is closed.
            if (c != nullptr) alcDestroyContext(c);
            alcCloseDevice(d);
            noDevice("no OpenAL context on the default device");
            return false;
        }
        *device = d;
        *context = c;
        opened();
        return true;
    }
    ALCdevice* d = alcLoopbackOpenDeviceSOFT(nullptr);
    if (d == nullptr) {
        noDevice("the OpenAL loopback device cannot be opened");
        return false;
    }
    // Float output: silence renders as exact zeros (no dither).
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            LOOPBACK_RATE,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    ALCcontext* c = alcCreateContext(d, attrs);
    if (c == nullptr || alcMakeContextCurrent(c) != ALC_TRUE) {
        if (c != nullptr) alcDestroyContext(c);
        alcCloseDevice(d);
        noDevice("no context on the OpenAL loopback device");
        return false;
    }
    // Registered only once its context is current, so the failure paths above have nothing to
    // erase.
    loopbackDevices().insert(d);
    *device = d;
    *context = c;
    opened();
    return true;
}

void closeAudioDevice(ALCdevice* device, ALCcontext* context) {
    if (context != nullptr) {
        // OpenAL expects a context to be released before it is destroyed, and destroyed before its
        // device closes. Another context that is current stays so.
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device != nullptr) {
        // Does nothing for a device that is not a loopback one.
        loopbackDevices().erase(device);
        alcCloseDevice(device);
        devicesOpen--;
    }
}

int openAudioDevices() { return devicesOpen; }
int audioDevicesPeak() { return devicesPeak; }
// Devices still open count towards the new peak: with two open, it restarts at 2, not 0.
void restartAudioDevicesPeak() { devicesPeak = devicesOpen; }

// out must have room for frames * LOOPBACK_CHANNELS samples; it is left untouched when the result
// is false.
bool renderLoopback(ALCdevice* device, int16_t* out, size_t frames) {
    if (device == nullptr || loopbackDevices().count(device) == 0) return false;
    std::vector<float> mix(frames * LOOPBACK_CHANNELS);
    if (frames > 0) alcRenderSamplesSOFT(device, mix.data(), static_cast<ALCsizei>(frames));
    for (size_t i = 0; i < mix.size(); i++) {
        // Mixed sources can exceed full scale, and the clamp keeps them within int16_t: 1.5
        // becomes 32767, -1 becomes -32767 and 0.5 rounds to 16384.
        float v = std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return true;
}

void pauseAudioDevice(ALCdevice* device) {
    if (device != nullptr) alcDevicePauseSOFT(device);
}
void resumeAudioDevice(ALCdevice* device) {
    if (device != nullptr) alcDeviceResumeSOFT(device);
}
