#pragma once
// The layer object ("Layer") in written games: the extension's entry, an
// object info of its kind, and its conditions, actions and expressions by
// their own numbers (from 0), written with the event codes the player
// expects (actions and expressions 80 + n, conditions -81 - n):
//   int16_t type = dwzw::addLayerExtension(app);
//   int16_t lyr = dwzw::addLayerObject(app, type);
//   group.actions.push_back(dwzw::layerAction(type, lyr, 14));  // sort by X
//   dwzw::setGlobalValue(1, dwzw::layerExpression(type, lyr, 5, {}));
#include <cstdint>
#include <string>
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"

namespace dwzw {

// The object's own routine numbers used by name.
namespace layer {
// Conditions.
inline constexpr int betweenObjects = 9;  // objects: those tested, one, the other
// Actions.
inline constexpr int setLayerX = 28;  // layer number from 1, X
// Expressions.
inline constexpr int layerX = 8;  // layer number from 1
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
