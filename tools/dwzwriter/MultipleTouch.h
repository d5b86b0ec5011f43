#pragma once
// The multiple-touch extension object: its definition data and an object
// info of its kind, for games that use touches beyond the mouse.
//   int16_t type = 32 + app.addExtension({.name = "MultipleTouch.mfx"});
//   int16_t mt = addMultipleTouch(app, {.width = 320, .height = 240, .flags = 1}, type);
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Events.h"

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
inline constexpr int newTouch = 0;  // touch number (negative: any)
inline constexpr int endTouchAny = 3;
inline constexpr int touchActive = 5;          // touch number
inline constexpr int newTouchOnObject = 6;     // object
inline constexpr int touchActiveOnObject = 7;  // touch number, object
inline constexpr int newPinch = 8;
inline constexpr int newGesture = 10;
// Actions.
inline constexpr int setOriginX = 0;      // touch number, x
inline constexpr int recognize = 2;       // int, not used
inline constexpr int setRecognition = 3;  // on or off, depth
// Expressions.
inline constexpr int touchCount = 0;
inline constexpr int touchX = 2;          // touch number
inline constexpr int touchY = 3;          // touch number
inline constexpr int originX = 6;         // touch number
inline constexpr int deltaX = 8;          // touch number
inline constexpr int deltaY = 9;          // touch number
inline constexpr int touchAngle = 10;     // touch number
inline constexpr int touchDistance = 11;  // touch number
inline constexpr int pinchDistance = 12;
inline constexpr int pinchAngle = 13;
inline constexpr int pinchPercentage = 14;
inline constexpr int gestureName = 15;
inline constexpr int gesturePercent = 16;
}  // namespace mtouch

// The definition's extension data, its text in the file's string mode.
std::vector<uint8_t> multipleTouchData(const MultipleTouch& m, bool unicode);
// Adds an object info of the type (32 + the extension's handle in the
// list), with its extension data; answers its handle.
int16_t addMultipleTouch(Application& a, const MultipleTouch& m, int16_t type);

// Its conditions, actions and expressions by their own numbers, coded as
// the events code them, for an object of that type and object info.
inline Event multipleTouchCondition(int16_t type, int16_t oi, int n, std::vector<Param> params = {}) {
    return condition(type, static_cast<int16_t>(-81 - n), oi, std::move(params));
}
inline Event multipleTouchAction(int16_t type, int16_t oi, int n, std::vector<Param> params = {}) {
    return action(type, static_cast<int16_t>(80 + n), oi, std::move(params));
}
inline Token multipleTouchExpression(int16_t type, int16_t oi, int n) {
    return object(type, static_cast<int16_t>(80 + n), oi);
}

}  // namespace dwzw
