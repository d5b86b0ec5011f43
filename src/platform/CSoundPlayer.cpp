/*
 * Keeps a table of 32 channels, each empty or holding a borrowed pointer to one of the bank's
 * sounds, and turns requests by channel, handle or name into calls on the sounds found there. play
 * asks the bank for the sound, settles on a channel, then starts the sound with that channel's
 * stored volume and frequency. Volumes, frequencies and locks belong to the channel, not the
 * sound, so stopOn leaves them for whatever plays there next. Uninterruptible sounds are protected
 * only inside play; the stop calls end them like the others.
 */
#include "platform/CSoundPlayer.h"

#include <algorithm>

#include "application/CRunApp.h"
#include "application/CSoundBank.h"
#include "platform/CALPlayer.h"
#include "platform/CSound.h"

namespace {
// An empty channel matches no handle, so callers can pass table entries unchecked and use the
// pointer once this returns true.
bool hasHandle(const CSound* s, int handle) { return s != nullptr && s->handle == handle; }
}  // namespace

// volumes is the one array without an initialiser in the class, so it is filled here, with the
// same 100 that mainVolume starts at.
CSoundPlayer::CSoundPlayer(CRunApp* app) : runApp(app) { volumes.fill(100); }

CSoundPlayer::CSoundPlayer(CRunApp* app, CSoundPlayer* parent) : CSoundPlayer(app) { parentPlayer = parent; }

int CSoundPlayer::clampVolume(int volume) { return std::clamp(volume, 0, 100); }

int CSoundPlayer::clampFrequency(int frequency) {
    if (frequency < 0) frequency = 0;
    if (frequency > 100000) frequency = 100000;
    // Negative input ends up here too: -5 is raised to 0 and becomes 42000, while 200000 is cut to
    // 100000. The result is therefore never 0, which play reads as no frequency set.
    return frequency == 0 ? 42000 : frequency;
}

// Only the locks are dropped; sounds, volumes and frequencies stay as they are.
void CSoundPlayer::reset() { bLocked.fill(false); }

// The index is not checked, so callers pass one already known to be in range. An empty channel is
// accepted and stays empty.
void CSoundPlayer::stopOn(size_t c) {
    if (CSound* s = channels[c]) {
        s->stop();
        s->bUninterruptible = false;
    }
    channels[c] = nullptr;
}

// A request that cannot be met is dropped silently: mixer off, no bank, unknown handle, channel
// above 31, or an uninterruptible sound in the way.
void CSoundPlayer::play(int handle, int nLoops, int channel, bool prio) {
    if (!bOn || runApp == nullptr || !runApp->soundBank) return;
    CSound* sound = runApp->soundBank->getSoundFromHandle(handle);
    if (sound == nullptr) return;
    // With multiple sounds off, everything shares channel 0, even a request that left the choice
    // open with a negative channel.
    if (!bMultipleSounds) channel = 0;
    // The bank's sound object is compared by pointer and can sit on one channel at a time, so a
    // second play first stops the running one, or gives up if that one is uninterruptible. One
    // match is enough because play never puts a sound on two channels.
    for (size_t c = 0; c < NCHANNELS; c++) {
        if (channels[c] != sound) continue;
        if (sound->bUninterruptible) return;
        stopOn(c);
        break;
    }
    if (channel >= 0) {
        if (channel >= NCHANNELS) return;
    } else {
        // A negative channel means any: the first that is both empty and unlocked. With 0 busy, 1
        // locked and 2 empty, 2 is taken. Its volume goes back to the main volume, so a level set
        // for an earlier sound does not carry over; a channel asked for by number keeps its own
        // level and may be locked.
        channel = -1;
        for (int c = 0; c < NCHANNELS; c++) {
            if (channels[static_cast<size_t>(c)] == nullptr && !bLocked[static_cast<size_t>(c)]) {
                channel = c;
                volumes[static_cast<size_t>(c)] = mainVolume;
                break;
            }
        }
        if (channel < 0) {
            // All busy: the interruptible ones make room for a later play.
            for (size_t c = 0; c < NCHANNELS; c++)
                if (!bLocked[c] && channels[c] != nullptr && !channels[c]->bUninterruptible) stopOn(c);
            // The current request is not retried on the channels just emptied.
            return;
        }
    }
    const auto c = static_cast<size_t>(channel);
    // Only a channel asked for by number can be occupied here; an automatic choice is already
    // empty.
    if (channels[c] != nullptr) {
        if (channels[c]->bUninterruptible) return;
        stopOn(c);
    }
    channels[c] = sound;
    sound->bUninterruptible = prio;
    sound->play(nLoops, channel);
    sound->setVolume(volumes[c]);
    // 0 means no frequency was set on this channel, and the sound keeps its own pitch.
    if (frequencies[c] > 0) sound->setPitch(static_cast<float>(frequencies[c]));
}

