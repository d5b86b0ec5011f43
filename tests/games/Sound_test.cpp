// What a game's sounds sound like: games written with sound events, played
// by the headless runner with --wav, and the recording measured tick by
// tick (energy, zero crossings). The runner renders one frame period after
// each tick, so a sound started by an event of tick t is heard from the
// first sample of tick t's period.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"
#include "dwzwriter/Routines.h"
#include "dwzwriter/Sounds.h"
#include "platform/SoundTestSupport.h"
#include "support/ChildProcess.h"

namespace games_Sound_test {

namespace fs = std::filesystem;
using namespace dwzw;

namespace {

constexpr int FPS = 50;
constexpr int RATE = 44100;
constexpr int FRAMES_PER_TICK = RATE / FPS;  // 882

// A run's recording, left channel, and the tick at which global value 1
// first reached each value.
struct Recording {
    std::vector<int16_t> left;
    std::vector<uint8_t> bytes;
    std::vector<int> tickOfCount;  // [n]: the tick at which the loop count became n
    nlohmann::json last;           // the last trace line
    std::string error;

    int ticks() const { return static_cast<int>(left.size()) / FRAMES_PER_TICK; }
    // Root mean square of tick t's period (t from 1), as a fraction of full scale.
    double energy(int t) const {
        double sum = 0;
        for (int i = 0; i < FRAMES_PER_TICK; i++) {
            double v = left[static_cast<size_t>((t - 1) * FRAMES_PER_TICK + i)] / 32768.0;
            sum += v * v;
        }
        return std::sqrt(sum / FRAMES_PER_TICK);
    }
    // Sign changes in tick t's period.
    int crossings(int t) const {
        int n = 0;
        for (int i = 1; i < FRAMES_PER_TICK; i++) {
            int16_t a = left[static_cast<size_t>((t - 1) * FRAMES_PER_TICK + i - 1)];
            int16_t b = left[static_cast<size_t>((t - 1) * FRAMES_PER_TICK + i)];
            if ((a < 0) != (b < 0)) n++;
        }
        return n;
    }
    // The tick the loop count reached n.
    int at(int n) const { return n < static_cast<int>(tickOfCount.size()) ? tickOfCount[static_cast<size_t>(n)] : -1; }
};

std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Plays the game with the runner's input script (one event a line).
Recording play(const Application& game, int ticks, const std::string& name, const std::string& input = "") {
    Recording run;
    fs::path dir = fs::temp_directory_path() / ("dwzsound-" + name + "-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "game.dwz", wav = dir / "out.wav", trace = dir / "trace.jsonl";
    if (!game.writeFile(file.string())) {
        run.error = "cannot write the game";
        return run;
    }
    std::ofstream(dir / "input.txt") << input;
    std::string cmd = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + file.string() + "' --ticks " + std::to_string(ticks) +
                      " --input '" + (dir / "input.txt").string() + "' --wav '" + wav.string() + "' --trace '" +
                      trace.string() + "' 2>'" + (dir / "err.txt").string() + "'";
    int status = runCommand(cmd);
    std::ifstream err(dir / "err.txt");
    std::stringstream errText;
    errText << err.rdbuf();
    if (status != 0) run.error = "dwzrun failed: " + errText.str();
    run.bytes = readFile(wav);
    if (run.bytes.size() >= 44) {
        for (size_t i = 44; i + 3 < run.bytes.size(); i += 4)
            run.left.push_back(static_cast<int16_t>(run.bytes[i] | run.bytes[i + 1] << 8));
    }
    std::ifstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        run.last = j;
        int count = j["globals"][0].get<int>();
        while (static_cast<int>(run.tickOfCount.size()) <= count) run.tickOfCount.push_back(j["tick"].get<int>());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return run;
}

// A game whose global value 1 counts the loops; each step runs its actions
// in the loop where the count reaches its number.
struct Step {
    int loop;
    std::vector<Event> actions;
    std::vector<Event> conditions = {};  // more conditions of the step's group
};

struct SoundSpec {
    Tone tone;
    int16_t flags = 0;          // the sample parameters' flags
    std::vector<uint8_t> file;  // another sound file instead of the tone's WAV
    int32_t duration = 0;       // its length in ms
};

Application soundGame(const std::vector<SoundSpec>& sounds, const std::vector<Step>& steps,
                      std::vector<int16_t>* handles, int nGlobals = 1) {
    Application a;
    a.header.gaCxWin = 64;
    a.header.gaCyWin = 64;
    a.header.frameRate = FPS;
    a.header.gaFlags = 0x400;  // events choose their channel
    a.globalValues.assign(static_cast<size_t>(nGlobals), 0);
    for (size_t i = 0; i < sounds.size(); i++) {
        const bool other = !sounds[i].file.empty();
        std::vector<uint8_t> data = other ? sounds[i].file : toneWav(sounds[i].tone);
        int32_t duration = other ? sounds[i].duration : wavDurationMs(data);
        handles->push_back(a.addSound(Sound{.name = "s" + std::to_string(i), .duration = duration, .data = data}));
    }
    EventProgram p;
    p.nConditions.fill(40);
    p.groups.push_back({.conditions = {always()}, .actions = {addToGlobalValue(1, {num(1)})}});
    for (const Step& s : steps) {
        std::vector<Event> conditions = {globalValueIs(1, cmp::equal, {num(s.loop)})};
        for (Event c : s.conditions) {
            c.flags = testedEveryLoop;
            conditions.push_back(c);
        }
        p.groups.push_back({.conditions = conditions, .actions = s.actions});
    }
    // Every sound is named by a sample parameter somewhere, so that the
    // frame loads it with its flags: a group that never runs.
    std::vector<Event> mentions;
    for (size_t i = 0; i < sounds.size(); i++)
        mentions.push_back(action(act::stopSample, 0, {sampleParam((*handles)[i], sounds[i].flags)}));
    p.groups.push_back({.conditions = {polledCondition(cnd::never)}, .actions = mentions});
    Frame f{.width = 64, .height = 64, .name = "Sound"};
    f.events = eventChunk(p, a.unicode);
    a.frames.push_back(f);
    return a;
}

Param sample(int16_t handle, int16_t flags = 0) { return sampleParam(handle, flags); }
Param n(int v) { return expression({num(v)}); }

// Sound actions.
Event playSample(int16_t h) { return action(act::playSample, 0, {sample(h)}); }
Event playLoops(int16_t h, int loops, int16_t flags = 0) {
    return action(act::playSampleLoops, 0, {sample(h, flags), n(loops)});
}
Event playOnChannel(int16_t h, int channel, int loops) {
    return action(act::playSampleOnChannelLoops, 0, {sample(h), n(channel), n(loops)});
}
Event stopSample(int16_t h) { return action(act::stopSample, 0, {sample(h)}); }
Event pauseAll() { return action(act::pauseAllSounds); }
Event resumeAll() { return action(act::resumeAllSounds); }
Event setFrequency(int channel, int hz) { return action(act::setChannelFrequency, 0, {n(channel), n(hz)}); }
Event setSampleFrequency(int16_t h, int hz) { return action(act::setSampleFrequency, 0, {sample(h), n(hz)}); }
Event setSampleVolume(int16_t h, int volume) { return action(act::setSampleVolume, 0, {sample(h), n(volume)}); }

Tone tone(double seconds, double hz = 441, double amplitude = 0.5) {
    return Tone{
        .sampleRate = 22050, .frames = static_cast<int>(seconds * 22050), .frequency = hz, .amplitude = amplitude};
}

constexpr double SILENT = 1e-4;
constexpr double LOUD = 0.1;

// The ticks [from, to] carry sound; the ticks just around them do not.
std::string heardExactly(const Recording& r, int from, int to) {
    std::ostringstream out;
    for (int t = std::max(1, from - 3); t <= std::min(r.ticks(), to + 3); t++) {
        bool inside = t >= from && t <= to;
        double e = r.energy(t);
        if (inside && e < LOUD) out << "tick " << t << " should be heard, energy " << e << "; ";
        if (!inside && e > SILENT) out << "tick " << t << " should be silent, energy " << e << "; ";
    }
    return out.str();
}

// Silent before the tick, heard from it for n ticks.
std::string heardFor(const Recording& r, int from, int n) {
    std::string out;
    for (int t = 1; t < from; t++)
        if (r.energy(t) > SILENT) out += "tick " + std::to_string(t) + " should be silent; ";
    for (int t = from; t < from + n; t++)
        if (r.energy(t) < LOUD) out += "tick " + std::to_string(t) + " should be heard; ";
    return out;
}

// Nothing heard from the tick on.
std::string silentFrom(const Recording& r, int from) {
    for (int t = from; t <= r.ticks(); t++)
        if (r.energy(t) > SILENT) return "tick " + std::to_string(t) + " should be silent; ";
    return std::string();
}

}  // namespace

// Half a second of 441 Hz at 44100 Hz, mono, in a compressed format.
static SoundSpec compressed(int format) {
    return SoundSpec{.file = soundtest::encode(format, 44100, 1, soundtest::sine(44100, 1, 22050, 441)),
                     .duration = 500};
}

// A case: the game's sounds and steps, the ticks to run, a check of the
// recording (empty: as expected) and the runner's input script.
struct SoundCase {
    std::string name;
    std::vector<SoundSpec> sounds;
    std::vector<Step> steps;
    int ticks;
    std::function<std::string(const Recording&)> check;
    std::string input = "";
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

const std::vector<SoundCase> kCases = {
    // Half a second: 25 ticks from the tick of the play.
    {"PlayedAtATickIsHeardFromThatTick",
     {{tone(0.5)}},
     {{5, {playSample(0)}}},
     40,
     [](const Recording& r) { return heardExactly(r, r.at(5), r.at(5) + 24); }},
    // Looping for ever until stopped.
    {"StopsWhenStopped",
     {{tone(0.1)}},
     {{3, {playLoops(0, 0)}}, {20, {stopSample(0)}}},
     40,
     [](const Recording& r) { return heardExactly(r, r.at(3), r.at(20) - 1); }},
    // 0.1 s (5 ticks) three times.
    {"LoopsTheNumberOfTimesAsked",
     {{tone(0.1)}},
     {{3, {playLoops(0, 3)}}},
     40,
     [](const Recording& r) { return heardExactly(r, r.at(3), r.at(3) + 14); }},
    // The same on the streamed path (flag 0x4: the platform player).
    {"StreamedSoundLoopsTheNumberOfTimesAsked",
     {{tone(0.3), 0x4}},
     {{3, {playLoops(0, 2, 0x4)}}},
     60,
     [](const Recording& r) { return heardExactly(r, r.at(3), r.at(3) + 29); }},
    // Ogg Vorbis and MP3 as sound files: heard from the tick, for about
    // their length (encoders pad the end a little).
    {"OggVorbisSoundIsHeard",
     {compressed(SF_FORMAT_OGG | SF_FORMAT_VORBIS)},
     {{3, {playSample(0)}}},
     40,
     [](const Recording& r) { return heardFor(r, r.at(3), 24) + silentFrom(r, r.at(3) + 28); }},
    {"Mp3SoundIsHeard",
     {compressed(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III)},
     {{3, {playSample(0)}}},
     40,
     [](const Recording& r) { return heardFor(r, r.at(3), 24) + silentFrom(r, r.at(3) + 28); }},
    // Paused for 10 ticks in the middle of a 0.4 s (20 ticks) sound.
    {"PauseAndResumeAll",
     {{tone(0.4)}},
     {{3, {playSample(0)}}, {8, {pauseAll()}}, {18, {resumeAll()}}},
     60,
     [](const Recording& r) {
         std::string before = heardExactly(r, r.at(3), r.at(8) - 1);
         std::string paused;
         for (int t = r.at(8); t < r.at(18); t++)
             if (r.energy(t) > SILENT) paused += "tick " + std::to_string(t) + " heard while paused; ";
         // The 15 ticks left after the pause.
         std::string after = heardExactly(r, r.at(18), r.at(18) + 14);
         return before + paused + after;
     }},
    // Two tones of equal amplitude on two channels: the mix carries the
    // energy of both (root of the sum of squares: sqrt 2 times one).
    {"TwoChannelsMix",
     {{tone(0.5, 441)}, {tone(0.5, 661.5)}},
     {{3, {playOnChannel(0, 1, 1)}}, {13, {playOnChannel(1, 2, 1)}}},
     40,
     [](const Recording& r) {
         double one = r.energy(r.at(3) + 5), both = r.energy(r.at(13) + 2);
         double ratio = both / one;
         if (ratio < 1.35 || ratio > 1.48)
             return "one channel " + std::to_string(one) + ", both " + std::to_string(both) + ", ratio " +
                    std::to_string(ratio) + " (expected about 1.41)";
         return std::string();
     }},
    // 84000 Hz on the channel plays the sound at twice its speed: twice the
    // zero crossings, and it ends in half the time.
    {"FrequencyChangeShiftsThePitch",
     {{tone(1.0, 441)}},
     {{3, {playOnChannel(0, 1, 1)}}, {10, {setFrequency(1, 84000)}}},
     80,
     [](const Recording& r) {
         // 441 Hz: 17.64 crossings a tick.
         int normal = r.crossings(r.at(3) + 3), fast = r.crossings(r.at(10) + 3);
         std::string out;
         if (std::abs(normal - 18) > 1) out += "crossings at own speed " + std::to_string(normal) + ", expected 18; ";
         if (std::abs(fast - 35) > 1) out += "crossings at double speed " + std::to_string(fast) + ", expected 35; ";
         // 7 ticks played at own speed, the 43 left at double speed: 22 ticks.
         return out + heardExactly(r, r.at(3), r.at(10) + 21);
     }},
    // The application resigns at tick 20 (its sounds pause, the device
    // stops) and becomes active at tick 30: the looping sound is heard again
    // from that tick.
    {"BecomingActiveAgainBringsTheSoundBack",
     {{tone(0.1)}},
     {{3, {playLoops(0, 0)}}},
     50,
     [](const Recording& r) { return heardExactly(r, r.at(3), 19) + heardExactly(r, 30, 50); },
     "20 resign-active\n30 become-active\n"},
};

class SoundCases : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundCases, Recording) {
    const SoundCase& c = GetParam();
    std::vector<int16_t> h;
    Application g = soundGame(c.sounds, c.steps, &h);
    Recording r = play(g, c.ticks, c.name, c.input);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.ticks(), c.ticks) << "the recording has one period a tick";
    for (const Step& s : c.steps) ASSERT_GT(r.at(s.loop), 0) << "loop " << s.loop << " never ran";
    EXPECT_EQ(c.check(r), "");
}

INSTANTIATE_TEST_SUITE_P(SoundGames, SoundCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SoundCase>& i) { return i.param.name; });

