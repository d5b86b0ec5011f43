#pragma once
// The edit box ("qxedit") in written games: the extension's entry, an object
// info of its kind with its private data, and its conditions, actions and
// expressions by their own numbers (from 0):
//   int16_t type = dwzw::addEditBoxExtension(app);
//   int16_t box = dwzw::addEditBoxObject(app, type, {.width = 100, .height = 24});
//   group.actions.push_back(dwzw::editBoxAction(type, box, dwzw::editbox::activate));
//   dwzw::setGlobalString(1, dwzw::editBoxExpression(type, box, dwzw::editbox::text));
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

// The object's own routine numbers used by name, from 0 (events code actions
// and expressions as 80 + n, conditions as -81 - n).
namespace editbox {
// Conditions.
inline constexpr int visible = 0;
inline constexpr int enabled = 1;
inline constexpr int modified = 3;
inline constexpr int editing = 4;  // a text view that has the keyboard
inline constexpr int textIsNumber = 5;
// Actions.
inline constexpr int loadText = 0;  // file name
inline constexpr int saveText = 2;  // file name
inline constexpr int setText = 4;   // text
inline constexpr int clearText = 9;
inline constexpr int activate = 16;  // takes the keyboard
inline constexpr int enable = 17;
inline constexpr int disable = 18;
inline constexpr int clearModified = 22;
inline constexpr int setPosition = 24;  // position
inline constexpr int setX = 25;
inline constexpr int setY = 26;
inline constexpr int setSize = 27;  // width, height
inline constexpr int setWidth = 28;
inline constexpr int setHeight = 29;
inline constexpr int setTextColour = 34;        // colour
inline constexpr int setBackgroundColour = 35;  // colour
// Expressions.
inline constexpr int text = 0;
inline constexpr int xPosition = 2;
inline constexpr int width = 4;
inline constexpr int height = 5;
inline constexpr int textAsNumber = 6;
inline constexpr int textColour = 9;
inline constexpr int backgroundColour = 10;
}  // namespace editbox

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
// A file-name parameter in the application's string mode (the player reads
// it so), zero-ended.
Param editBoxFileName(const std::string& name, bool unicode);

}  // namespace dwzw
