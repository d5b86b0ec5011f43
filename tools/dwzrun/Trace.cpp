#include "Trace.h"

#include "application/CRunApp.h"
#include "application/CRunFrame.h"
#include "events/CValue.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRAni.h"
#include "runtime/CRCom.h"
#include "runtime/CRVal.h"
#include "runtime/CRun.h"
#include "services/Strings.h"

namespace {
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
    if (auto* values = app.getGlobalValues())
        for (const auto& v : *values) globals.push_back(v ? valueJson(*v) : nlohmann::json(0));
    line["globals"] = globals;
    // The emulated mouse: its position in the application and its button.
    line["mouse"] = {{"x", app.mouseX}, {"y", app.mouseY}, {"down", app.bMouseDown}};
    nlohmann::json objects = nlohmann::json::array();
    CRun* rh = app.run.get();
    if (rh != nullptr && app.frame != nullptr && app.frame->rhOK) {
        rh->forEachObject([&](CObject* o) {
            nlohmann::json j;
            j["number"] = o->hoNumber;
            j["oi"] = o->hoOi;
            j["name"] = o->hoOiList && o->hoOiList->oilName ? toUtf8(*o->hoOiList->oilName) : std::string();
            j["type"] = o->hoType;
            j["x"] = o->hoX;
            j["y"] = o->hoY;
            j["layer"] = o->hoLayer;
            if (o->roa) {
                j["anim"] = o->roa->raAnimOn;
                j["frame"] = o->roa->raAnimFrame;
            }
            if (o->roc) j["dir"] = o->roc->rcDir;
            if (o->rov) {
                nlohmann::json values = nlohmann::json::array();
                for (const auto& v : o->rov->rvValues) values.push_back(valueJson(v));
                j["values"] = values;
            }
            objects.push_back(j);
        });
    }
    line["objects"] = objects;
    // Where the window shows the frame.
    if (rh != nullptr && app.frame != nullptr && app.frame->rhOK)
        line["window"] = {{"x", rh->rhWindowX}, {"y", rh->rhWindowY}};
    return line;
}