void CSoundPlayer::stopSample(int handle) {
    for (size_t c = 0; c < NCHANNELS; c++)
        if (hasHandle(channels[c], handle)) stopOn(c);
}

void CSoundPlayer::stopChannel(int channel) {
    if (valid(channel)) stopOn(static_cast<size_t>(channel));
}

void CSoundPlayer::stopAllSounds() {
    for (size_t c = 0; c < NCHANNELS; c++) stopOn(c);
}

// Empties the channels without stopping the sound, and clears their frequencies so the next sound
// there starts at its own pitch. The sound must be non-null and alive, since its flag is written.
void CSoundPlayer::removeSound(CSound* sound) {
    for (size_t c = 0; c < NCHANNELS; c++) {
        if (channels[c] != sound) continue;
        channels[c] = nullptr;
        frequencies[c] = 0;
        sound->bUninterruptible = false;
    }
}

// Only compares pointers and never reads the sound, unlike removeSound; channel frequencies are
// kept.
void CSoundPlayer::forgetSound(CSound* sound) {
    for (CSound*& s : channels)
        if (s == sound) s = nullptr;
}

void CSoundPlayer::checkPlaying() {
    for (size_t c = 0; c < NCHANNELS; c++)
        if (channels[c] != nullptr) channels[c]->checkPlaying();
}

// Marks the playing sounds in the bank as wanted, by handle; a sound on a channel with bPlaying
// unset is not marked.
void CSoundPlayer::keepCurrentSounds() {
    if (runApp == nullptr || !runApp->soundBank) return;
    for (CSound* s : channels)
        if (s != nullptr && s->bPlaying) runApp->soundBank->setToLoad(s->handle);
}

void CSoundPlayer::pause(int mode) {
    for (CSound* s : channels)
        if (s != nullptr) s->pause(mode);
}

void CSoundPlayer::resume(int mode) {
    for (CSound* s : channels)
        if (s != nullptr) s->resume(mode);
}

void CSoundPlayer::pauseSample(int handle) {
    for (CSound* s : channels)
        if (hasHandle(s, handle)) s->pause(0);
}

void CSoundPlayer::resumeSample(int handle) {
    for (CSound* s : channels)
        if (hasHandle(s, handle)) s->resume(0);
}

void CSoundPlayer::pauseChannel(int channel) {
    if (CSound* s = soundOn(channel)) s->pause(0);
}

void CSoundPlayer::resumeChannel(int channel) {
    if (CSound* s = soundOn(channel)) s->resume(0);
}

// The lowest channel holding the handle decides the answer.
bool CSoundPlayer::isSamplePaused(int handle) const {
    for (CSound* s : channels)
        if (hasHandle(s, handle)) return s->isPaused();
    return false;
}

bool CSoundPlayer::isChannelPaused(int channel) const {
    CSound* s = soundOn(channel);
    return s != nullptr && s->isPaused();
}

bool CSoundPlayer::isSoundPlaying() const {
    return std::any_of(channels.begin(), channels.end(), [](CSound* s) { return s != nullptr && s->bPlaying; });
}

bool CSoundPlayer::isSamplePlaying(int handle) const {
    return std::any_of(channels.begin(), channels.end(),
                       [handle](CSound* s) { return hasHandle(s, handle) && s->bPlaying; });
}

bool CSoundPlayer::isChannelPlaying(int channel) const {
    CSound* s = soundOn(channel);
    return s != nullptr && s->bPlaying;
}

// Returns the lowest channel whose sound has this name, or -1. The name queries pass that -1 on,
// and the range check turns it into their answer of 0.
int CSoundPlayer::getChannel(const std::u16string& name) const {
    for (int c = 0; c < NCHANNELS; c++) {
        CSound* s = channels[static_cast<size_t>(c)];
        if (s != nullptr && s->name == name) return c;
    }
    return -1;
}

int CSoundPlayer::getSamplePosition(const std::u16string& name) const { return getPositionChannel(getChannel(name)); }

int CSoundPlayer::getSampleVolume(const std::u16string& name) const {
    CSound* s = soundOn(getChannel(name));
    return s != nullptr ? s->getVolume() : 0;
}

int CSoundPlayer::getSampleDuration(const std::u16string& name) const { return getDurationChannel(getChannel(name)); }

// Answers the frequency stored for the channel, 0 if none was set, without asking the sound for
// its pitch as getFrequencyChannel does.
int CSoundPlayer::getSampleFrequency(const std::u16string& name) const {
    int c = getChannel(name);
    return valid(c) ? frequencies[static_cast<size_t>(c)] : 0;
}

int CSoundPlayer::getPositionChannel(int channel) const {
    CSound* s = soundOn(channel);
    return s != nullptr ? s->getPosition() : 0;
}

