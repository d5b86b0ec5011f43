#pragma once
// The common routines on the font and text colour of the objects that draw
// text, an object's place in its layer's display order and its layer. An
// object without font answers the default font ("Arial", 8, weight 400) and
// ignores font changes; an object without sprite keeps its order.
struct RoutineTables;
struct tagEVT;
class CRun;
class CObject;

bool cnd_FontBold(tagEVT* evt, CRun* rhPtr);
bool cnd_FontItalic(tagEVT* evt, CRun* rhPtr);
bool cnd_FontUnderline(tagEVT* evt, CRun* rhPtr);
bool cnd_FontStrikeOut(tagEVT* evt, CRun* rhPtr);
void act_SetFontName(tagEVT* evt, CRun* rhPtr);
void act_SetFontSize(tagEVT* evt, CRun* rhPtr);
void act_SetBold(tagEVT* evt, CRun* rhPtr);
void act_SetItalic(tagEVT* evt, CRun* rhPtr);
void act_SetUnderline(tagEVT* evt, CRun* rhPtr);
void act_SetStrikeOut(tagEVT* evt, CRun* rhPtr);
void act_SetTextColor(tagEVT* evt, CRun* rhPtr);
void act_SpriteFront(tagEVT* evt, CRun* rhPtr);
void act_SpriteBack(tagEVT* evt, CRun* rhPtr);
void act_MoveBefore(tagEVT* evt, CRun* rhPtr);
void act_MoveAfter(tagEVT* evt, CRun* rhPtr);
void act_MoveToLayer(tagEVT* evt, CRun* rhPtr);
void exp_GetFontName(CRun* rhPtr);
void exp_GetFontSize(CRun* rhPtr);
void exp_GetFontColor(CRun* rhPtr);
void exp_GetLayer(CRun* rhPtr);

// Puts the routines into their slots of the common tables.
void setFontLayerRoutines(RoutineTables& tables);
