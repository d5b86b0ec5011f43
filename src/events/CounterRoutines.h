#pragma once
// The counter's own routines (object type 7): compare its value, set, add,
// subtract, change its limits and colours, and read them back.
struct tagEVT;
class CRun;

// -81, both forms: keeps the counters whose value compares true.
bool cndCounter_Compare(tagEVT* evt, CRun* rhPtr);
// 80 to 86.
void actCounter_Set(tagEVT* evt, CRun* rhPtr);
void actCounter_Add(tagEVT* evt, CRun* rhPtr);
void actCounter_Sub(tagEVT* evt, CRun* rhPtr);
void actCounter_SetMin(tagEVT* evt, CRun* rhPtr);
void actCounter_SetMax(tagEVT* evt, CRun* rhPtr);
void actCounter_SetColor1(tagEVT* evt, CRun* rhPtr);
void actCounter_SetColor2(tagEVT* evt, CRun* rhPtr);
// 80 to 84; 0 without an object.
void expCounter_Value(CRun* rhPtr);
void expCounter_Min(CRun* rhPtr);
void expCounter_Max(CRun* rhPtr);
void expCounter_Color1(CRun* rhPtr);
void expCounter_Color2(CRun* rhPtr);