int CSoundPlayer::getDurationChannel(int channel) const {
    CSound* s = soundOn(channel);
    return s != nullptr ? s->getDuration() : 0;
}

// An empty channel answers 0 even though its stored volume is kept for the next play.
int CSoundPlayer::getVolumeChannel(int channel) const {
    return soundOn(channel) != nullptr ? volumes[static_cast<size_t>(channel)] : 0;
}

int CSoundPlayer::getFrequencyChannel(int channel) const {
    CSound* s = soundOn(channel);
    if (s == nullptr) return 0;
    int pitch = s->getPitch();
    // A negative pitch from the sound is taken as no answer, and the channel's stored frequency is
    // used instead.
    return pitch >= 0 ? pitch : frequencies[static_cast<size_t>(channel)];
}

int CSoundPlayer::getPositionSample(int handle) const {
    for (int c = 0; c < NCHANNELS; c++)
        if (hasHandle(channels[static_cast<size_t>(c)], handle)) return getPositionChannel(c);
    return 0;
}

// Overwrites every channel's own volume, locked and empty ones included, so levels set per channel
// before this call are lost.
void CSoundPlayer::setMainVolume(int volume) {
    mainVolume = clampVolume(volume);
    volumes.fill(mainVolume);
    for (CSound* s : channels)
        if (s != nullptr) s->setVolume(mainVolume);
}

// The volume is stored even when the channel is empty, so it can be set ahead of a play that names
// the channel.
void CSoundPlayer::setVolumeChannel(int channel, int volume) {
    if (!valid(channel)) return;
    volumes[static_cast<size_t>(channel)] = clampVolume(volume);
    if (CSound* s = soundOn(channel)) s->setVolume(volumes[static_cast<size_t>(channel)]);
}

void CSoundPlayer::setVolumeSample(int handle, int volume) {
    for (size_t c = 0; c < NCHANNELS; c++) {
        if (!hasHandle(channels[c], handle)) continue;
        volumes[c] = clampVolume(volume);
        channels[c]->setVolume(volumes[c]);
    }
}

void CSoundPlayer::setFreqChannel(int channel, int frequency) {
    frequency = clampFrequency(frequency);
    CSound* s = soundOn(channel);
    // Unlike a volume, a frequency is not remembered for an empty channel.
    if (s == nullptr) return;
    frequencies[static_cast<size_t>(channel)] = frequency;
    s->setPitch(static_cast<float>(frequency));
}

void CSoundPlayer::setFreqSample(int handle, int frequency) {
    frequency = clampFrequency(frequency);
    for (size_t c = 0; c < NCHANNELS; c++) {
        if (!hasHandle(channels[c], handle)) continue;
        frequencies[c] = frequency;
        channels[c]->setPitch(static_cast<float>(frequency));
    }
}

void CSoundPlayer::setPositionChannel(int channel, int ms) {
    if (CSound* s = soundOn(channel)) s->setPosition(ms);
}

void CSoundPlayer::setPositionSample(int handle, int ms) {
    for (CSound* s : channels)
        if (hasHandle(s, handle)) s->setPosition(ms);
}

// A lock keeps the channel out of play's automatic choice and out of its clearing when all are
// busy; a play naming the channel still uses it.
void CSoundPlayer::lockChannel(int channel) {
    if (valid(channel)) bLocked[static_cast<size_t>(channel)] = true;
}

void CSoundPlayer::unLockChannel(int channel) {
    if (valid(channel)) bLocked[static_cast<size_t>(channel)] = false;
}

void CSoundPlayer::setOnOff(bool on) {
    if (on == bOn) return;
    bOn = on;
    // Turning the mixer off empties all channels, so turning it on again restarts nothing.
    if (!on) stopAllSounds();
}

void CSoundPlayer::audioSessionInterrupted(int type) {
    CALPlayer* al = runApp != nullptr ? runApp->ALPlayer.get() : nullptr;
    if (type == 1) {
        if (al != nullptr) al->beginInterruption();
    } else if (type == 0) {
        if (al != nullptr) {
            al->endInterruption();
            al->resetSources();
        }
        // Sounds resume last, after the audio layer has ended the interruption and reset its
        // sources.
        resume(2);
    }
}

void CSoundPlayer::setAudioSessionMode(bool flag, int mode) {
    if (runApp != nullptr) runApp->enable_ext_sounds = flag;
    CALPlayer* al = runApp != nullptr ? runApp->ALPlayer.get() : nullptr;
    if (al != nullptr) al->setAllowOtherAppSounds(flag);
    // Mode 1 runs a full interruption cycle around the new setting, pausing and resuming with mode
    // 2 so the game's own pauses (mode 0) are not the ones asked for.
    if (mode == 1) {
        pause(2);
        if (al != nullptr) {
            al->beginInterruption();
            al->endInterruption();
        }
        resume(2);
    }
    // Mode 0 sets the platform's audio session up again: there is none here.
}
