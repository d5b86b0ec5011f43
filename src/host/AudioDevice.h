#pragma once
// Where the OpenAL output goes, chosen once by the program: the default
// device (the player), OpenAL Soft's loopback device rendered by hand (the
// headless runner, the tests) or nothing at all (the library's default).
//
// openAudioDevice() answers a null device when the output is silent or the
// device cannot be opened; the player then plays silently (the second case
// is said once on standard error).
#include <AL/alc.h>

#include <cstddef>
#include <cstdint>

enum class AudioOutput { Silent, Device, Loopback };

void setAudioOutput(AudioOutput output);
AudioOutput audioOutput();

// The loopback device's fixed format: 44100 Hz, stereo.
constexpr int LOOPBACK_RATE = 44100;
constexpr int LOOPBACK_CHANNELS = 2;

// Opens the chosen output with a context of its own, made current. Null
// (both) when silent or when nothing could be opened.
bool openAudioDevice(ALCdevice** device, ALCcontext** context);
// Destroys the context (no longer current) and closes the device.
void closeAudioDevice(ALCdevice* device, ALCcontext* context);
// The devices open now, and the most open at once since
// restartAudioDevicesPeak(): a player closes its device before the next
// opens one, as a device that takes one client at a time needs (tests).
int openAudioDevices();
int audioDevicesPeak();
void restartAudioDevicesPeak();

// Renders `frames` stereo frames of a loopback device as 16-bit samples
// (rounded, clipped). False for a device that is not a loopback device.
bool renderLoopback(ALCdevice* device, int16_t* out, size_t frames);

// Suspends or resumes the device's mixing (interruptions); nothing for a
// null device.
void pauseAudioDevice(ALCdevice* device);
void resumeAudioDevice(ALCdevice* device);