TEST(SoundGames, TheSameRunWritesTheSameBytes) {
    std::vector<int16_t> h;
    Application g = soundGame({{tone(0.3)}, {tone(0.2, 700), 0x4}},
                              {{2, {playSample(0)}}, {4, {playLoops(1, 2, 0x4)}}, {6, {setFrequency(1, 50000)}}}, &h);
    Recording a = play(g, 30, "same1");
    Recording b = play(g, 30, "same2");
    ASSERT_EQ(a.error, "");
    ASSERT_FALSE(a.bytes.empty());
    EXPECT_TRUE(a.bytes == b.bytes);
}

namespace {
Event negate(Event e) {
    e.flags2 = 1;
    return e;
}
// A sound expression with its argument.
std::vector<Token> soundExp(RoutineCode c, Token argument) { return functionCall(c, {{argument}}); }
}  // namespace

// The conditions and expressions of the sound object as a game sees them,
// each kept in a global value (1 for a condition that held). Positions are
// set to a quarter and an eighth of a second (exact in binary) and read in
// the same loop, before the sound moves on: the source's position plus
// 25 ms.
TEST(SoundGames, ConditionsAndExpressions) {
    enum {
        COUNT = 1,
        NO_SUCH_CHANNEL_0_NOT_PLAYING,
        NO_SUCH_CHANNEL_33_NOT_PLAYING,
        CHANNEL_3_NOT_PLAYING,
        CHANNEL_0_PAUSED,
        CHANNEL_0_PAUSED_NEGATED,
        CHANNEL_0_NOT_PLAYING_NEGATED,
        STUB_NEGATED,
        MAIN_VOLUME,
        DURATION_CHANNEL_3,
        DURATION_BY_NAME,
        FREQUENCY_BY_NAME_UNSET,
        SAMPLE_NOT_PLAYING,
        NO_SOUND_PLAYING,
        CHANNEL_3_PAUSED,
        SAMPLE_PAUSED,
        FREQUENCY_BY_NAME,
        FREQUENCY_CHANNEL_3,
        NO_SOUND_PLAYING_AFTER_STOP,
        SAMPLE_NOT_PLAYING_AFTER_CHANNEL_40,
        NAME_IN_OTHER_CASE,
        POSITION_CHANNEL_3_SET_TO_250,
        POSITION_BY_NAME_SET_TO_125,
        VOLUME_BY_NAME_SET_TO_30,
        VOLUME_CHANNEL_3_AFTER_SAMPLE_SET,
        FREQUENCY_BY_NAME_SET_BY_NAME,
        FREQUENCY_CHANNEL_3_SET_BY_NAME,
        N
    };
    auto holds = [](int global, Event c) { return std::pair<int, Event>{global, c}; };
    auto conditionsAt = [](int loop, std::vector<std::pair<int, Event>> list) {
        std::vector<Step> steps;
        for (auto& [global, c] : list) steps.push_back({loop, {addToGlobalValue(global, {num(1)})}, {c}});
        return steps;
    };
    auto channelCnd = [](RoutineCode c, int channel) { return condition(c, 0, {n(channel)}); };
    auto keep = [](int global, std::vector<Token> value) { return addToGlobalValue(global, std::move(value)); };
    std::vector<Step> steps = {{2, {playOnChannel(0, 3, 0)}}};
    for (auto& s : conditionsAt(3, {holds(NO_SUCH_CHANNEL_0_NOT_PLAYING, channelCnd(cnd::channelNotPlaying, 0)),
                                    holds(NO_SUCH_CHANNEL_33_NOT_PLAYING, channelCnd(cnd::channelNotPlaying, 33)),
                                    holds(CHANNEL_3_NOT_PLAYING, channelCnd(cnd::channelNotPlaying, 3)),
                                    holds(CHANNEL_0_PAUSED, channelCnd(cnd::channelPaused, 0)),
                                    holds(CHANNEL_0_PAUSED_NEGATED, negate(channelCnd(cnd::channelPaused, 0))),
                                    holds(CHANNEL_0_NOT_PLAYING_NEGATED, negate(channelCnd(cnd::channelNotPlaying, 0))),
                                    // Number -2 is a stub slot.
                                    holds(STUB_NEGATED, negate(condition(-2, -2))),
                                    holds(SAMPLE_NOT_PLAYING, condition(cnd::sampleNotPlaying, 0, {sample(0)})),
                                    holds(NO_SOUND_PLAYING, condition(cnd::noSoundPlaying))}))
        steps.push_back(s);
    steps.push_back({3,
                     {keep(MAIN_VOLUME, functionCall(expr::mainVolume)),
                      keep(DURATION_CHANNEL_3, soundExp(expr::channelDuration, num(3))),
                      keep(DURATION_BY_NAME, soundExp(expr::sampleDuration, str("s0"))),
                      keep(FREQUENCY_BY_NAME_UNSET, soundExp(expr::sampleFrequency, str("s0"))),
                      keep(NAME_IN_OTHER_CASE, soundExp(expr::sampleDuration, str("S0"))),
                      action(act::setChannelPosition, 0, {n(3), n(250)}),
                      keep(POSITION_CHANNEL_3_SET_TO_250, soundExp(expr::channelPosition, num(3))),
                      action(act::setSamplePosition, 0, {sample(0), n(125)}),
                      keep(POSITION_BY_NAME_SET_TO_125, soundExp(expr::samplePosition, str("s0"))),
                      setSampleVolume(0, 30), keep(VOLUME_BY_NAME_SET_TO_30, soundExp(expr::sampleVolume, str("s0"))),
                      keep(VOLUME_CHANNEL_3_AFTER_SAMPLE_SET, soundExp(expr::channelVolume, num(3)))}});
    steps.push_back({4, {action(act::pauseChannel, 0, {n(3)})}});
    for (auto& s : conditionsAt(5, {holds(CHANNEL_3_PAUSED, channelCnd(cnd::channelPaused, 3)),
                                    holds(SAMPLE_PAUSED, condition(cnd::samplePaused, 0, {sample(0)}))}))
        steps.push_back(s);
    steps.push_back({6, {setFrequency(3, 50000)}});
    steps.push_back({7,
                     {keep(FREQUENCY_BY_NAME, soundExp(expr::sampleFrequency, str("s0"))),
                      keep(FREQUENCY_CHANNEL_3, soundExp(expr::channelFrequency, num(3))), setSampleFrequency(0, 30000),
                      keep(FREQUENCY_BY_NAME_SET_BY_NAME, soundExp(expr::sampleFrequency, str("s0"))),
                      keep(FREQUENCY_CHANNEL_3_SET_BY_NAME, soundExp(expr::channelFrequency, num(3)))}});
    steps.push_back({8, {action(act::stopAllSounds)}});
    for (auto& s : conditionsAt(9, {holds(NO_SOUND_PLAYING_AFTER_STOP, condition(cnd::noSoundPlaying))}))
        steps.push_back(s);
    steps.push_back({10, {playOnChannel(0, 40, 1)}});
    for (auto& s : conditionsAt(
             11, {holds(SAMPLE_NOT_PLAYING_AFTER_CHANNEL_40, condition(cnd::sampleNotPlaying, 0, {sample(0)}))}))
        steps.push_back(s);

    std::vector<int16_t> h;
    Application g = soundGame({{tone(0.5)}}, steps, &h, N);
    Recording r = play(g, 16, "routines");
    ASSERT_EQ(r.error, "");
    const std::vector<std::pair<int, int>> expected = {
        {NO_SUCH_CHANNEL_0_NOT_PLAYING, 1},
        {NO_SUCH_CHANNEL_33_NOT_PLAYING, 1},
        {CHANNEL_3_NOT_PLAYING, 0},
        {CHANNEL_0_PAUSED, 0},
        {CHANNEL_0_PAUSED_NEGATED, 1},
        {CHANNEL_0_NOT_PLAYING_NEGATED, 0},
        {STUB_NEGATED, 0},
        {MAIN_VOLUME, 100},
        {DURATION_CHANNEL_3, 500},
        {DURATION_BY_NAME, 500},
        {FREQUENCY_BY_NAME_UNSET, 0},
        {SAMPLE_NOT_PLAYING, 0},
        {NO_SOUND_PLAYING, 0},
        {CHANNEL_3_PAUSED, 1},
        {SAMPLE_PAUSED, 1},
        {FREQUENCY_BY_NAME, 50000},
        {FREQUENCY_CHANNEL_3, 50000},
        {NO_SOUND_PLAYING_AFTER_STOP, 1},
        {SAMPLE_NOT_PLAYING_AFTER_CHANNEL_40, 1},
        {NAME_IN_OTHER_CASE, 0},
        {POSITION_CHANNEL_3_SET_TO_250, 275},
        {POSITION_BY_NAME_SET_TO_125, 150},
        {VOLUME_BY_NAME_SET_TO_30, 30},
        {VOLUME_CHANNEL_3_AFTER_SAMPLE_SET, 30},
        {FREQUENCY_BY_NAME_SET_BY_NAME, 30000},
        {FREQUENCY_CHANNEL_3_SET_BY_NAME, 30000},
    };
    for (auto [global, value] : expected) EXPECT_EQ(r.last["globals"][global - 1], value) << "global value " << global;
}

}  // namespace games_Sound_test
