#pragma once
// The edit box ("qxedit") in written games: the extension's entry, an object
// info of its kind with its private data, and its conditions, actions and
// expressions by their own numbers (from 0):
//   int16_t type = dwzw::addEditBoxExtension(app);
//   int16_t box = dwzw::addEditBoxObject(app, type, {.width = 100, .height = 24});
//   group.actions.push_back(dwzw::editBoxAction(type, box, 16));  // take the keyboard
//   dwzw::setGlobalString(0, dwzw::editBoxExpression(type, box, 0));
#include <cstdint>
#include <string>
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"

namespace dwzw {

struct EditBoxDef {
    std::string name = "Edit";
    int16_t width = 100;
    int16_t height = 24;
    int32_t fontHeight = 12;
    int32_t fontWeight = 400;
    std::string faceName = "Arial";
    uint32_t textColor = 0;         // red in bits 0-7
    uint32_t backColor = 0xFFFFFF;  // red in bits 0-7
    int32_t flags = 0;
};

// The private data in the application's string mode.
std::vector<uint8_t> editBoxData(const EditBoxDef& d, bool unicode);
// Adds the "qxedit.mfx" entry to the extension list; answers the object kind.
int16_t addEditBoxExtension(Application& a);
// An object info of that kind, drawn as a sprite, visible at start unless
// its flags hide it; answers its handle.
int16_t addEditBoxObject(Application& a, int16_t type, const EditBoxDef& d);

Event editBoxAction(int16_t type, int16_t oi, int n, std::vector<Param> params = {});
// Conditions are polled: asked every loop.
Event editBoxCondition(int16_t type, int16_t oi, int n);
std::vector<Token> editBoxExpression(int16_t type, int16_t oi, int n);
// A file-name parameter (8-bit, zero-ended).
Param editBoxFileName(const std::string& name);

}  // namespace dwzw
