#pragma once
// Objects of the built-in extensions and their events, for games written by
// tests: the INI object, window control and the stencil mask, and the own
// routine numbers of those and of the array. An extension is listed once
// (addExtension); its objects have the type 32 + its handle.
//
//   int16_t type = dwzw::extensionType(a.addExtension({.name = "qxini.mfx"}));
//   int16_t ini = dwzw::addIniObject(a, type, "Settings", "game.ini");
//   g.actions.push_back(dwzw::extensionAction(type, ini, dwzw::inifile::setString,
//                                             {dwzw::expression({dwzw::str("hi")})}));
#include <cstdint>
#include <string>
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"

namespace dwzw {

inline int16_t extensionType(int16_t handle) { return static_cast<int16_t>(32 + handle); }

// Definition data: s16 flags, then the file name in the file's string mode.
int16_t addIniObject(Application& a, int16_t type, const std::string& name, const std::string& fileName,
                     int16_t flags = 0);
// No definition data.
int16_t addWindowControl(Application& a, int16_t type, const std::string& name);
// Definition data: width, height, mode (0 inside, 1 outside, 2 end), the
// count and the image handles; drawn in the display order, visible at start.
int16_t addStencilMask(Application& a, int16_t type, const std::string& name, int16_t width, int16_t height,
                       int32_t mode, const std::vector<int16_t>& images);

// The own routine numbers used by name, from 0 (events code actions and
// expressions as 80 + n, conditions as -81 - n).
//
// The array ("QxArray"): indexes count from the array's base (0, or 1 for a
// one-based array); X, Y and Z are its three dimensions.
namespace qxarray {
// Conditions.
inline constexpr int indexXAtEnd = 0;
// Actions.
inline constexpr int setIndexX = 0;  // index
inline constexpr int setIndexY = 1;  // index
inline constexpr int setIndexZ = 2;  // index
inline constexpr int nextIndexX = 3;
inline constexpr int writeValue = 6;  // value, at the current indexes
inline constexpr int clearArray = 8;
inline constexpr int loadArray = 9;        // file name
inline constexpr int saveArray = 11;       // file name
inline constexpr int writeValueX = 13;     // value, X
inline constexpr int writeValueXY = 14;    // value, X, Y
inline constexpr int writeValueXYZ = 15;   // value, X, Y, Z
inline constexpr int writeStringX = 16;    // text, X
inline constexpr int writeStringXY = 17;   // text, X, Y
inline constexpr int writeStringXYZ = 18;  // text, X, Y, Z
// Expressions.
inline constexpr int indexX = 0;
inline constexpr int indexZ = 2;
inline constexpr int readValue = 3;  // at the current indexes
inline constexpr int readString = 4;
inline constexpr int readValueX = 5;      // X
inline constexpr int readValueXY = 6;     // X, Y
inline constexpr int readValueXYZ = 7;    // X, Y, Z
inline constexpr int readStringXYZ = 10;  // X, Y, Z
inline constexpr int dimensionX = 11;
inline constexpr int dimensionY = 12;
}  // namespace qxarray

// The INI object ("qxini"): values are read and written in its current
// group and item unless the routine names them.
namespace inifile {
// Actions.
inline constexpr int setCurrentGroup = 0;        // name
inline constexpr int setCurrentItem = 1;         // name
inline constexpr int setValue = 2;               // value
inline constexpr int savePosition = 3;           // object
inline constexpr int loadPosition = 4;           // object
inline constexpr int setString = 5;              // text
inline constexpr int setCurrentFile = 6;         // file name
inline constexpr int setValueOfItem = 7;         // item, value
inline constexpr int setValueOfGroupItem = 8;    // group, item, value
inline constexpr int setStringOfItem = 9;        // item, text
inline constexpr int setStringOfGroupItem = 10;  // group, item, text
inline constexpr int deleteItem = 11;            // item
inline constexpr int deleteGroupItem = 12;       // group, item
inline constexpr int deleteGroup = 13;           // group
// Expressions.
inline constexpr int value = 0;
inline constexpr int string = 1;
inline constexpr int valueOfItem = 2;        // item
inline constexpr int valueOfGroupItem = 3;   // group, item
inline constexpr int stringOfItem = 4;       // item
inline constexpr int stringOfGroupItem = 5;  // group, item
}  // namespace inifile

// Window control ("qxwctrl"): fixed answers and the application's sizes.
namespace wctrl {
// Conditions.
inline constexpr int alwaysFalse = 0;  // as 5
inline constexpr int alwaysTrue = 1;   // as 2 to 4
// Actions.
inline constexpr int setBorderColour = 23;  // colour
// Expressions.
inline constexpr int windowWidth = 2;
inline constexpr int windowHeight = 3;
inline constexpr int screenWidth = 4;  // in pixels, across as the screen is held
inline constexpr int screenHeight = 5;
inline constexpr int thirtyTwo = 6;  // always 32
inline constexpr int borderColour = 10;
inline constexpr int windowWidthAlias = 13;  // the window width again, as 7
}  // namespace wctrl

// The stencil mask: its one action is taken whatever its number.
namespace stencil {
// Actions.
inline constexpr int setImage = 0;  // image number from 0
// Expressions.
inline constexpr int currentImage = 0;
inline constexpr int imageCount = 1;
}  // namespace stencil

// The extension's own action, condition or expression number n (from 0). A
// polled condition is asked every loop; the others only when raised.
Event extensionAction(int16_t type, int16_t oi, int n, std::vector<Param> params = {});
Event extensionCondition(int16_t type, int16_t oi, int n, std::vector<Param> params = {}, bool polled = true);
std::vector<Token> extensionCall(int16_t type, int16_t oi, int n, std::vector<std::vector<Token>> args = {});

}  // namespace dwzw
