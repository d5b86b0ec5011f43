/*
 * Gives event programs readable names for their routines and builds the events from them. Three
 * macro lists hold the name, object type and number of each routine; each list is expanded once
 * into constants, in cnd, act or expr, and once more into routineTable, so a line added to a list
 * reaches both places. The named functions take such a constant, change its object type with
 * ofKind where the caller may choose the kind, wrap their arguments as parameters and pass the lot
 * to condition, polledCondition or action. Those unpack the code for the overloads that take a
 * type and a number. Parameters are handed on in the order they stand in the braces, so that order
 * is part of the result.
 */
#pragma once
// The writer's names for the routines of an event program: the code
// (object type, number) of every condition, action and expression the
// player carries out today, in one table, and small constructors for the
// events cases use most, so that a case reads like the game it is:
//   Group{.conditions = {collidesWithBackdrop(crate)}, .actions = {setGlobalValue(1, {num(1)})}}
// Routines still to come get their names here as they are built.
//
// Global values and strings are numbered from 1, as the editor numbers them
// (global value 1 is the trace's globals[0]). Routines common to every
// object kind are written with the kind of the object they name (actives
// unless told otherwise).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dwzwriter/Events.h"
#include "dwzwriter/Format.h"

namespace dwzw {

// A routine's code: its object type and number.
struct RoutineCode {
    // Negative for the system objects in objtype, otherwise one of the kind:: values. It comes
    // before num because the lists and ofKind fill this struct by position, as {type, num}.
    int16_t type;
    // Has a meaning only together with the type: -4 is every for system, timerEvery for timer,
    // mouseOverObject for mouse and overlaps for an object kind. In the lists, conditions have
    // negative numbers and actions have numbers from 0 up; expressions run from 0 up too, apart
    // from parenthesis at -1.
    int16_t num;
};

// Object types of the system objects.
namespace objtype {
// Holds the general routines: global values and strings, loops, groups, the clipboard, and the
// constants and functions of expressions.
inline constexpr int16_t system = -1;
// Its routines come in two forms, by sample and by channel, with numbers of their own:
// setChannelVolume is 17, setSampleVolume is 21.
inline constexpr int16_t sound = -2;
inline constexpr int16_t frame = -3;
inline constexpr int16_t timer = -4;
// Besides creating objects, this type carries the conditions that pick and count them. Those come
// in two runs, one for actives and one for objects of any kind: pickActive is -5 and pickObject is
// -17.
inline constexpr int16_t create = -5;
inline constexpr int16_t mouse = -6;
// Score, lives, joystick and player name routines belong here, while the score and lives objects
// that display them have kinds of their own.
inline constexpr int16_t players = -7;
}  // namespace objtype

// The table: name, object type, number. Common object routines carry
// kind::active; write them with the object's own kind (ofKind below).
#define DWZW_CONDITIONS(X)                                                 \
    /* System. */                                                          \
    X(always, objtype::system, -1)                                         \
    X(never, objtype::system, -2)                                          \
    X(compare, objtype::system, -3)                                        \
    X(every, objtype::system, -4)                                          \
    X(repeat, objtype::system, -5)                                         \
    X(once, objtype::system, -6)                                           \
    X(notAlways, objtype::system, -7)                                      \
    X(compareGlobalValue, objtype::system, -8)                             \
    X(groupActivated, objtype::system, -12)                                \
    X(onLoop, objtype::system, -16)                                        \
    X(compareGlobalString, objtype::system, -20)                           \
    X(clipboardHasText, objtype::system, -22)                              \
    X(onGroupActivation, objtype::system, -23)                             \
    X(chance, objtype::system, -26)                                        \
    /* Global value (a 0-based index) against the constant first token. */ \
    X(globalEqualsInt, objtype::system, -28)                               \
    X(globalDiffersInt, objtype::system, -29)                              \
    X(globalLowerOrEqualInt, objtype::system, -30)                         \
    X(globalLowerInt, objtype::system, -31)                                \
    X(globalGreaterOrEqualInt, objtype::system, -32)                       \
    X(globalGreaterInt, objtype::system, -33)                              \
    X(globalEqualsDouble, objtype::system, -34)                            \
    X(globalDiffersDouble, objtype::system, -35)                           \
    X(globalLowerOrEqualDouble, objtype::system, -36)                      \
    X(globalLowerDouble, objtype::system, -37)                             \
    X(globalGreaterOrEqualDouble, objtype::system, -38)                    \
    X(globalGreaterDouble, objtype::system, -39)                           \
    X(platformIs, objtype::system, -40)                                    \
    /* Frame and timer. */                                                 \
    X(startOfFrame, objtype::frame, -1)                                    \
    X(endOfPause, objtype::frame, -8)                                      \
    X(timerReached, objtype::timer, -3)                                    \
    X(timerEvery, objtype::timer, -4)                                      \
    X(onNamedTimer, objtype::timer, -6)                                    \
    /* Mouse and keyboard. */                                              \
    X(mouseInZone, objtype::mouse, -3)                                     \
    X(mouseOverObject, objtype::mouse, -4)                                 \
    X(click, objtype::mouse, -5)                                           \
    X(clickInZone, objtype::mouse, -6)                                     \
    X(clickOnObject, objtype::mouse, -7)                                   \
    X(mouseButtonDown, objtype::mouse, -8)                                 \
    /* Object creation, picking and counting. */                           \
    X(noActiveInZone, objtype::create, -1)                                 \
    X(compareActivesInZone, objtype::create, -2)                           \
    X(compareActiveCount, objtype::create, -3)                             \
    X(pickActiveInZone, objtype::create, -4)                               \
    X(pickActive, objtype::create, -5)                                     \
    X(selectActivesInZone, objtype::create, -6)                            \
    X(pickActiveFromFixed, objtype::create, -7)                            \
    X(compareActivesValue, objtype::create, -8)                            \
    X(activesFlagOn, objtype::create, -11)                                 \
    X(activesFlagOff, objtype::create, -12)                                \
    X(noObjectInZoneOfAnyKind, objtype::create, -13)                       \
    X(compareObjectsInZone, objtype::create, -14)                          \
    X(compareObjectCountOfAllKinds, objtype::create, -15)                  \
    X(pickObjectInZone, objtype::create, -16)                              \
    X(pickObject, objtype::create, -17)                                    \
    X(selectObjectsInZone, objtype::create, -18)                           \
    X(pickObjectFromFixed, objtype::create, -19)                           \
    X(compareObjectsValue, objtype::create, -20)                           \
    X(objectsFlagOn, objtype::create, -21)                                 \
    X(objectsFlagOff, objtype::create, -22)                                \
    X(selectObjectsInLineOfSight, objtype::create, -23)                    \
    /* Players. */                                                         \
    X(compareScore, objtype::players, -2)                                  \
    X(compareLives, objtype::players, -3)                                  \
    X(joystickPressed, objtype::players, -4)                               \
    X(noLivesLeft, objtype::players, -5)                                   \
    X(joystickHeld, objtype::players, -6)                                  \
    /* Sound: channels are numbered from 1. */                             \
    X(sampleNotPlaying, objtype::sound, -1)                                \
    X(noSoundPlaying, objtype::sound, -3)                                  \
    X(samplePaused, objtype::sound, -6)                                    \
    X(channelNotPlaying, objtype::sound, -8)                               \
    X(channelPaused, objtype::sound, -9)                                   \
    /* Common to the object kinds. */                                      \
    X(animationOver, kind::active, -2)                                     \
    X(overlaps, kind::active, -4)                                          \
    X(inPlayArea, kind::active, -9)                                        \
    X(outsidePlayArea, kind::active, -10)                                  \
    X(enteredPlayArea, kind::active, -11)                                  \
    X(leftPlayArea, kind::active, -12)                                     \
    X(collidesWithBackdrop, kind::active, -13)                             \
    X(collidesWith, kind::active, -14)                                     \
    X(compareY, kind::active, -16)                                         \
    X(compareX, kind::active, -17)                                         \
    X(pathNodeReached, kind::active, -20)                                  \
    X(pathEndReached, kind::active, -21)                                   \
    X(nearWindowEdge, kind::active, -22)                                   \
    X(overlapsBackdrop, kind::active, -23)                                 \
    X(compareAlterableValue, kind::active, -27)                            \
    X(isInvisible, kind::active, -28)                                      \
    X(compareZoneCount, kind::active, -30)                                 \
    X(noObjectInZone, kind::active, -31)                                   \
    X(compareObjectCount, kind::active, -32)                               \
    X(lastObjectDestroyed, kind::active, -33)                              \
    X(pickRandomObject, kind::active, -34)                                 \
    X(fontIsStruckOut, kind::active, -40)                                  \
    X(onEachObject, kind::active, -41)                                     \
    X(compareAlterableValueToConstant, kind::active, -42)                  \
    /* Own conditions. */                                                  \
    X(answeredCorrectly, kind::question, -81)                              \
    X(answeredWrongly, kind::question, -82)                                \
    X(questionAnswered, kind::question, -83)                               \
    X(compareCounter, kind::counter, -81)

namespace cnd {
#define DWZW_DECLARE_ROUTINE(name, type, num) inline constexpr RoutineCode name{type, num};
// The namespace is needed because several constants share their name with a function further down,
// such as cnd::always and always(). A name entered twice in this list stops the build as a
// redefinition, but two names with the same type and number go through unnoticed.
DWZW_CONDITIONS(DWZW_DECLARE_ROUTINE)
#undef DWZW_DECLARE_ROUTINE
}  // namespace cnd

#define DWZW_ACTIONS(X)                                                           \
    /* System. */                                                                 \
    X(nothing, objtype::system, 0)                                                \
    X(setGlobalValue, objtype::system, 3)                                         \
    X(subFromGlobalValue, objtype::system, 4)                                     \
    X(addToGlobalValue, objtype::system, 5)                                       \
    X(activateGroup, objtype::system, 6)                                          \
    X(deactivateGroup, objtype::system, 7)                                        \
    X(startLoop, objtype::system, 14)                                             \
    X(stopLoop, objtype::system, 15)                                              \
    X(setLoopIndex, objtype::system, 16)                                          \
    X(setRandomSeed, objtype::system, 17)                                         \
    X(setGlobalString, objtype::system, 19)                                       \
    X(setClipboard, objtype::system, 20)                                          \
    X(clearClipboard, objtype::system, 21)                                        \
    /* Global value and an int or double constant: by a 0-based index, or by a */ \
    /* 1-based number expression. */                                              \
    X(setGlobalInt, objtype::system, 27)                                          \
    X(setGlobalIntByNumber, objtype::system, 28)                                  \
    X(setGlobalDouble, objtype::system, 29)                                       \
    X(setGlobalDoubleByNumber, objtype::system, 30)                               \
    X(addGlobalInt, objtype::system, 31)                                          \
    X(addGlobalIntByNumber, objtype::system, 32)                                  \
    X(addGlobalDouble, objtype::system, 33)                                       \
    X(addGlobalDoubleByNumber, objtype::system, 34)                               \
    X(subGlobalInt, objtype::system, 35)                                          \
    X(subGlobalIntByNumber, objtype::system, 36)                                  \
    X(subGlobalDouble, objtype::system, 37)                                       \
    X(subGlobalDoubleByNumber, objtype::system, 38)                               \
    /* Frame. */                                                                  \
    X(nextFrame, objtype::frame, 0)                                               \
    X(jumpToFrame, objtype::frame, 2)                                             \
    X(pauseFrame, objtype::frame, 3)                                              \
    X(endApplication, objtype::frame, 4)                                          \
    X(restartFrame, objtype::frame, 6)                                            \
    X(setFrameRate, objtype::frame, 16)                                           \
    /* Timer: set it; a named timer that fires once, or repeats. */               \
    X(setTimer, objtype::timer, 0)                                                \
    X(namedTimerOnce, objtype::timer, 1)                                          \
    X(namedTimerRepeating, objtype::timer, 2)                                     \
    /* Object creation. */                                                        \
    X(createObject, objtype::create, 0)                                           \
    X(createObjectByName, objtype::create, 1)                                     \
    /* Players. */                                                                \
    X(setScore, objtype::players, 0)                                              \
    X(setLives, objtype::players, 1)                                              \
    X(ignoreControls, objtype::players, 2)                                        \
    X(restoreControls, objtype::players, 3)                                       \
    X(addToScore, objtype::players, 4)                                            \
    X(addToLives, objtype::players, 5)                                            \
    X(subFromScore, objtype::players, 6)                                          \
    X(subFromLives, objtype::players, 7)                                          \
    X(setPlayerName, objtype::players, 10)                                        \
    /* Sound: channels are numbered from 1, loops 0 or less play for ever. */     \
    X(playSample, objtype::sound, 0)                                              \
    X(stopAllSounds, objtype::sound, 1)                                           \
    X(playSampleLoops, objtype::sound, 4)                                         \
    X(stopSample, objtype::sound, 6)                                              \
    X(playSampleOnChannelLoops, objtype::sound, 12)                               \
    X(pauseChannel, objtype::sound, 13)                                           \
    X(setChannelPosition, objtype::sound, 16)                                     \
    X(setChannelVolume, objtype::sound, 17)                                       \
    X(setSamplePosition, objtype::sound, 19)                                      \
    X(setSampleVolume, objtype::sound, 21)                                        \
    X(pauseAllSounds, objtype::sound, 24)                                         \
    X(resumeAllSounds, objtype::sound, 25)                                        \
    X(setChannelFrequency, objtype::sound, 32)                                    \
    X(setSampleFrequency, objtype::sound, 33)                                     \
    /* Common to the object kinds. */                                             \
    X(setX, kind::active, 2)                                                      \
    X(setY, kind::active, 3)                                                      \
    X(stop, kind::active, 4)                                                      \
    X(start, kind::active, 5)                                                     \
    X(wrap, kind::active, 8)                                                      \
    X(bounce, kind::active, 9)                                                    \
    X(destroy, kind::active, 24)                                                  \
    X(swapPosition, kind::active, 25)                                             \
    X(hide, kind::active, 26)                                                     \
    X(show, kind::active, 27)                                                     \
    X(flash, kind::active, 28)                                                    \
    X(shoot, kind::active, 29)                                                    \
    X(setAlterableValue, kind::active, 31)                                        \
    X(addToAlterableValue, kind::active, 32)                                      \
    X(spreadValue, kind::active, 34)                                              \
    X(setSemiTransparency, kind::active, 39)                                      \
    X(shootToward, kind::active, 30)                                              \
    X(branchNode, kind::active, 46)                                               \
    X(gotoNode, kind::active, 48)                                                 \
    X(setAlphaCoefficient, kind::active, 65)                                      \
    X(setRGBCoefficient, kind::active, 66)                                        \
    X(forEach, kind::active, 76)                                                  \
    X(forEachPair, kind::active, 77)                                              \
    /* Actives. */                                                                \
    X(replaceColor, kind::active, 84)                                             \
    /* Texts and questions. */                                                    \
    X(destroyText, kind::text, 80)                                                \
    X(displayText, kind::text, 81)                                                \
    X(displayFlashingText, kind::text, 82)                                        \
    X(setTextColour, kind::text, 83)                                              \
    X(showParagraph, kind::text, 84)                                              \
    X(previousParagraph, kind::text, 85)                                          \
    X(nextParagraph, kind::text, 86)                                              \
    X(keepTextString, kind::text, 87)                                             \
    X(setTextString, kind::text, 88)                                              \
    X(askQuestion, kind::question, 80)                                            \
    /* Counters. */                                                               \
    X(setCounter, kind::counter, 80)                                              \
    X(addToCounter, kind::counter, 81)                                            \
    X(subFromCounter, kind::counter, 82)                                          \
    X(setCounterMin, kind::counter, 83)                                           \
    X(setCounterMax, kind::counter, 84)                                           \
    X(setCounterColor1, kind::counter, 85)                                        \
    X(setCounterColor2, kind::counter, 86)

namespace act {
// The braces reject a constant that does not fit int16_t, so a mistyped number such as 70000 stops
// the build instead of being cut short.
#define DWZW_DECLARE_ROUTINE(name, type, num) inline constexpr RoutineCode name{type, num};
// The order of entries has no effect on the codes: shootToward stands after setSemiTransparency
// yet has number 30, against 39. New actions can therefore be put wherever they read best; just
// their place in routineTable changes.
DWZW_ACTIONS(DWZW_DECLARE_ROUTINE)
#undef DWZW_DECLARE_ROUTINE
}  // namespace act

#define DWZW_EXPRESSIONS(X)                                                       \
    /* System: constants, then functions (their arguments follow, separated by */ \
    /* comma() and ended by close()). */                                          \
    X(parenthesis, objtype::system, -1)                                           \
    X(intConstant, objtype::system, 0)                                            \
    X(random, objtype::system, 1)                                                 \
    X(globalValue, objtype::system, 2)                                            \
    X(stringConstant, objtype::system, 3)                                         \
    X(str, objtype::system, 4)                                                    \
    X(val, objtype::system, 5)                                                    \
    X(sin, objtype::system, 10)                                                   \
    X(cos, objtype::system, 11)                                                   \
    X(tan, objtype::system, 12)                                                   \
    X(sqr, objtype::system, 13)                                                   \
    X(log, objtype::system, 14)                                                   \
    X(ln, objtype::system, 15)                                                    \
    X(hex, objtype::system, 16)                                                   \
    X(bin, objtype::system, 17)                                                   \
    X(exp, objtype::system, 18)                                                   \
    X(left, objtype::system, 19)                                                  \
    X(right, objtype::system, 20)                                                 \
    X(mid, objtype::system, 21)                                                   \
    X(len, objtype::system, 22)                                                   \
    X(doubleConstant, objtype::system, 23)                                        \
    X(globalValueNamed, objtype::system, 24)                                      \
    X(toInt, objtype::system, 28)                                                 \
    X(abs, objtype::system, 29)                                                   \
    X(ceil, objtype::system, 30)                                                  \
    X(floor, objtype::system, 31)                                                 \
    X(acos, objtype::system, 32)                                                  \
    X(asin, objtype::system, 33)                                                  \
    X(atan, objtype::system, 34)                                                  \
    X(logicalNot, objtype::system, 35)                                            \
    X(min, objtype::system, 40)                                                   \
    X(max, objtype::system, 41)                                                   \
    X(rgb, objtype::system, 42)                                                   \
    X(red, objtype::system, 43)                                                   \
    X(green, objtype::system, 44)                                                 \
    X(blue, objtype::system, 45)                                                  \
    X(loopIndex, objtype::system, 46)                                             \
    X(newLine, objtype::system, 47)                                               \
    X(round, objtype::system, 48)                                                 \
    X(globalString, objtype::system, 49)                                          \
    X(globalStringNamed, objtype::system, 50)                                     \
    X(lower, objtype::system, 51)                                                 \
    X(upper, objtype::system, 52)                                                 \
    X(find, objtype::system, 53)                                                  \
    X(reverseFind, objtype::system, 54)                                           \
    X(clipboard, objtype::system, 55)                                             \
    X(floatToString, objtype::system, 58)                                         \
    X(atan2, objtype::system, 59)                                                 \
    X(distance, objtype::system, 62)                                              \
    X(angle, objtype::system, 63)                                                 \
    X(range, objtype::system, 64)                                                 \
    X(randomRange, objtype::system, 65)                                           \
    X(loopIndexByNumber, objtype::system, 66)                                     \
    X(platform, objtype::system, 67)                                              \
    /* Frame, timer, mouse, creation, players. */                                 \
    X(frameNumber, objtype::frame, 8)                                             \
    X(timerValue, objtype::timer, 0)                                              \
    X(mouseX, objtype::mouse, 0)                                                  \
    X(mouseY, objtype::mouse, 1)                                                  \
    X(objectCountOfAllKinds, objtype::create, 0)                                  \
    X(score, objtype::players, 0)                                                 \
    X(lives, objtype::players, 1)                                                 \
    X(playerName, objtype::players, 4)                                            \
    /* Sound: by a sample's name or a channel's number (from 1). */               \
    X(mainVolume, objtype::sound, 0)                                              \
    X(sampleVolume, objtype::sound, 1)                                            \
    X(channelVolume, objtype::sound, 2)                                           \
    X(samplePosition, objtype::sound, 6)                                          \
    X(channelPosition, objtype::sound, 7)                                         \
    X(sampleDuration, objtype::sound, 8)                                          \
    X(channelDuration, objtype::sound, 9)                                         \
    X(sampleFrequency, objtype::sound, 10)                                        \
    X(channelFrequency, objtype::sound, 11)                                       \
    /* Common to the object kinds. */                                             \
    X(xPosition, kind::active, 11)                                                \
    X(objectCount, kind::active, 15)                                              \
    X(textColour, kind::active, 22)                                               \
    X(distanceToObject, kind::active, 32)                                         \
    X(angleToObject, kind::active, 33)                                            \
    X(forEachIndex, kind::active, 34)                                             \
    /* Texts. */                                                                  \
    X(paragraphNumber, kind::text, 80)                                            \
    X(shownText, kind::text, 81)                                                  \
    X(paragraphText, kind::text, 82)                                              \
    X(textAsNumber, kind::text, 83)                                               \
    X(paragraphCount, kind::text, 84)                                             \
    /* Counters. */                                                               \
    X(counterValue, kind::counter, 80)                                            \
    X(counterMin, kind::counter, 81)                                              \
    X(counterMax, kind::counter, 82)                                              \
    X(counterColor1, kind::counter, 83)                                           \
    X(counterColor2, kind::counter, 84)

namespace expr {
// Keeping these names in expr matters more than for the other two lists: sin, exp, floor, abs and
// others are also functions of the C library, and str is also the function that loopName calls to
// make a string token.
#define DWZW_DECLARE_ROUTINE(name, type, num) inline constexpr RoutineCode name{type, num};
// Entries are bare codes and say nothing about arguments. Whether close() must follow depends on
// how the token is used: functionCall adds it when there are arguments, objectValue does not.
DWZW_EXPRESSIONS(DWZW_DECLARE_ROUTINE)
#undef DWZW_DECLARE_ROUTINE
}  // namespace expr

// The whole table, to walk it.
struct NamedRoutine {
    // Points at the literal the preprocessor makes from the list entry, so it lives as long as the
    // program and must not be freed. It has no namespace prefix: cnd::always is stored as
    // "always".
    const char* name;
    // Needed to tell entries apart, because actions and expressions reuse the same codes.
    // {kind::counter, 80} is both the action setCounter and the expression counterValue, and
    // {objtype::system, 3} is both setGlobalValue and stringConstant. A search by code alone would
    // stop at whichever comes first.
    char what;  // 'c' condition, 'a' action, 'e' expression
    // Common object routines are listed under kind::active. An event written through ofKind for a
    // text carries kind::text instead, so a search for its exact code misses the entry; for common
    // routines, compare the number and allow for the kind.
    RoutineCode code;
};
// #name makes a string of the entry's first word. The comma at the end separates neighbouring
// entries, and the one left after the last entry is allowed in a braced list.
#define DWZW_CONDITION_ENTRY(name, type, num) NamedRoutine{#name, 'c', {type, num}},
// Differs from the condition macro in its letter alone. The letter must go with the list it is
// applied to below, as nothing else records which list an entry came from.
#define DWZW_ACTION_ENTRY(name, type, num) NamedRoutine{#name, 'a', {type, num}},
// Takes the same three arguments as the macros that declare the constants, which is what lets one
// list serve both uses. A fourth column in a list would have to be added to every macro applied to
// it.
#define DWZW_EXPRESSION_ENTRY(name, type, num) NamedRoutine{#name, 'e', {type, num}},
// Conditions come first, then actions, then expressions, each in the order of its list. The
// array's size is counted by the compiler, so a new entry needs no change here. The three entry
// macros must still be defined at this point, so their #undef lines have to stay below it.
inline constexpr NamedRoutine routineTable[] = {DWZW_CONDITIONS(DWZW_CONDITION_ENTRY) DWZW_ACTIONS(DWZW_ACTION_ENTRY)
                                                    DWZW_EXPRESSIONS(DWZW_EXPRESSION_ENTRY)};
#undef DWZW_CONDITION_ENTRY
#undef DWZW_ACTION_ENTRY
#undef DWZW_EXPRESSION_ENTRY

// The comparison codes of expression parameters.
namespace cmp {
// Passed as the second argument of expression(). The value is also the 0 that globalNumber passes
// when no comparison is meant, so leaving a comparison out cannot be told from asking for
// equality. The system conditions on int constants count down in this same order from -28: lower
// is 3, and globalLowerInt is -28 - 3 = -31. Those on doubles do the same from -34.
inline constexpr int16_t equal = 0;
inline constexpr int16_t different = 1;
// From here on, a comparison and its opposite add up to 7: lowerOrEqual (2) with greater (5), and
// lower (3) with greaterOrEqual (4). Equal and different, 0 and 1, are the pair outside that rule.
inline constexpr int16_t lowerOrEqual = 2;
inline constexpr int16_t lower = 3;
inline constexpr int16_t greaterOrEqual = 4;
inline constexpr int16_t greater = 5;
}  // namespace cmp

// ---- Events by code ----

// Conditions asked every loop carry this flag: they go on the program's
// always list. Conditions that something raises (a collision, a loop, a
// click) do not.
inline constexpr uint8_t testedEveryLoop = 0x20;

// The code a routine is raised and called by: its number in the high
// half, its object type in the low half.
constexpr int32_t code(RoutineCode c) { return code(c.type, c.num); }
// Unpacks the code and calls the overload that takes type and number. It does not add
// testedEveryLoop, so it suits conditions that something raises; for those asked every loop, use
// polledCondition. The default oi of 0 is what the helpers below pass for routines that belong to
// no object.
inline Event condition(RoutineCode c, int16_t oi = 0, std::vector<Param> params = {}) {
    return condition(c.type, c.num, oi, std::move(params));
}
// Builds the event exactly as condition() does and then marks it. Choosing between the two is up
// to the caller, since the tables do not record which conditions are raised and which are asked.
inline Event polledCondition(RoutineCode c, int16_t oi = 0, std::vector<Param> params = {}) {
    Event e = condition(c, oi, std::move(params));
    // Or-ed in, so flags already set by the builder stay: 0x01 would become 0x21. A plain
    // assignment would lose them.
    e.flags |= testedEveryLoop;
    return e;
}
// A common object routine written for an object of another kind.
inline RoutineCode ofKind(RoutineCode c, int16_t objectKind) { return {objectKind, c.num}; }
// The counterpart of condition() for actions. As there, the code's type is used as it stands, so a
// common routine meant for anything but an active has to go through ofKind first; otherwise the
// event names actives while oi points at another kind of object.
inline Event action(RoutineCode c, int16_t oi = 0, std::vector<Param> params = {}) {
    return action(c.type, c.num, oi, std::move(params));
}
// A function and its arguments: the function's token, then the arguments
// separated by comma() and ended by close(); a function without arguments
// is its token alone.
inline std::vector<Token> functionCall(RoutineCode c, std::vector<std::vector<Token>> args = {}) {
    // The function's token comes first and the arguments after it, so the list reads as the call
    // is written. The tokens are in a flat list: nesting is shown by position and by close()
    // alone.
    std::vector<Token> t = {token(code(c.type, c.num))};
    // An index is used instead of a range loop because the first argument is treated differently
    // from the rest.
    for (size_t i = 0; i < args.size(); i++) {
        // A separator goes before each argument but the first. Arguments a and b give: function,
        // a, comma, b, close. An empty argument adds no tokens of its own, though its separator is
        // still written.
        if (i > 0) t.push_back(comma());
        // Copies the whole argument, which may itself be the result of functionCall with its own
        // close(). That is how calls are nested, for example globalValueOf(2) as the argument of
        // another function.
        t.insert(t.end(), args[i].begin(), args[i].end());
    }
    // Tests the list of arguments, not their contents: with no arguments there is no close() and
    // the result is one token. A close() there would end something that was never opened.
    if (!args.empty()) t.push_back(close());
    return t;
}
// An object's expression: the object-info handle it reads.
inline Token objectValue(RoutineCode c, int16_t oi) { return object(c.type, c.num, oi); }

// ---- Parameters ----

// A global value's or string's number, 1-based, as an expression.
inline Param globalNumber(int n) { return expression({num(n)}, 0, 59); }
// The same, in a condition.
inline Param globalNumberInCondition(int n) { return expression({num(n)}, 0, 52); }
// A fast loop's or a for-each loop's name.
inline Param loopName(const std::string& name) { return expression({str(name)}); }
// A zone of the frame: left, top, right, bottom.
inline Param zoneParam(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // Writes four 16-bit values, eight bytes in all, low byte first: left = 300 is 0x012C and
    // gives 0x2C, 0x01. Negative edges work too, as -2 gives 0xFE, 0xFF. Masking and casting each
    // byte is required, because a braced list of uint8_t does not accept a plain int. The edges
    // are not checked or swapped, so a left greater than right is written that way.
    return rawParam(14, {static_cast<uint8_t>(left & 0xFF), static_cast<uint8_t>((left >> 8) & 0xFF),
                         static_cast<uint8_t>(top & 0xFF), static_cast<uint8_t>((top >> 8) & 0xFF),
                         static_cast<uint8_t>(right & 0xFF), static_cast<uint8_t>((right >> 8) & 0xFF),
                         static_cast<uint8_t>(bottom & 0xFF), static_cast<uint8_t>((bottom >> 8) & 0xFF)});
}
// A click: single, or double.
inline Param clickParam(bool doubleClick = false) { return shortParam(37, doubleClick ? 0x100 : 0); }

// ---- Named events ----

// Conditions.
inline Event always() { return polledCondition(cnd::always); }
// Takes no parameters and names no object, so oi stays 0 and the parameter list empty. It still
// goes through polledCondition, as nothing raises it.
inline Event once() { return polledCondition(cnd::once); }
// The interval is a number fixed when the event is built and goes through everyParam, not
// expression(). An interval computed from tokens cannot be given here.
inline Event every(int32_t ms) { return polledCondition(cnd::every, 0, {everyParam(ms)}); }
// The count is wrapped in num(), so it is a constant in the program, written as given even when it
// is 0 or negative. Not to be confused with startLoop, which takes tokens for its count and has a
// name.
inline Event repeat(int32_t times) { return polledCondition(cnd::repeat, 0, {expression({num(times)})}); }
// Both numbers become separate expression parameters, the favourable count first: chance(1, 4)
// writes 1 and then 4. Swapping them would ask for 4 out of 1.
inline Event chance(int32_t in, int32_t outOf) {
    // Neither value is checked here, so an outOf of 0 or an in greater than outOf ends up in the
    // event unchanged.
    return polledCondition(cnd::chance, 0, {expression({num(in)}), expression({num(outOf)})});
}
// Global value n (from 1) compared with a value: globalValueIs(1, cmp::greaterOrEqual, {num(5)}).
inline Event globalValueIs(int n, int16_t comparison, std::vector<Token> value) {
    // The comparison belongs to the second parameter, the value; the first just says which global
    // is meant. That first one must come from globalNumberInCondition: it passes 52 where the
    // actions' globalNumber passes 59.
    return polledCondition(cnd::compareGlobalValue, 0,
                           {globalNumberInCondition(n), expression(std::move(value), comparison)});
}
// Same layout as globalValueIs, with the comparison carried by the value. The tokens should make a
// string, for example {str("abc")}; their type is not checked, so a number would be written just
// as readily.
inline Event globalStringIs(int n, int16_t comparison, std::vector<Token> value) {
    // n counts from 1 here too and is handed on without change, so global string 1 is asked for as
    // 1, not as index 0.
    return polledCondition(cnd::compareGlobalString, 0,
                           {globalNumberInCondition(n), expression(std::move(value), comparison)});
}
// Raised by a running loop, so it goes through condition() and does not get the every-loop flag.
// Its name is built by loopName, as in startLoop and stopLoop, so the same text given to the three
// yields the same parameter.
inline Event onLoop(const std::string& name) { return condition(cnd::onLoop, 0, {loopName(name)}); }
// Raised when the object meets the backdrop obstacles, or an object of
// another object info.
inline Event collidesWithBackdrop(int16_t oi, int16_t objectKind = kind::active) {
    // ofKind keeps number -13 and replaces the type, so kind::text gives {kind::text, -13}. There
    // is no parameter, because the backdrop is not an object that could be named by a handle.
    return condition(ofKind(cnd::collidesWithBackdrop, objectKind), oi);
}
// The two objects are written in different places: oi with its kind in the event itself, otherOi
// with its kind in the parameter. Both kinds have to match the object infos behind the handles,
// and nothing here compares them.
inline Event collidesWith(int16_t oi, int16_t otherOi, int16_t objectKind = kind::active,
                          int16_t otherKind = kind::active) {
    // objectKind goes into the code and otherKind into the parameter. Mixing them up still
    // compiles, since both are int16_t, but names the wrong kind for each object.
    return condition(ofKind(cnd::collidesWith, objectKind), oi, {objectParam(otherOi, otherKind)});
}
// Polled: the selected objects overlap objects of the other object info.
inline Event overlaps(int16_t oi, int16_t otherOi, int16_t objectKind = kind::active,
                      int16_t otherKind = kind::active) {
    // Has the same shape as collidesWith, yet is polled: an overlap is a state that can be asked
    // about in every loop, while a collision is raised when it happens. Using condition() here
    // would leave out the flag that puts it on the always list.
    return polledCondition(ofKind(cnd::overlaps, objectKind), oi, {objectParam(otherOi, otherKind)});
}
// compareX has number -17 and compareY -16, the reverse of the usual order, so use the names and
// do not work out one from the other.
inline Event xIs(int16_t oi, int16_t comparison, std::vector<Token> value, int16_t objectKind = kind::active) {
    // One parameter carries both the value and the comparison: xIs(3, cmp::greater, {num(100)})
    // holds the constant 100 with code 5. The object whose position is compared is in the event's
    // oi, not in a parameter.
    return polledCondition(ofKind(cnd::compareX, objectKind), oi, {expression(std::move(value), comparison)});
}
// The comparison reads from the object to the value: cmp::lower asks whether the object's y is
// lower than the value, not the other way round.
inline Event yIs(int16_t oi, int16_t comparison, std::vector<Token> value, int16_t objectKind = kind::active) {
    return polledCondition(ofKind(cnd::compareY, objectKind), oi, {expression(std::move(value), comparison)});
}
// The zone comes ready made, normally from zoneParam. It is taken by value, so a caller who still
// needs the zone can pass a copy by just naming it, or hand it over with std::move.
inline Event objectsInZoneAre(int16_t oi, Param zone, int16_t comparison, std::vector<Token> value,
                              int16_t objectKind = kind::active) {
    // The zone has to stay the first parameter and the count the second. The comparison applies to
    // the number of objects: cmp::equal with {num(0)} asks for an empty zone.
    return polledCondition(ofKind(cnd::compareZoneCount, objectKind), oi,
                           {std::move(zone), expression(std::move(value), comparison)});
}
// There is no objectKind argument, since compareCounter already carries kind::counter. The type
// matters here: the same number -81 under kind::question is answeredCorrectly.
inline Event counterIs(int16_t oi, int16_t comparison, std::vector<Token> value) {
    // oi must be the handle of a counter's object info. Score and lives objects have other kinds,
    // so their handles do not fit this code even though they are drawn with the same kind of look.
    return polledCondition(cnd::compareCounter, oi, {expression(std::move(value), comparison)});
}
// Raised by the click, hence condition() and no every-loop flag. The parameter is present in both
// cases, holding 0 for a single click and 0x100 for a double one.
inline Event clicked(bool doubleClick = false) { return condition(cnd::click, 0, {clickParam(doubleClick)}); }
// Mind the order of the arguments: objectKind comes before doubleClick. A call such as
// clickedOn(4, true) compiles, but turns true into the kind 1 and still asks for a single click.
inline Event clickedOn(int16_t oi, int16_t objectKind = kind::active, bool doubleClick = false) {
    // The code belongs to the mouse, so the event's own oi is 0 and the clicked object goes into
    // the second parameter. For the same reason ofKind is not used; the kind travels in
    // objectParam, and replacing the code's type would name a different routine.
    return condition(cnd::clickOnObject, 0, {clickParam(doubleClick), objectParam(oi, objectKind)});
}

// Actions.
inline Event setGlobalValue(int n, std::vector<Token> value) {
    // The number of the global comes first and the new value second. The number counts from 1,
    // unlike the index of setGlobalInt and its relatives, which starts at 0. The value is any list
    // of tokens, so it may be computed when the action runs.
    return action(act::setGlobalValue, 0, {globalNumber(n), expression(std::move(value))});
}
// Adds to the present value, so the tokens hold the difference and not the result: with global 1
// at 5, addToGlobalValue(1, {num(3)}) is meant to leave 8.
inline Event addToGlobalValue(int n, std::vector<Token> value) {
    return action(act::addToGlobalValue, 0, {globalNumber(n), expression(std::move(value))});
}
// Takes the amount to remove as a positive number: with global 1 at 5, an amount of 3 is meant to
// leave 2. Its code is 4 and that of the addition is 5, next to each other and easy to swap when
// numbers are typed by hand.
inline Event subFromGlobalValue(int n, std::vector<Token> value) {
    return action(act::subFromGlobalValue, 0, {globalNumber(n), expression(std::move(value))});
}
// Its parameters are built exactly like those of setGlobalValue, down to globalNumber. Just the
// action's code says that n means a string and not a value, so global value 1 and global string 1
// are told apart by nothing else.
inline Event setGlobalString(int n, std::vector<Token> value) {
    return action(act::setGlobalString, 0, {globalNumber(n), expression(std::move(value))});
}
// A block reference: the distance in bytes from the action's parameter to
// the block's opening group (eventLayout gives where the records lie).
inline Event activateGroup(int32_t distance) { return action(act::activateGroup, 0, {intParam(39, distance)}); }
// The distance starts at this action's own parameter, so two actions on the same group need two
// different distances. With the parameter at byte 340 and the group at byte 100 it is 100 - 340 =
// -240. Anything inserted between the two changes it, so work it out after the layout is final.
inline Event deactivateGroup(int32_t distance) { return action(act::deactivateGroup, 0, {intParam(39, distance)}); }
// The count is a list of tokens, so it can depend on the game's state: startLoop("fill",
// globalValueOf(1)) runs as often as global value 1 says at that moment.
inline Event startLoop(const std::string& name, std::vector<Token> times) {
    // Name first, count second. Both are expression parameters, so a swap would not show in their
    // types, just in the result.
    return action(act::startLoop, 0, {loopName(name), expression(std::move(times))});
}
// Names the loop and nothing else. The name has to be the one given to startLoop; it is not
// checked against any loop of the program.
inline Event stopLoop(const std::string& name) { return action(act::stopLoop, 0, {loopName(name)}); }
// An object of object info oi at (x, y) of the frame, or relative to each
// selected object of parentOi.
inline Event createObject(int16_t oi, int16_t x, int16_t y, int16_t parentOi = -1, int16_t parentKind = kind::active) {
    // The object info to create is written twice, in the event and in the parameter. Without a
    // parent the kind is forced to 0, whatever parentKind says: createObject(5, 100, 50) passes 5,
    // -1, 0, 100, 50. With parent 2 the same call passes 5, 2, kind::active, 100, 50, and x and y
    // become offsets from that parent.
    return action(act::createObject, oi, {createParam(oi, parentOi, parentOi == -1 ? 0 : parentKind, x, y)});
}
// The default suits actives. For any other object pass its kind, or the event will carry the type
// of actives together with the handle of something else.
inline Event stop(int16_t oi, int16_t objectKind = kind::active) { return action(ofKind(act::stop, objectKind), oi); }
inline Event bounce(int16_t oi, int16_t objectKind = kind::active) {
    // Has no parameters: the object in oi is all the action needs. Its usual partner is
    // collidesWithBackdrop or collidesWith on the same oi and the same kind, so that both events
    // speak of the same object.
    return action(ofKind(act::bounce, objectKind), oi);
}
// The value replaces what the counter holds. Since it is a list of tokens, a global can be shown
// by passing globalValueOf(1).
inline Event setCounter(int16_t oi, std::vector<Token> value) {
    // The code already has kind::counter and needs no ofKind. The same number 80 belongs to
    // destroyText under kind::text and to askQuestion under kind::question, so the type must not
    // be changed here.
    return action(act::setCounter, oi, {expression(std::move(value))});
}
// The tokens hold the amount to add. As with setCounter, oi has to be a counter's handle, because
// the kind is fixed by the code.
inline Event addToCounter(int16_t oi, std::vector<Token> value) {
    // One parameter without a comparison, so expression() is left with its default arguments, as
    // for the values of the global actions.
    return action(act::addToCounter, oi, {expression(std::move(value))});
}

// Expressions.
inline std::vector<Token> globalValueOf(int n) { return functionCall(expr::globalValue, {{num(n)}}); }
// Gives a list of one token so that it can be passed directly wherever a value is expected, as in
// setGlobalValue(1, counterValueOf(4)). The object is named inside the token, so there are no
// arguments and no close(), unlike globalValueOf, which puts its number after the function.
inline std::vector<Token> counterValueOf(int16_t oi) { return {objectValue(expr::counterValue, oi)}; }

}  // namespace dwzw
