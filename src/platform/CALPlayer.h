#pragma once
// The OpenAL player of an application; a sub-application's shares its
// parent's device.
class CALPlayer {
public:
    CALPlayer() = default;
    explicit CALPlayer(CALPlayer* parent) : parentPlayer(parent) {}

    void setAllowOtherAppSounds(bool allow) { bAllowOtherAppSounds = allow; }

    CALPlayer* parentPlayer = nullptr;
    bool bAllowOtherAppSounds = false;
    bool bPaused = false;
};
