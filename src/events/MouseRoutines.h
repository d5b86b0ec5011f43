#pragma once
// The conditions and expressions of the mouse (object type -6): the emulated
// mouse of touch routing, its button, clicks and the objects under it. A
// condition whose parameters are missing answers false.
struct tagEVT;
class CRun;
class CObject;

// Triggered forms get the raised click in rhCurParam; polled forms read the
// click of the current loop.
bool cndMouse_Click(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);  // -5
bool cndMouse_Click(tagEVT* evt, CRun* rhPtr);
bool cndMouse_ClickInZone(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);  // -6
bool cndMouse_ClickInZone(tagEVT* evt, CRun* rhPtr);
bool cndMouse_ClickOnObject(tagEVT* evt, CRun* rhPtr, CObject* hoPtr);  // -7
bool cndMouse_ClickOnObject(tagEVT* evt, CRun* rhPtr);
bool cndMouse_NotFlag(tagEVT* evt, CRun* rhPtr);     // -1, -2
bool cndMouse_InZone(tagEVT* evt, CRun* rhPtr);      // -3
bool cndMouse_OnObject(tagEVT* evt, CRun* rhPtr);    // -4
bool cndMouse_ButtonDown(tagEVT* evt, CRun* rhPtr);  // -8

// The mouse in the frame.
void expMouse_X(CRun* rhPtr);
void expMouse_Y(CRun* rhPtr);
