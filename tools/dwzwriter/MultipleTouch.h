#pragma once
// The multiple-touch extension object: its definition data and an object
// info of its kind, for games that use touches beyond the mouse.
//   int16_t type = 32 + app.addExtension({.name = "MultipleTouch.mfx"});
//   int16_t mt = addMultipleTouch(app, {.width = 320, .height = 240, .flags = 1}, type);
#include <cstdint>
#include <string>
#include <vector>

#include "dwzwriter/DwzWriter.h"

namespace dwzw {

struct MultipleTouch {
    std::string name = "Multiple Touch";
    int16_t width = 0, height = 0;  // the rectangle in which strokes are captured
    int32_t flags = 0;              // bit 0: gesture recognition on
    int16_t depth = 1;              // strokes kept
    std::string templates;          // gesture templates, lines "[name]" then "stroke=(x,y)(x,y)..."
};

// The object's own routine numbers, from 0 (events code actions and
// expressions as 80 + n, conditions as -81 - n).
namespace mtouch {
// Conditions.
inline constexpr int newTouchOnObject = 6;  // object
// Actions.
inline constexpr int recognize = 2;       // int, not used
inline constexpr int setRecognition = 3;  // on or off, depth
// Expressions.
inline constexpr int touchX = 2;  // touch number
inline constexpr int touchY = 3;  // touch number
}  // namespace mtouch

// The definition's extension data, its text in the file's string mode.
std::vector<uint8_t> multipleTouchData(const MultipleTouch& m, bool unicode);
// Adds an object info of the type (32 + the extension's handle in the
// list), with its extension data; answers its handle.
int16_t addMultipleTouch(Application& a, const MultipleTouch& m, int16_t type);

}  // namespace dwzw
