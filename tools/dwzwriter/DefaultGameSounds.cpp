#include "dwzwriter/DefaultGameSounds.h"

#include "dwzwriter/Routines.h"
#include "dwzwriter/Sounds.h"

namespace dwzw {

namespace {
constexpr int RATE = 24000;
int frames(double seconds) { return static_cast<int>(seconds * RATE); }
}  // namespace

DefaultGameSounds addDefaultGameSounds(Application& app) {
    DefaultGameSounds s;
    // A rising square sweep, a quarter of a second.
    std::vector<uint8_t> jump = toneWav(Tone{.sampleRate = RATE,
                                             .frames = frames(0.25),
                                             .frequency = 300,
                                             .endFrequency = 900,
                                             .amplitude = 0.25,
                                             .square = true,
                                             .fadeOut = 0.05});
    s.jump = app.addSound(Sound{.name = "Jump", .duration = wavDurationMs(jump), .data = jump});
    // Two quick high notes.
    std::vector<uint8_t> pickUp = tuneWav({{988, frames(0.07)}, {1319, frames(0.18)}}, RATE, 0.35);
    s.pickUp = app.addSound(Sound{.name = "Pick-up", .duration = wavDurationMs(pickUp), .data = pickUp});
    // Eight notes of a C major arpeggio and back, two seconds, made to loop.
    std::vector<Note> notes;
    for (double f : {262.0, 330.0, 392.0, 523.0, 392.0, 330.0, 294.0, 0.0}) notes.push_back({f, frames(0.25)});
    std::vector<uint8_t> tune = tuneWav(notes, RATE, 0.3);
    s.tune = app.addSound(Sound{.name = "Tune", .duration = wavDurationMs(tune), .data = tune});
    return s;
}

Group defaultGameTuneGroup(const DefaultGameSounds& s) {
    // Once, on the frame's first loop: the tune on channel 1, for ever, at 40 %.
    return {.conditions = {once()},
            .actions = {action(act::playSampleOnChannelLoops, 0,
                               {sampleParam(s.tune, 0), expression({num(1)}), expression({num(0)})}),
                        action(act::setChannelVolume, 0, {expression({num(1)}), expression({num(40)})})}};
}

std::vector<Group> defaultGameSoundGroups(const DefaultGameSounds& s) {
    constexpr int16_t FIRE1 = 0x10;
    constexpr int16_t JOYSTICK_PARAM = 29;
    return {
        defaultGameTuneGroup(s),
        {.conditions = {condition(cnd::joystickPressed, 0, {shortParam(JOYSTICK_PARAM, FIRE1)})},
         .actions = {action(act::playSample, 0, {sampleParam(s.jump, 0)})}},
        // Once while the score stays at 4.
        {.conditions = {globalValueIs(1, cmp::equal, {num(4)}), polledCondition(cnd::notAlways)},
         .actions = {action(act::playSample, 0, {sampleParam(s.pickUp, 0)})}},
    };
}

}  // namespace dwzw
