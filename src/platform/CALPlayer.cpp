/*
 * Plays sounds through OpenAL, with one source for each channel slot. play makes a slot's source
 * on demand and attaches the sound's buffer; the other channel calls act on that source and do
 * nothing while there is none. pSounds remembers which sound a slot last played: it decides
 * whether pitch and gain are reset, and it has to be cleared before that sound goes away. A source
 * outlives the end of its sound until stop, resetSources or the destructor deletes it.
 */
#include "platform/CALPlayer.h"

#include "host/AudioDevice.h"
#include "platform/CSound.h"

CALPlayer::CALPlayer() { openAudioDevice(&mDevice, &mContext); }

// mContext stays null, which is how the destructor knows it has to look for the context further up
// the parent chain.
CALPlayer::CALPlayer(CALPlayer* parent) : parentPlayer(parent) {
    if (parent != nullptr) mDevice = parent->mDevice;
}

CALPlayer::~CALPlayer() {
    // A sub-application's sources live in the top-level context: they go
    // back to the device's pool too, or every release would keep up to 32
    // (those of sounds that ended by themselves) and the pool would run dry.
    ALCcontext* context = mContext;
    for (CALPlayer* p = parentPlayer; context == nullptr && p != nullptr; p = p->parentPlayer) context = p->mContext;
    if (context == nullptr) return;
    // Another application's context, current now, stays current.
    ALCcontext* previous = alcGetCurrentContext();
    // Source names belong to a context, so the one that owns them has to be current while they are
    // deleted.
    alcMakeContextCurrent(context);
    for (ALuint& s : pSources) {
        if (s != 0) alDeleteSources(1, &s);
        s = 0;
    }
    if (parentPlayer == nullptr) {
        closeAudioDevice(mDevice, mContext);
        mContext = nullptr;
        mDevice = nullptr;
    }
    if (previous != context) alcMakeContextCurrent(previous);
}

bool CALPlayer::hasSource(int channel) const {
    return channel >= 0 && channel < NSOURCES && pSources[static_cast<size_t>(channel)] != 0;
}

int CALPlayer::play(CSound* sound, int loops, int channel) {
    // Refusals come before any slot is touched, so a failed check leaves the channel's present
    // sound running.
    if (sound == nullptr || sound->bufferID == 0 || mDevice == nullptr) return -1;
    if (channel < 0 || channel >= NSOURCES) return -1;
    const auto c = static_cast<size_t>(channel);
    const bool same = pSounds[c] == sound;
    if (same) {
        nLoops[c] = loops;
        if (pSources[c] == 0) alGenSources(1, &pSources[c]);
    } else {
        if (pSounds[c] != nullptr && pSources[c] != 0) alSourceStop(pSources[c]);
        if (pSources[c] == 0) alGenSources(1, &pSources[c]);
        pSounds[c] = sound;
        nLoops[c] = loops;
    }
    const ALuint source = pSources[c];
    if (source == 0) return -1;
    // A pause left over from the previous sound would make checkPlaying answer true for ever.
    bPaused[c] = false;
    // OpenAL refuses to change the buffer of a playing source, so it is stopped and emptied first;
    // this also drops buffers still queued from the last play.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    const ALuint buffer = sound->bufferID;
    // A count of 3 queues the same buffer three times and the source ends after the third. Zero or
    // less attaches it once and loops until stopped.
    if (loops >= 1) {
        alSourcei(source, AL_LOOPING, AL_FALSE);
        for (int i = 0; i < loops; i++) alSourceQueueBuffers(source, 1, &buffer);
    } else {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
    }
    // Replaying the slot's own sound keeps the pitch and volume set on it; another sound must not
    // inherit them.
    if (!same) {
        alSourcef(source, AL_PITCH, 1.0f);
        alSourcef(source, AL_GAIN, 1.0f);
    }
    alSourceRewind(source);
    alSourcePlay(source);
    return channel;
}

