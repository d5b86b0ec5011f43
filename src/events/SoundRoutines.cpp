/*
 * Connects the sound conditions, actions and expressions of the event program to the application's
 * sound player. A routine reads its parameters, turns a channel number from the event's 1-based
 * count into the mixer's 0-based one, and makes one call on the player. Samples are addressed by
 * handle in conditions and actions but by name in expressions. Without a player, actions do
 * nothing and expressions give 0. setSoundRoutines enters the routines in the tables, where their
 * index is what ties them to an event.
 */
#include "events/SoundRoutines.h"

#include <string>

#include "application/CRunApp.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/EventRecords.h"
#include "events/RoutineObjects.h"
#include "platform/CSoundPlayer.h"
#include "runtime/CRun.h"

namespace {

// The application keeps ownership; callers test for null before each use.
CSoundPlayer* mixer(CRun* rhPtr) { return rhPtr->rhApp != nullptr ? rhPtr->rhApp->soundPlayer.get() : nullptr; }

// Comparing a state with this by != reverses the state when the NOT flag is set.
bool negated(const tagEVT* evt) { return (evt->evtFlags2 & EVFLAG2_NOT) != 0; }

// A sample parameter: the handle, then the flags (bit 0x1: uninterruptible).
int sampleHandle(tagEVT* evt) { return evtParam(evt, 0)->evpW(0); }
bool samplePrio(tagEVT* evt) { return (evtParam(evt, 0)->evpW(1) & 0x1) != 0; }
// Evaluates the expression at each call, so the routines call it once per parameter and keep the
// value.
int intParam(tagEVT* evt, CRun* rhPtr, int n) { return rhPtr->get_EventExpressionInt(evtParam(evt, n)); }
// The event's channel 1..32 as the mixer's 0..31.
int channelParam(tagEVT* evt, CRun* rhPtr, int n) { return intParam(evt, rhPtr, n) - 1; }

// ---- Conditions ----

bool cndSound_NoSamplePlaying(tagEVT* evt, CRun* rhPtr) {
    CSoundPlayer* m = mixer(rhPtr);
    // Without a player the state is false, not "nothing is playing": the plain condition fails and
    // its NOT form passes. The other conditions here follow the same rule.
    bool state = m != nullptr && !m->isSamplePlaying(sampleHandle(evt));
    return state != negated(evt);
}
bool cndSound_NoSoundPlaying(tagEVT* evt, CRun* rhPtr) {
    CSoundPlayer* m = mixer(rhPtr);
    bool state = m != nullptr && !m->isSoundPlaying();
    return state != negated(evt);
}
bool cndSound_SamplePaused(tagEVT* evt, CRun* rhPtr) {
    CSoundPlayer* m = mixer(rhPtr);
    bool state = m != nullptr && m->isSamplePaused(sampleHandle(evt));
    return state != negated(evt);
}
bool cndSound_ChannelNotPlaying(tagEVT* evt, CRun* rhPtr) {
    CSoundPlayer* m = mixer(rhPtr);
    const int channel = channelParam(evt, rhPtr, 0);
    bool state = m != nullptr && !m->isChannelPlaying(channel);
    return state != negated(evt);
}
bool cndSound_ChannelPaused(tagEVT* evt, CRun* rhPtr) {
    CSoundPlayer* m = mixer(rhPtr);
    const int value = intParam(evt, rhPtr, 0);
    // The range is tested on the event's own numbering: 1 and 32 become channels 0 and 31, while 0
    // or 33 gives a false state, which NOT turns into true.
    bool state = m != nullptr && value >= 1 && value <= 32 && m->isChannelPaused(value - 1);
    return state != negated(evt);
}

// ---- Actions ----

void actSound_PlaySample(tagEVT* evt, CRun* rhPtr) {
    // Plays once; -1 stands where the channel actions pass a channel number, so no particular
    // channel is named.
    if (CSoundPlayer* m = mixer(rhPtr)) m->play(sampleHandle(evt), 1, -1, samplePrio(evt));
}
void actSound_StopAll(tagEVT*, CRun* rhPtr) {
    if (CSoundPlayer* m = mixer(rhPtr)) m->stopAllSounds();
}
void actSound_PlayLoopSample(tagEVT* evt, CRun* rhPtr) {
    // The count is evaluated before the player is looked up, so the expression runs even when
    // there is no player. The other actions with expression parameters keep this order.
    const int loops = intParam(evt, rhPtr, 1);
    if (CSoundPlayer* m = mixer(rhPtr)) m->play(sampleHandle(evt), loops, -1, samplePrio(evt));
}
void actSound_StopSample(tagEVT* evt, CRun* rhPtr) {
    if (CSoundPlayer* m = mixer(rhPtr)) m->stopSample(sampleHandle(evt));
}
void actSound_PauseSample(tagEVT* evt, CRun* rhPtr) {
    if (CSoundPlayer* m = mixer(rhPtr)) m->pauseSample(sampleHandle(evt));
}
void actSound_ResumeSample(tagEVT* evt, CRun* rhPtr) {
    if (CSoundPlayer* m = mixer(rhPtr)) m->resumeSample(sampleHandle(evt));
}
void actSound_PlayChannel(tagEVT* evt, CRun* rhPtr) {
    // The sample is parameter 0 here, so the channel comes second; in the actions on a channel
    // alone it is parameter 0.
    const int channel = channelParam(evt, rhPtr, 1);
    if (CSoundPlayer* m = mixer(rhPtr)) m->play(sampleHandle(evt), 1, channel, samplePrio(evt));
}
void actSound_PlayLoopChannel(tagEVT* evt, CRun* rhPtr) {
    const int channel = channelParam(evt, rhPtr, 1);
    // Parameters are evaluated in their stored order, channel and then loops, although play takes
    // the loops first.
    const int loops = intParam(evt, rhPtr, 2);
    if (CSoundPlayer* m = mixer(rhPtr)) m->play(sampleHandle(evt), loops, channel, samplePrio(evt));
}
void actSound_PauseChannel(tagEVT* evt, CRun* rhPtr) {
    const int channel = channelParam(evt, rhPtr, 0);
    if (CSoundPlayer* m = mixer(rhPtr)) m->pauseChannel(channel);
}
void actSound_ResumeChannel(tagEVT* evt, CRun* rhPtr) {
    const int channel = channelParam(evt, rhPtr, 0);
    if (CSoundPlayer* m = mixer(rhPtr)) m->resumeChannel(channel);
}
void actSound_StopChannel(tagEVT* evt, CRun* rhPtr) {
    const int channel = channelParam(evt, rhPtr, 0);
    if (CSoundPlayer* m = mixer(rhPtr)) m->stopChannel(channel);
}
void actSound_SetPositionChannel(tagEVT* evt, CRun* rhPtr) {
    // The channel comes first and the new value second, an order shared by the volume and
    // frequency actions on channels.
    const int channel = channelParam(evt, rhPtr, 0);
    const int position = intParam(evt, rhPtr, 1);
    if (CSoundPlayer* m = mixer(rhPtr)) m->setPositionChannel(channel, position);
}
void actSound_SetVolumeChannel(tagEVT* evt, CRun* rhPtr) {
    const int channel = channelParam(evt, rhPtr, 0);
    const int volume = intParam(evt, rhPtr, 1);
    if (CSoundPlayer* m = mixer(rhPtr)) m->setVolumeChannel(channel, volume);
}
void actSound_SetPositionSample(tagEVT* evt, CRun* rhPtr) {
    // Parameter 0 is the sample's handle, read as a plain word and not evaluated, so the value to
    // set is parameter 1.
    const int position = intParam(evt, rhPtr, 1);
    if (CSoundPlayer* m = mixer(rhPtr)) m->setPositionSample(sampleHandle(evt), position);
}
void actSound_SetMainVolume(tagEVT* evt, CRun* rhPtr) {
    // There is no sample or channel to name, so the volume itself is parameter 0.
    const int volume = intParam(evt, rhPtr, 0);
    if (CSoundPlayer* m = mixer(rhPtr)) m->setMainVolume(volume);
}
void actSound_SetVolumeSample(tagEVT* evt, CRun* rhPtr) {
    const int volume = intParam(evt, rhPtr, 1);
    if (CSoundPlayer* m = mixer(rhPtr)) m->setVolumeSample(sampleHandle(evt), volume);
}
void actSound_PauseAll(tagEVT*, CRun* rhPtr) {
    if (CSoundPlayer* m = mixer(rhPtr)) m->pause(0);
}
void actSound_ResumeAll(tagEVT*, CRun* rhPtr) {
    if (CSoundPlayer* m = mixer(rhPtr)) m->resume(0);
}
void actSound_LockChannel(tagEVT* evt, CRun* rhPtr) {
    const int channel = channelParam(evt, rhPtr, 0);
    if (CSoundPlayer* m = mixer(rhPtr)) m->lockChannel(channel);
}
void actSound_UnlockChannel(tagEVT* evt, CRun* rhPtr) {
    const int channel = channelParam(evt, rhPtr, 0);
    if (CSoundPlayer* m = mixer(rhPtr)) m->unLockChannel(channel);
}
void actSound_SetFreqChannel(tagEVT* evt, CRun* rhPtr) {
    // Only the channel is shifted by one; the frequency goes to the player as evaluated.
    const int channel = channelParam(evt, rhPtr, 0);
    const int frequency = intParam(evt, rhPtr, 1);
    if (CSoundPlayer* m = mixer(rhPtr)) m->setFreqChannel(channel, frequency);
}
void actSound_SetFreqSample(tagEVT* evt, CRun* rhPtr) {
    const int frequency = intParam(evt, rhPtr, 1);
    if (CSoundPlayer* m = mixer(rhPtr)) m->setFreqSample(sampleHandle(evt), frequency);
}

// ---- Expressions ----

// The argument after the expression's own token.
int argInt(CRun* rhPtr) {
    // On entry the token is the expression's own. Stepping past it first makes the evaluator read
    // the argument, and not the same expression again.
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    return rhPtr->get_ExpressionInt();
}
// A copy: the result slot is written afterwards.
std::u16string argName(CRun* rhPtr) {
    rhPtr->rh4ExpToken = expNext(rhPtr->rh4ExpToken);
    return rhPtr->get_ExpressionStringNoCopy();
}

// The query is a template argument, so each use becomes a plain function that fits the table
// without carrying any state. It has to be a const member taking one int and returning an int.
template <int (CSoundPlayer::*Query)(int) const>
void byChannel(CRun* rhPtr) {
    // Read before the player is tested, so the argument's tokens are consumed even when the answer
    // is just 0.
    const int channel = argInt(rhPtr) - 1;
    CSoundPlayer* m = mixer(rhPtr);
    // The result slot is looked up only now, once the argument has been evaluated.
    result(rhPtr).forceInt(m != nullptr ? (m->*Query)(channel) : 0);
}
// The counterpart of byChannel for queries by sample name; the name goes to the player unchanged.
template <int (CSoundPlayer::*Query)(const std::u16string&) const>
void byName(CRun* rhPtr) {
    const std::u16string name = argName(rhPtr);
    CSoundPlayer* m = mixer(rhPtr);
    result(rhPtr).forceInt(m != nullptr ? (m->*Query)(name) : 0);
}
// There is no argument, so the token is left where it is.
void expSound_MainVolume(CRun* rhPtr) {
    CSoundPlayer* m = mixer(rhPtr);
    result(rhPtr).forceInt(m != nullptr ? m->getMainVolume() : 0);
}

}  // namespace

