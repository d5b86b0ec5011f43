/*
 * Loads one sound record and plays it along one of two paths, which load fixes in bAudioPlayer:
 * AVPlayer, or ALPlayer with the number kept in nSound. load comes first, because it stores the
 * reader and offset from which play fetches the bytes again once cleanMemory has dropped the
 * player or buffer. The end of play arrives through the delegate on the first path and through
 * checkPlaying's polling on the second; both then ask soundPlayer to remove the sound.
 */
#include "platform/CSound.h"

#include <cmath>

#include "platform/CALPlayer.h"
#include "platform/CAudioPlayer.h"
#include "platform/CSoundPlayer.h"
#include "platform/SoundDecoding.h"
#include "services/CFile.h"
#include "services/Log.h"

namespace {
// The rate at which an OpenAL sound plays at its own speed.
constexpr float OWN_SPEED_HZ = 42000.0f;
}  // namespace

CSound::CSound(CSoundPlayer* soundPlayer, CALPlayer* alPlayer) : soundPlayer(soundPlayer), ALPlayer(alPlayer) {}

CSound::~CSound() {
    if (AVPlayer) {
        // Cleared before stopping, so that no end of play is reported to a sound being destroyed.
        AVPlayer->delegate = nullptr;
        if (bPlaying) AVPlayer->stop();
        AVPlayer.reset();
    }
    // The bank releases a sound whatever the channels hold: none of them may
    // keep pointing at it.
    if (soundPlayer != nullptr) soundPlayer->forgetSound(this);
    if (ALPlayer != nullptr) ALPlayer->forgetSound(this);
    // OpenAL refuses to delete a buffer still attached to a source, so this follows forgetSound.
    if (bufferID != 0) alDeleteBuffers(1, &bufferID);
}

bool CSound::load(CFile& f, int16_t flags) {
    // Not owned: later plays may read from it again, so the reader has to outlive them.
    file = &f;
    handle = f.readAShort();
    int16_t nameLength = f.readAShort();
    // The length counts characters: 10 of them take 20 bytes in a Unicode file. Zero or less means
    // an empty name.
    uint64_t nameBytes = nameLength > 0 ? static_cast<uint64_t>(nameLength) * (f.isUnicode() ? 2 : 1) : 0;
    if (nameBytes > f.remaining()) return false;
    name = nameLength > 0 ? f.readAStringWithSize(nameLength) : std::u16string();
    duration = f.readAInt();
    pointer = f.getFilePointer();
    if (!rereadData()) return false;
    // Long sounds stream through the platform player; flag 0x4 asks for it,
    // 0x8 alone for OpenAL.
    if ((flags & 0xC) == 0)
        bAudioPlayer = duration > 14999;
    else
        bAudioPlayer = (flags & 0x4) != 0;
    // Without either flag a duration of 15000 takes the player and 14999 OpenAL; with both flags
    // 0x4 wins. A failure to make either one does not fail the load.
    if (bAudioPlayer)
        makeAudioPlayer();
    else
        makeBuffer();
    return true;
}

bool CSound::rereadData() {
    if (file == nullptr) return false;
    file->seek(pointer);
    int32_t size = file->readAInt();
    // Checked before the resize, so a damaged size cannot ask for a huge allocation.
    if (file->isOverrun() || size < 0 || static_cast<uint64_t>(size) > file->remaining()) {
        data.clear();
        return false;
    }
    data.resize(static_cast<size_t>(size));
    file->readACharBuffer(data.data(), data.size());
    file->seek(pointer + 4);
    return true;
}

void CSound::makeAudioPlayer() {
    auto player = std::make_unique<CAudioPlayer>();
    if (player->initWithData(data)) AVPlayer = std::move(player);
}

void CSound::makeBuffer() {
    std::vector<int16_t> pcm;
    uint32_t size = 0;
    ALenum format = 0;
    int rate = 0;
    if (!sound_data_decode_pcm16(data.data(), data.size(), &pcm, &size, &format, &rate)) return;
    // No device, no buffer: OpenAL answers nothing without a context.
    if (ALPlayer == nullptr || ALPlayer->mDevice == nullptr) return;
    // Discards an error left by an earlier call, which would otherwise be taken for a failure of
    // alGenBuffers.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return;
    alBufferData(id, format, pcm.data(), static_cast<ALsizei>(size), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return;
    }
    // Set only after the upload succeeded, so a nonzero bufferID means a filled buffer.
    bufferID = id;
}

void CSound::play(int nLoops, int channel) {
    if (bAudioPlayer) {
        if (!AVPlayer) {
            if (!rereadData()) return;
            makeAudioPlayer();
            if (!AVPlayer) return;
        }
        // Turns a number of plays into a number of repeats: 3 becomes 2 and 1 becomes 0, while 0
        // and -1 both become -1.
        AVPlayer->setNumberOfLoops(nLoops >= 0 ? nLoops - 1 : nLoops);
        // Set at each play because stop clears it.
        AVPlayer->delegate = this;
        AVPlayer->enableRate = true;
        bPlaying = true;
        AVPlayer->setCurrentTime(0);
        AVPlayer->play();
        frequency = AVPlayer->sampleRate();
        Log("Frequency: %d", frequency);
        return;
    }
    if (bufferID == 0 && rereadData()) makeBuffer();
    nSound = ALPlayer != nullptr ? ALPlayer->play(this, nLoops, channel) : -1;
    bPlaying = true;
    bPaused = false;
}