// Deleting the source also loses its volume and pitch; the next play on this channel starts with a
// new one.
void CALPlayer::stop(int channel) {
    if (!hasSource(channel)) return;
    const auto c = static_cast<size_t>(channel);
    alSourceStop(pSources[c]);
    alDeleteSources(1, &pSources[c]);
    pSources[c] = 0;
    pSounds[c] = nullptr;
    bPaused[c] = false;
}

void CALPlayer::pause(int channel) {
    if (!hasSource(channel)) return;
    alSourcePause(pSources[static_cast<size_t>(channel)]);
    bPaused[static_cast<size_t>(channel)] = true;
}

void CALPlayer::resume(int channel) {
    if (!hasSource(channel)) return;
    alSourcePlay(pSources[static_cast<size_t>(channel)]);
    bPaused[static_cast<size_t>(channel)] = false;
}

void CALPlayer::rewind(int channel) {
    if (hasSource(channel)) alSourceRewind(pSources[static_cast<size_t>(channel)]);
}

void CALPlayer::setVolume(int channel, float volume) {
    if (hasSource(channel)) alSourcef(pSources[static_cast<size_t>(channel)], AL_GAIN, volume);
}

void CALPlayer::setPitch(int channel, float pitch) {
    if (hasSource(channel)) alSourcef(pSources[static_cast<size_t>(channel)], AL_PITCH, pitch);
}

void CALPlayer::setPosition(int channel, float ms) {
    if (hasSource(channel)) alSourcef(pSources[static_cast<size_t>(channel)], AL_SEC_OFFSET, ms * 0.001f);
}

int CALPlayer::getPosition(int channel) {
    if (!hasSource(channel)) return 0;
    ALfloat seconds = 0;
    alGetSourcef(pSources[static_cast<size_t>(channel)], AL_SEC_OFFSET, &seconds);
    return static_cast<int>(seconds * 1000.0f);
}

bool CALPlayer::checkPlaying(int channel) {
    if (!hasSource(channel)) return false;
    const auto c = static_cast<size_t>(channel);
    if (pSounds[c] == nullptr) return false;
    // A paused sound counts as playing, so its slot is not given up.
    if (bPaused[c]) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(pSources[c], AL_SOURCE_STATE, &state);
    if (state == AL_INITIAL || state == AL_PLAYING || state == AL_PAUSED) return true;
    // The source is kept for the next play, without the buffers, so that
    // the sound may delete its buffer.
    alSourcei(pSources[c], AL_BUFFER, 0);
    // The next play of this sound now counts as a new one, with pitch and gain back at 1.
    pSounds[c] = nullptr;
    return false;
}

void CALPlayer::resetSources() {
    for (size_t c = 0; c < pSources.size(); c++) {
        if (pSources[c] == 0) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(pSources[c], AL_SOURCE_STATE, &state);
        // Paused sources are kept so that resume still works; stopped and rewound ones are
        // deleted.
        if (state == AL_PLAYING || state == AL_PAUSED) continue;
        alDeleteSources(1, &pSources[c]);
        pSources[c] = 0;
        bPaused[c] = false;
    }
}

void CALPlayer::beginInterruption() {
    // The platform's audio session has no counterpart here: the device's
    // mixing is suspended instead.
    if (mContext != nullptr) alcSuspendContext(mContext);
    alcMakeContextCurrent(nullptr);
    pauseAudioDevice(mDevice);
}

// Undoes beginInterruption in reverse order: the device first, then the current context, then its
// mixing.
void CALPlayer::endInterruption() {
    resumeAudioDevice(mDevice);
    if (mContext != nullptr) {
        alcMakeContextCurrent(mContext);
        alcProcessContext(mContext);
    }
}

void CALPlayer::forgetSound(CSound* sound) {
    for (size_t c = 0; c < pSounds.size(); c++)
        if (pSounds[c] == sound) {
            stop(static_cast<int>(c));
            // stop returns early for a slot without a source, such as one emptied by resetSources,
            // so the pointer is cleared here as well.
            pSounds[c] = nullptr;
        }
}
