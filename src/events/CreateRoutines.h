#pragma once
// The object-creation system object (type -5): creating objects and counting
// all objects at once.
struct tagEVT;
class CRun;

// 0: creates an object of the create parameter's object info at its
// position; the new object joins the event's selection. Nothing when the
// position has no parent object or the table is full.
void act_CreateObject(tagEVT* evt, CRun* rhPtr);
// 1: the same for the object info of that name (any letter case; backdrops
// are never found); an unknown name creates nothing.
void act_CreateObjectByName(tagEVT* evt, CRun* rhPtr);
// -15: the number of objects of the frame compares true with the expression.
bool cndCreate_CompareObjectCount(tagEVT* evt, CRun* rhPtr);
// 0: the number of objects of the frame.
void expCreate_ObjectCount(CRun* rhPtr);
