#pragma once
// The font and text colour of an object, dispatched on its kind: texts,
// scores, lives and counters keep their own; every other kind answers the
// default font ("Arial", 8, weight 400) and colour 0, and ignores changes.
// Extension objects have no font interface to ask and count as the others.
#include <cstdint>
#include <memory>

class CObject;
class CFontInfo;
struct CRect;

// A new description copied from the object's font. A null object reads the
// defaults.
std::unique_ptr<CFontInfo> getObjectFont(CObject* object);
// An all-zero rectangle keeps the object's size; otherwise its right and
// bottom are the new width and height.
void setObjectFont(CObject* object, const CFontInfo& font, const CRect& rect);
int32_t getObjectTextColor(CObject* object);
void setObjectTextColor(CObject* object, int32_t color);
