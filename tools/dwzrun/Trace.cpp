/*
 * Builds a JSON snapshot of the application by reading its state: first what the application
 * itself keeps, then the running frame's objects in the order the run visits them. The frame part
 * is read only when a run and a frame exist and the frame's `rhOK` is set; otherwise `objects` is
 * an empty array and `pause` and `window` are left out. A sub-application's snapshot nests in its
 * object through a recursive call. Keys of an object's optional parts appear only when it has the
 * part, so a reader must test for them.
 */
#include "Trace.h"

#include <vector>

#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "events/CValue.h"
#include "runtime/CCounter.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CPXE.h"
#include "runtime/CPlayerDisplay.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

namespace {
// The type carries over to JSON: an int 3 is written 3, a double 3 is written 3.0, and whatever is
// neither goes out as a string.
nlohmann::json valueJson(const CValue& v) {
    switch (v.getType()) {
        case CValue::TYPE_INT:
            return v.getInt();
        case CValue::TYPE_DOUBLE:
            return v.getDouble();
        default:
            return toUtf8(v.getString());
    }
}
}  // namespace

nlohmann::json traceLine(int tick, CRunApp& app) {
    nlohmann::json line;
    line["tick"] = tick;
    line["state"] = app.appRunningState;
    line["frame"] = app.currentFrame;
    line["quit"] = app.lastQuitCode;
    nlohmann::json globals = nlohmann::json::array();
    // A null list gives an empty array, and a null entry is written as 0 so that the values after
    // it keep their positions.
    if (auto* values = app.getGlobalValues())
        for (const auto& v : *values) globals.push_back(v ? valueJson(*v) : nlohmann::json(0));
    line["globals"] = globals;
    nlohmann::json strings = nlohmann::json::array();
    // The JSON library takes strings as UTF-8 and throws on a bad sequence when dumped, hence
    // toUtf8 for each text.
    if (auto* texts = app.getGlobalStrings())
        for (const auto& t : *texts) strings.push_back(toUtf8(t));
    line["globalStrings"] = strings;
    // Each player's score and lives, kept by the application.
    line["players"] = {{"scores", app.getScores()}, {"lives", app.getLives()}};
    // The emulated mouse: its position in the application and its button.
    line["mouse"] = {{"x", app.mouseX}, {"y", app.mouseY}, {"down", app.bMouseDown}};
    nlohmann::json objects = nlohmann::json::array();
    CRun* rh = app.run.get();
    if (rh != nullptr && app.frame != nullptr && app.frame->rhOK) {
        rh->forEachObject([&](CObject* o) {
            nlohmann::json j;
            j["number"] = o->hoNumber;
            j["oi"] = o->hoOi;
            // The name goes through two pointers, and either being null gives an empty name.
            j["name"] = o->hoOiList && o->hoOiList->oilName ? toUtf8(*o->hoOiList->oilName) : std::string();
            j["type"] = o->hoType;
            j["x"] = int32_t{o->hoX};
            j["y"] = int32_t{o->hoY};
            j["layer"] = int32_t{o->hoLayer};
            if (o->roa) {
                j["anim"] = o->roa->raAnimOn;
                j["frame"] = o->roa->raAnimFrame;
            }
            if (o->roc) j["dir"] = o->roc->rcDir;
            // What the object meets where it stands, when its events ask:
            // the background (plane 1) and the objects of its collision list.
            if (o->roc && (o->hoLimitFlags & 0x200))
                j["background"] = rh->colMask_TestObject_IXY(o, o->roc->rcImage, o->roc->rcAngle, o->roc->rcScaleX,
                                                             o->roc->rcScaleY, o->hoX, o->hoY, 0, 1) != 0;
            if (o->roc && (o->hoLimitFlags & 0x80) && o->hoOiList) {
                // The test fills `met` with pointers, of which the trace keeps just the object
                // numbers; the array is present but empty when nothing is met.
                std::vector<CObject*> met;
                rh->objectAllCol_IXY(o, o->roc->rcImage, o->roc->rcAngle, o->roc->rcScaleX, o->roc->rcScaleY, o->hoX,
                                     o->hoY, &o->hoOiList->oilColList, met);
                nlohmann::json numbers = nlohmann::json::array();
                for (CObject* p : met) numbers.push_back(p->hoNumber);
                j["collisions"] = numbers;
            }
            if (o->rov) {
                nlohmann::json values = nlohmann::json::array();
                for (const auto& v : o->rov->rvValues) values.push_back(valueJson(v));
                j["values"] = values;
                nlohmann::json strings = nlohmann::json::array();
                for (const auto& str : o->rov->rvStrings) strings.push_back(toUtf8(str));
                j["strings"] = strings;
                j["flags"] = o->rov->rvValueFlags;
            }
            // The number a counter, score or lives object holds.
            if (o->hoType == OBJ_COUNTER) j["value"] = valueJson(static_cast<CCounter*>(o)->rsValue);
            // hoType alone decides the cast here and for the sub-application below: a type number
            // must go with its class.
            if (o->hoType == OBJ_SCORE || o->hoType == OBJ_LIVES)
                j["value"] = valueJson(static_cast<CPlayerDisplay*>(o)->rsValue);
            // A sub-application: whether it shows, and its child's own line.
            if (o->hoType == OBJ_SUBAPP) {
                auto* sub = static_cast<CPXE*>(o);
                j["visible"] = sub->bVisible;
                // The child gets the same tick, and its line is built the same way as the outer
                // one; the recursion ends where there is no child.
                if (sub->subApp) j["subApp"] = traceLine(tick, *sub->subApp);
            }
            objects.push_back(j);
        });
    }
    line["objects"] = objects;
    // The frame's pause count: 0 while it runs.
    if (rh != nullptr && app.frame != nullptr && app.frame->rhOK) line["pause"] = rh->rh2PauseCompteur;
    // Where the window shows the frame.
    if (rh != nullptr && app.frame != nullptr && app.frame->rhOK)
        line["window"] = {{"x", rh->rhWindowX}, {"y", rh->rhWindowY}};
    return line;
}
