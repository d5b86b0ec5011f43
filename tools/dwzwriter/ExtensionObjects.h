#pragma once
// Objects of the built-in extensions and their events, for games written by
// tests: the INI object, window control and the stencil mask. An extension
// is listed once (addExtension); its objects have the type 32 + its handle.
//
//   int16_t type = dwzw::extensionType(a.addExtension({.name = "qxini.mfx"}));
//   int16_t ini = dwzw::addIniObject(a, type, "Settings", "game.ini");
//   g.actions.push_back(dwzw::extensionAction(type, ini, 5, {dwzw::expression({dwzw::str("hi")})}));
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

// The extension's own action, condition or expression number n (from 0). A
// polled condition is asked every loop; the others only when raised.
Event extensionAction(int16_t type, int16_t oi, int n, std::vector<Param> params = {});
Event extensionCondition(int16_t type, int16_t oi, int n, std::vector<Param> params = {}, bool polled = true);
std::vector<Token> extensionCall(int16_t type, int16_t oi, int n, std::vector<std::vector<Token>> args = {});

}  // namespace dwzw
