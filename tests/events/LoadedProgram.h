#pragma once
// An event program written from groups, then loaded, prepared and assembled
// with a run and the application's globals, for tests that call routines
// directly.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/Events.h"
#include "events/CEventProgram.h"
#include "events/CValue.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

struct LoadedProgram {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> file;
    CRunApp app;
    CRun run{&app};
    CEventProgram ev{&app};
    dwzw::EventLayout layout;

    // beforeLoad sets up the application as the data file would have.
    explicit LoadedProgram(std::vector<dwzw::Group> groups, const std::function<void(CRunApp&)>& beforeLoad = {}) {
        dwzw::EventProgram p;
        p.groups = std::move(groups);
        p.nConditions.fill(40);
        bytes = dwzw::eventChunk(p, false);
        layout = dwzw::eventLayout(p, false);
        file = CFile::initWithBytes(bytes.data(), bytes.size());
        app.file = file.get();
        app.initGlobal();
        if (beforeLoad) beforeLoad(app);
        EXPECT_TRUE(ev.load(bytes.size()));
        ev.setCRun(&run);
        run.rhEvtProg = &ev;
        run.evaTmp = std::make_unique<CValue>();
        ev.prepareProgram();
        ev.assemblePrograms();
    }
    tagEVG* group(size_t g) { return ev.groupAt(layout.groups[g]); }
    tagEVT* event(size_t g, size_t e) { return ev.eventAt(layout.events[g][e]); }
};
