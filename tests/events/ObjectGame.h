#pragma once
// A one-frame game written by the data-file writer and played in the test's
// process, whose events are called one by one on the running frame: the
// groups are never true by themselves, so their actions and expressions run
// only when a test calls them.
#include <memory>
#include <utility>
#include <vector>

#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "events/CRoutines.h"
#include "events/CValue.h"
#include "events/ExpressionTokens.h"
#include "runtime/CRun.h"
#include "runtime/PlayFixture.h"

struct ObjectGame {
    std::unique_ptr<PlayedApp> played;
    dwzw::EventLayout layout;

    // Each inner list holds the actions of one group, in order.
    ObjectGame(dwzw::Application a, dwzw::Frame frame, const std::vector<std::vector<dwzw::Event>>& groups,
               const std::vector<dwzw::Group>& live = {}) {
        dwzw::EventProgram p;
        p.nConditions.fill(40);
        for (const auto& actions : groups)
            p.groups.push_back({.conditions = {dwzw::condition(dwzw::cnd::never)}, .actions = actions});
        for (const auto& g : live) p.groups.push_back(g);
        frame.events = dwzw::eventChunk(p, a.unicode);
        layout = dwzw::eventLayout(p, a.unicode);
        a.frames = {frame};
        played = std::make_unique<PlayedApp>(a);
        played->tick();
    }

    CRun* run() const { return played->app.run.get(); }
    CEventProgram* ev() const { return run()->rhEvtProg; }
    CObject* obj(int n) const { return run()->objectAt(n); }
    // Action a of group g, outside any event: the action's objects are all
    // the objects of its object info.
    tagEVT* event(size_t g, size_t a) const { return ev()->eventAt(layout.events[g][a + 1]); }
    void act(size_t g, size_t a = 0) const {
        CEventProgram* e = ev();
        e->rh2EventCount++;
        e->rh2ActionCount++;
        e->rh2ActionLoopCount = 0;
        e->rh2ActionOn = true;
        callAction(event(g, a), run());
        e->rh2ActionOn = false;
    }
    // Parameter n of action a of group g, evaluated as an expression.
    CValue value(size_t g, size_t a = 0, int n = 0) const {
        ev()->rh2EventCount++;
        return run()->get_EventExpressionAnyNoCopy(evtParam(event(g, a), n));
    }
};

// An absolute position whose direction is chosen from a mask.
inline dwzw::Param positionWithMask(int16_t x, int16_t y, int32_t mask, int16_t kind = 9) {
    dwzw::Param p = dwzw::positionParam(-1, 0, x, y, kind);
    for (int i = 0; i < 4; i++) p.data[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(mask >> (8 * i));
    return p;
}