void CSound::stop() {
    if (bAudioPlayer) {
        if (AVPlayer) {
            AVPlayer->delegate = nullptr;
            if (bPlaying) AVPlayer->stop();
        }
    } else if (ALPlayer != nullptr) {
        ALPlayer->stop(nSound);
    }
    bPlaying = false;
    bPaused = false;
    pauseMode = -1;
}

// The mode acts as a key: after pause(1), a pause(0) is ignored and resume(0) does nothing; only
// resume(1) or a new start ends the pause.
void CSound::pause(int mode) {
    if (!bPlaying || bPaused || pauseMode >= 0) return;
    pauseMode = mode;
    if (bAudioPlayer) {
        if (AVPlayer) {
            // Read before the stop, since resume seeks back to it.
            pauseTime = AVPlayer->currentTime();
            AVPlayer->stop();
        }
    } else if (ALPlayer != nullptr) {
        ALPlayer->pause(nSound);
    }
    bPaused = true;
}

void CSound::resume(int mode) {
    if (!bPaused || pauseMode != mode) return;
    bPaused = false;
    pauseMode = -1;
    if (bAudioPlayer) {
        if (AVPlayer) {
            AVPlayer->prepareToPlay();
            AVPlayer->setCurrentTime(pauseTime);
            AVPlayer->play();
        }
    } else if (ALPlayer != nullptr) {
        ALPlayer->resume(nSound);
    }
}

void CSound::setVolume(int v) {
    volume = v;
    if (bAudioPlayer) {
        if (AVPlayer) AVPlayer->setVolume(static_cast<float>(v) / 100.0f);
    } else if (ALPlayer != nullptr) {
        ALPlayer->setVolume(nSound, static_cast<float>(v) / 100.0f);
    }
}

void CSound::setPosition(int ms) {
    if (bAudioPlayer) {
        if (AVPlayer) AVPlayer->setCurrentTime(ms * 0.001);
        return;
    }
    if (ALPlayer == nullptr) return;
    if (ms == 0) {
        ALPlayer->rewind(nSound);
        return;
    }
    // Wraps past the end: with a duration of 4000, 9500 becomes 1500. The test avoids a division
    // by zero.
    if (duration != 0) ms %= duration;
    ALPlayer->setPosition(nSound, static_cast<float>(ms));
}

int CSound::getPosition() {
    if (bAudioPlayer) return AVPlayer ? static_cast<int>(AVPlayer->currentTime() * 1000.0) : 0;
    // Reports 25 more than the source does and snaps to the end: with a duration of 1000, 973
    // gives 998 but 974 gives 1000.
    int position = (ALPlayer != nullptr ? ALPlayer->getPosition(nSound) : 0) + 25;
    if (position > duration - 2) position = duration;
    return position;
}

// On the OpenAL path 21000 gives a factor of 0.5. The platform player's rate is relative to its
// own sample rate, unknown until the first play, so an earlier call changes nothing there.
void CSound::setPitch(float hz) {
    if (!bAudioPlayer && ALPlayer != nullptr) ALPlayer->setPitch(nSound, hz / OWN_SPEED_HZ);
    if (AVPlayer && AVPlayer->enableRate && frequency > 0) AVPlayer->setRate(hz / static_cast<float>(frequency));
}

int CSound::getPitch() const {
    if (!AVPlayer || !AVPlayer->enableRate) return -1;
    return static_cast<int>(std::ceil(AVPlayer->rate() * static_cast<float>(frequency)));
}

void CSound::checkPlaying() {
    if (bAudioPlayer) {
        // Its end comes through the delegate, noticed as the stream is fed.
        if (AVPlayer) AVPlayer->update();
        return;
    }
    bPlaying = ALPlayer != nullptr && ALPlayer->checkPlaying(nSound);
    // A paused sound is kept, so that it can still be resumed.
    if (!bPlaying && !bPaused && soundPlayer != nullptr) soundPlayer->removeSound(this);
}

void CSound::cleanMemory() {
    if (bPlaying) return;
    if (AVPlayer) {
        AVPlayer->delegate = nullptr;
        AVPlayer.reset();
    }
    if (bufferID != 0) {
        alDeleteBuffers(1, &bufferID);
        bufferID = 0;
    }
}

void CSound::audioPlayerDidFinishPlaying(CAudioPlayer*, bool) {
    bPlaying = false;
    bPaused = false;
    if (soundPlayer != nullptr) soundPlayer->removeSound(this);
}
