#pragma once
// The text display of counters, scores and lives: the number measured in the
// object's box and drawn through the object's text surface, right-aligned and
// vertically centred on one line.
#include <cstdint>
#include <string>

class CObject;
class CRenderer;
class CTextSurface;

// The bottom of the text laid out in the box at the object's position, as
// the text renderer answers it (0: nothing to show).
int counterMeasureText(const CObject* object, const std::u16string& text, int fontHandle, int boxCx, int boxCy);
// Draws at (x, y); the colour is a data-file colour.
void counterDrawText(const CObject* object, CTextSurface* surface, CRenderer* renderer, const std::u16string& text,
                     int32_t color, int fontHandle, int x, int y, int effect, int effectParam);
