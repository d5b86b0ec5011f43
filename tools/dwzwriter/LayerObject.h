#pragma once
// The layer object ("Layer") in written games: the extension's entry, an
// object info of its kind, and its conditions, actions and expressions by
// their own numbers (from 0), written with the event codes the player
// expects (actions and expressions 80 + n, conditions -81 - n):
//   int16_t type = dwzw::addLayerExtension(app);
//   int16_t lyr = dwzw::addLayerObject(app, type);
//   group.actions.push_back(dwzw::layerAction(type, lyr, dwzw::layer::sortByXDown));
//   dwzw::setGlobalValue(1, dwzw::layerExpression(type, lyr, dwzw::layer::levelCount, {}));
#include <cstdint>
#include <string>
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"

namespace dwzw {

// The object's own routine numbers used by name. Objects are named by their
// fixed values (0: the one the object stored), or by object parameters in
// the "Objects" forms; layers by their number from 1, or by name.
namespace layer {
// Conditions.
inline constexpr int atBack = 0;          // fixed value
inline constexpr int atFront = 1;         // fixed value
inline constexpr int above = 2;           // fixed values: the one tested, the other
inline constexpr int below = 3;           // fixed values: the one tested, the other
inline constexpr int between = 4;         // fixed values: the one tested, one, the other
inline constexpr int atBackObjects = 5;   // objects
inline constexpr int atFrontObjects = 6;  // objects
inline constexpr int aboveObjects = 7;    // objects: those tested, the others
inline constexpr int belowObjects = 8;    // objects: those tested, the others
inline constexpr int betweenObjects = 9;  // objects: those tested, one, the other
inline constexpr int layerVisible = 10;   // layer number
inline constexpr int layerVisibleByName = 11;
// Actions. Sorts "up" put the greatest key at the back, "down" in front.
inline constexpr int backOne = 0;          // fixed value
inline constexpr int setObject = 3;        // object: the fixed value stored
inline constexpr int moveToPosition = 11;  // fixed value, position from 1
inline constexpr int sortByXUp = 12;
inline constexpr int sortByYUp = 13;
inline constexpr int sortByXDown = 14;
inline constexpr int sortByYDown = 15;
inline constexpr int bringToFrontObject = 19;  // object
inline constexpr int moveAboveObject = 23;     // objects: the one moved, the other
inline constexpr int sortByValueUp = 26;       // alterable value, default
inline constexpr int sortByValueDown = 27;     // alterable value, default
inline constexpr int setLayerX = 28;           // layer number, X
inline constexpr int setLayerY = 29;           // layer number, Y
inline constexpr int showLayer = 31;           // layer number
inline constexpr int hideLayer = 32;           // layer number
inline constexpr int setLayerXYByName = 35;    // name, X, Y
inline constexpr int setCurrentLayer = 38;     // layer number
inline constexpr int setCurrentLayerByName = 39;
inline constexpr int setLayerXCoefficient = 40;        // layer number, coefficient
inline constexpr int setLayerYCoefficientByName = 43;  // name, coefficient
// Expressions.
inline constexpr int fixedValueByName = 0;  // object name
inline constexpr int frontFixedValue = 1;
inline constexpr int levelCount = 5;
inline constexpr int level = 6;              // fixed value: its position in its layer, from 1
inline constexpr int fixedValueAtLevel = 7;  // position from 1
inline constexpr int layerX = 8;             // layer number
inline constexpr int layerY = 9;             // layer number
inline constexpr int layerYByName = 11;
inline constexpr int layerCount = 12;
inline constexpr int layerName = 13;    // layer number
inline constexpr int layerNumber = 14;  // name
inline constexpr int currentLayer = 15;
inline constexpr int layerXCoefficient = 16;        // layer number
inline constexpr int layerYCoefficientByName = 19;  // name
inline constexpr int zeroOfArgument = 20;           // any argument: gives 0
}  // namespace layer

// Adds the "Layer.mfx" entry to the extension list; answers the object kind
// of its objects (32 + its handle).
int16_t addLayerExtension(Application& a);
// An object info of that kind with no display; answers its handle.
int16_t addLayerObject(Application& a, int16_t type, const std::string& name = "Layer");

Event layerAction(int16_t type, int16_t oi, int n, std::vector<Param> params = {});
Event layerCondition(int16_t type, int16_t oi, int n, std::vector<Param> params = {});
// The expression's tokens: its function token, then the arguments (each a
// list of tokens) separated by commas and closed when there are any.
std::vector<Token> layerExpression(int16_t type, int16_t oi, int n, const std::vector<std::vector<Token>>& args);

}  // namespace dwzw
