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
// Counting, zones and picking, over the actives (type 2) or, for the second
// routine of each pair, over the objects of every type (-13 to -18). None of
// them applies the NOT flag.
bool cndCreate_NoActiveInZone(tagEVT* evt, CRun* rhPtr);        // -1
bool cndCreate_NoObjectInZone(tagEVT* evt, CRun* rhPtr);        // -13
bool cndCreate_CompareActivesInZone(tagEVT* evt, CRun* rhPtr);  // -2
bool cndCreate_CompareObjectsInZone(tagEVT* evt, CRun* rhPtr);  // -14
bool cndCreate_CompareActiveCount(tagEVT* evt, CRun* rhPtr);    // -3
bool cndCreate_PickActiveInZone(tagEVT* evt, CRun* rhPtr);      // -4
bool cndCreate_PickObjectInZone(tagEVT* evt, CRun* rhPtr);      // -16
bool cndCreate_PickActive(tagEVT* evt, CRun* rhPtr);            // -5
bool cndCreate_PickObject(tagEVT* evt, CRun* rhPtr);            // -17
bool cndCreate_SelectActivesInZone(tagEVT* evt, CRun* rhPtr);   // -6
bool cndCreate_SelectObjectsInZone(tagEVT* evt, CRun* rhPtr);   // -18
// -7, -19: picks the object of a fixed value (creation id, slot number).
bool cndCreate_PickFromFixed(tagEVT* evt, CRun* rhPtr);
// 0: the number of objects of the frame.
void expCreate_ObjectCount(CRun* rhPtr);
