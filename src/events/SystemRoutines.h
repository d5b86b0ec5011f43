#pragma once
// The conditions, actions and expression operands of the system object
// (object type -1) that are not about any frame object: values, global
// values and strings, restrictions, named blocks, random numbers, text and
// number conversions, and the clipboard.
#include <cstdint>

struct tagEVT;
struct tagEVG;
class CRun;
class CObject;

// ---- Conditions ----
bool cnd_Compare(tagEVT* evt, CRun* rhPtr);
bool cnd_Every(tagEVT* evt, CRun* rhPtr);
bool cnd_Repeat(tagEVT* evt, CRun* rhPtr);
bool cnd_Once(tagEVT* evt, CRun* rhPtr);
bool cnd_NotAlways(tagEVT* evt, CRun* rhPtr);
bool cnd_CompareGlobalValue(tagEVT* evt, CRun* rhPtr);
bool cnd_GroupActivated(tagEVT* evt, CRun* rhPtr);
bool cnd_CompareGlobalString(tagEVT* evt, CRun* rhPtr);
bool cnd_Clipboard(tagEVT* evt, CRun* rhPtr);
bool cnd_OnGroupActivation(tagEVT* evt, CRun* rhPtr);
bool cnd_Chance(tagEVT* evt, CRun* rhPtr);
bool cnd_Platform(tagEVT* evt, CRun* rhPtr);
// -28 to -39: a global value with an int or a double constant.
bool cnd_GlobalEqualInt(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalNotEqualInt(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalLowerInt(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalLowerThanInt(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalGreaterInt(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalGreaterThanInt(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalEqualDouble(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalNotEqualDouble(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalLowerDouble(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalLowerThanDouble(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalGreaterDouble(tagEVT* evt, CRun* rhPtr);
bool cnd_GlobalGreaterThanDouble(tagEVT* evt, CRun* rhPtr);

// ---- Actions ----
void act_SetGlobalValue(tagEVT* evt, CRun* rhPtr);
void act_SubGlobalValue(tagEVT* evt, CRun* rhPtr);
void act_AddGlobalValue(tagEVT* evt, CRun* rhPtr);
void act_ActivateGroup(tagEVT* evt, CRun* rhPtr);
void act_DeactivateGroup(tagEVT* evt, CRun* rhPtr);
void act_RandomSeed(tagEVT* evt, CRun* rhPtr);
void act_SetGlobalString(tagEVT* evt, CRun* rhPtr);
void act_SetClipboard(tagEVT* evt, CRun* rhPtr);
void act_ClearClipboard(tagEVT* evt, CRun* rhPtr);
void act_Return(tagEVT* evt, CRun* rhPtr);
// 27 to 38: fixed index (odd forms: a number expression) with a constant.
void act_SetGlobalInt(tagEVT* evt, CRun* rhPtr);
void act_SetGlobalIntNumExp(tagEVT* evt, CRun* rhPtr);
void act_SetGlobalDouble(tagEVT* evt, CRun* rhPtr);
void act_SetGlobalDoubleNumExp(tagEVT* evt, CRun* rhPtr);
void act_AddGlobalInt(tagEVT* evt, CRun* rhPtr);
void act_AddGlobalIntNumExp(tagEVT* evt, CRun* rhPtr);
void act_AddGlobalDouble(tagEVT* evt, CRun* rhPtr);
void act_AddGlobalDoubleNumExp(tagEVT* evt, CRun* rhPtr);
void act_SubGlobalInt(tagEVT* evt, CRun* rhPtr);
void act_SubGlobalIntNumExp(tagEVT* evt, CRun* rhPtr);
void act_SubGlobalDouble(tagEVT* evt, CRun* rhPtr);
void act_SubGlobalDoubleNumExp(tagEVT* evt, CRun* rhPtr);

// Block activation over nested blocks; evg is a block's opening group.
// Each walk hands back the group after the block.
void activateGroup(tagEVG* evg);
void deactivateGroup(tagEVG* evg);
tagEVG* grpActivate(tagEVG* evg);
tagEVG* grpDeactivate(tagEVG* evg);

// ---- Expressions ----
void exp_Random(CRun* rhPtr);
void exp_GlobalValue(CRun* rhPtr);
void exp_Str(CRun* rhPtr);
void exp_Val(CRun* rhPtr);
void exp_EmptyString(CRun* rhPtr);
void exp_Sin(CRun* rhPtr);
void exp_Cos(CRun* rhPtr);
void exp_Tan(CRun* rhPtr);
void exp_Sqr(CRun* rhPtr);
void exp_Log(CRun* rhPtr);
void exp_Ln(CRun* rhPtr);
void exp_Hex(CRun* rhPtr);
void exp_Bin(CRun* rhPtr);
void exp_Exp(CRun* rhPtr);
void exp_Left(CRun* rhPtr);
void exp_Right(CRun* rhPtr);
void exp_Mid(CRun* rhPtr);
void exp_Len(CRun* rhPtr);
void exp_GlobalValueNamed(CRun* rhPtr);
void exp_Int(CRun* rhPtr);
void exp_Abs(CRun* rhPtr);
void exp_Ceil(CRun* rhPtr);
void exp_Floor(CRun* rhPtr);
void exp_Acos(CRun* rhPtr);
void exp_Asin(CRun* rhPtr);
void exp_Atan(CRun* rhPtr);
void exp_Not(CRun* rhPtr);
void exp_Min(CRun* rhPtr);
void exp_Max(CRun* rhPtr);
void exp_GetRGB(CRun* rhPtr);
void exp_GetRed(CRun* rhPtr);
void exp_GetGreen(CRun* rhPtr);
void exp_GetBlue(CRun* rhPtr);
void exp_NewLine(CRun* rhPtr);
void exp_Round(CRun* rhPtr);
void exp_GlobalString(CRun* rhPtr);
void exp_GlobalStringNamed(CRun* rhPtr);
void exp_Lower(CRun* rhPtr);
void exp_Upper(CRun* rhPtr);
void exp_Find(CRun* rhPtr);
void exp_ReverseFind(CRun* rhPtr);
void exp_GetClipboard(CRun* rhPtr);
void exp_FloatToString(CRun* rhPtr);
void exp_Atan2(CRun* rhPtr);
void exp_Platform(CRun* rhPtr);
