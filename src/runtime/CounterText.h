#pragma once
// The numbers of counters, scores and lives as text, and their text display.
// The formatting follows the number-display flags of the definitions; the
// text display draws nothing and measures 0 until text surfaces exist.
#include <cstdint>
#include <string>

class CObject;
class CRenderer;

std::u16string counterIntToString(int32_t value, int32_t flags);
std::u16string counterDoubleToString(double value, int32_t flags);
// The height of the text laid out in the object's box (0: nothing to show).
int counterMeasureText(CObject* object, const std::u16string& text, int fontHandle);
void counterDrawText(CObject* object, CRenderer* renderer, const std::u16string& text, int32_t color, int fontHandle,
                     int x, int y, int width, int height);