// The tables must already be large enough, as at() throws for an index outside them instead of
// growing them.
void setSoundRoutines(RoutineTables& t) {
    // Conditions -n sit at n - 1.
    t.soundCnd.at(0) = cndSound_NoSamplePlaying;
    // Condition -3 sits at 2, just as -8 and -9 sit at 7 and 8 below; the indexes between are not
    // filled here.
    t.soundCnd.at(2) = cndSound_NoSoundPlaying;
    t.soundCnd.at(5) = cndSound_SamplePaused;
    t.soundCnd.at(7) = cndSound_ChannelNotPlaying;
    t.soundCnd.at(8) = cndSound_ChannelPaused;

    // Actions are stored under their own number, without the shift used for conditions. The gaps,
    // such as 2, 3 and 5, keep what the table held before.
    t.soundAct.at(0) = actSound_PlaySample;
    t.soundAct.at(1) = actSound_StopAll;
    t.soundAct.at(4) = actSound_PlayLoopSample;
    t.soundAct.at(6) = actSound_StopSample;
    t.soundAct.at(7) = actSound_PauseSample;
    t.soundAct.at(8) = actSound_ResumeSample;
    t.soundAct.at(11) = actSound_PlayChannel;
    t.soundAct.at(12) = actSound_PlayLoopChannel;
    t.soundAct.at(13) = actSound_PauseChannel;
    t.soundAct.at(14) = actSound_ResumeChannel;
    t.soundAct.at(15) = actSound_StopChannel;
    t.soundAct.at(16) = actSound_SetPositionChannel;
    t.soundAct.at(17) = actSound_SetVolumeChannel;
    t.soundAct.at(19) = actSound_SetPositionSample;
    t.soundAct.at(20) = actSound_SetMainVolume;
    t.soundAct.at(21) = actSound_SetVolumeSample;
    t.soundAct.at(24) = actSound_PauseAll;
    t.soundAct.at(25) = actSound_ResumeAll;
    t.soundAct.at(30) = actSound_LockChannel;
    t.soundAct.at(31) = actSound_UnlockChannel;
    t.soundAct.at(32) = actSound_SetFreqChannel;
    t.soundAct.at(33) = actSound_SetFreqSample;

    t.soundExp.at(0) = expSound_MainVolume;
    // byName and byChannel must match the argument the event supplies: a text for the sample
    // queries, a number for the channel ones. A query of the wrong kind does not compile.
    t.soundExp.at(1) = byName<&CSoundPlayer::getSampleVolume>;
    t.soundExp.at(2) = byChannel<&CSoundPlayer::getVolumeChannel>;
    t.soundExp.at(6) = byName<&CSoundPlayer::getSamplePosition>;
    t.soundExp.at(7) = byChannel<&CSoundPlayer::getPositionChannel>;
    t.soundExp.at(8) = byName<&CSoundPlayer::getSampleDuration>;
    t.soundExp.at(9) = byChannel<&CSoundPlayer::getDurationChannel>;
    t.soundExp.at(10) = byName<&CSoundPlayer::getSampleFrequency>;
    t.soundExp.at(11) = byChannel<&CSoundPlayer::getFrequencyChannel>;
}
