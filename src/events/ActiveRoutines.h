#pragma once
// The active object's own actions and expressions: pasting its image into
// the backdrop, its place in its layer's display order, replacing a colour in
// every image of its animations, its scales and angle, and a pixel of its
// current image. An object without the part a routine needs (common record,
// animations, sprite) or whose image is missing from the bank is left as it
// is, and the expressions answer 0 for it.
#include <cstdint>

struct RoutineTables;
struct tagEVT;
class CRun;
class CObject;

void act_PasteIntoBackground(tagEVT* evt, CRun* rhPtr);
void act_BringToFront(tagEVT* evt, CRun* rhPtr);
void act_BringToBack(tagEVT* evt, CRun* rhPtr);
void act_AddBackdrop(tagEVT* evt, CRun* rhPtr);
void act_ReplaceColor(tagEVT* evt, CRun* rhPtr);
void act_SetScale(tagEVT* evt, CRun* rhPtr);
void act_SetXScale(tagEVT* evt, CRun* rhPtr);
void act_SetYScale(tagEVT* evt, CRun* rhPtr);
void act_SetAngle(tagEVT* evt, CRun* rhPtr);
void exp_GetPixelColor(CRun* rhPtr);
void exp_GetXScale(CRun* rhPtr);
void exp_GetYScale(CRun* rhPtr);
void exp_GetAngle(CRun* rhPtr);

// Replaces one colour by another (0xRRGGBB) in every image of the object's
// animations, each image once. Repeating the replacement an image had last
// adds no record: it would change nothing.
void act_ReplaceColorInImages(CRun* rhPtr, CObject* object, int32_t oldColor, int32_t newColor);

// Puts the routines into the active object's own tables.
void setActiveRoutines(RoutineTables& tables);
