#pragma once
// A small frame built by hand for tests of the event system: object infos
// and objects placed directly in the run header, with an event program that
// knows the run.
#include <memory>
#include <vector>

#include "application/CRunApp.h"
#include "events/CEventProgram.h"
#include "events/CQualToOiList.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRun.h"

// One object: hot spot at (x, y), a box of w x h whose top left is the hot
// spot.
struct Spot {
    int x = 0, y = 0, w = 10, h = 10;
};

struct HandBuiltFrame {
    CRunApp app;
    CRun run{&app};
    CEventProgram ev{&app};

    // Object info i holds the objects spots[i] (type types[i], else 2),
    // numbered in order.
    explicit HandBuiltFrame(const std::vector<std::vector<Spot>>& spots, const std::vector<int16_t>& types = {}) {
        ev.rhPtr = &run;
        run.rhEvtProg = &ev;
        for (size_t i = 0; i < spots.size(); i++) {
            auto oil = std::make_unique<CObjInfo>();
            oil->oilOi = static_cast<int16_t>(i + 1);
            oil->oilType = i < types.size() ? types[i] : 2;
            oil->oilObject = -1;
            oil->oilEventCount = -100;
            CObject* last = nullptr;
            for (const Spot& s : spots[i]) {
                auto o = std::make_unique<CObject>();
                o->hoNumber = static_cast<int16_t>(run.rhObjectList.size());
                o->hoOi = oil->oilOi;
                o->hoOiList = oil.get();
                o->hoNumNext = -1;
                o->hoX = s.x;
                o->hoY = s.y;
                o->hoImgWidth = s.w;
                o->hoImgHeight = s.h;
                if (last == nullptr)
                    oil->oilObject = o->hoNumber;
                else
                    last->hoNumNext = o->hoNumber;
                last = o.get();
                oil->oilNObjects++;
                run.rhObjectList.push_back(std::move(o));
            }
            run.rhOiList.push_back(std::move(oil));
        }
        run.rhMaxOI = static_cast<int>(run.rhOiList.size());
        run.rhMaxObjects = static_cast<int>(run.rhObjectList.size());
        run.rhNObjects = run.rhMaxObjects;
    }
    CObject* obj(int n) { return run.rhObjectList[static_cast<size_t>(n)].get(); }
    CObjInfo* oil(int i) { return run.rhOiList[static_cast<size_t>(i)].get(); }
    // A qualifier over the object infos at these indexes.
    void qualifier(std::vector<int16_t> indexes) {
        auto q = std::make_unique<CQualToOiList>();
        for (int16_t i : indexes) {
            q->qoiList.push_back(oil(i)->oilOi);
            q->qoiList.push_back(i);
        }
        q->nQoi = static_cast<int16_t>(q->qoiList.size());
        q->qoiList.push_back(-1);
        q->qoiList.push_back(-1);
        ev.qualToOiList.push_back(std::move(q));
    }
};
