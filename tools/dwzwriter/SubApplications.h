#pragma once
// Sub-application objects and their routines, for games that play another
// frame of their own file inside a frame:
//   int16_t sub = app.add(dwzw::objectInfo(dwzw::SubApplication{.name = "Inner", .width = 100, .height = 80,
//                                                                .startFrame = 1}));
//   Group{.conditions = {...}, .actions = {dwzw::subAppAction(sub, dwzw::subapp::nextFrame)}}
#include <cstdint>
#include <string>
#include <vector>

#include "dwzwriter/Events.h"
#include "dwzwriter/ObjectInfos.h"

namespace dwzw {

// The definition's options.
namespace pxeopt {
inline constexpr int32_t sharedGlobals = 0x1;  // global values and strings are the parent's
inline constexpr int32_t sharedLives = 0x2;
inline constexpr int32_t sharedScores = 0x4;
inline constexpr int32_t stretch = 0x10;  // the child's picture is scaled into the object's box
inline constexpr int32_t modal = 0x1000;  // the parent frame waits while the child plays
inline constexpr int32_t play = 0x4000;   // without it the object stays empty
inline constexpr int32_t parentSize = 0x10000;
}  // namespace pxeopt

struct SubApplication {
    int16_t handle = -1;
    std::string name;
    int32_t width = 0, height = 0;
    int16_t startFrame = 0;  // a frame index, from 0
    int32_t options = pxeopt::play;
    int16_t version = 0;
    bool visible = true;
    int32_t oeFlags = 0;
};

ObjectInfo objectInfo(const SubApplication& s);

// The sub-application's own routine numbers.
namespace subapp {
// Conditions.
inline constexpr int16_t frameChanged = -81;
inline constexpr int16_t finished = -82;
inline constexpr int16_t visible = -83;
inline constexpr int16_t paused = -84;
// Actions.
inline constexpr int16_t restartApp = 80;
inline constexpr int16_t restartFrame = 81;
inline constexpr int16_t nextFrame = 82;
inline constexpr int16_t previousFrame = 83;
inline constexpr int16_t endApp = 84;
inline constexpr int16_t jumpFrame = 86;       // expression: the frame's number from 1
inline constexpr int16_t setGlobalValue = 87;  // expressions: number from 1, value
inline constexpr int16_t show = 88;
inline constexpr int16_t hide = 89;
inline constexpr int16_t setGlobalString = 90;  // expressions: number from 1, string
inline constexpr int16_t pause = 91;
inline constexpr int16_t resume = 92;
inline constexpr int16_t setWidth = 93;
inline constexpr int16_t setHeight = 94;
// Expressions.
inline constexpr int16_t frameNumber = 80;
inline constexpr int16_t globalValue = 81;   // argument: number from 1
inline constexpr int16_t globalString = 82;  // argument: number from 1
}  // namespace subapp

Event subAppCondition(int16_t oi, int16_t num);
Event subAppAction(int16_t oi, int16_t num, std::vector<Param> params = {});
// The expression's token; arguments follow it in the token list.
Token subAppExpression(int16_t oi, int16_t num);

}  // namespace dwzw
