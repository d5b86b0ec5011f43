#pragma once
// One object with a common part and a movement manager on a bare run
// header: the play area is large and nothing blocks until a test says so.
#include <cstdint>
#include <memory>
#include <vector>

#include "events/CEventProgram.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

struct MoveStage {
    CRun run{nullptr};
    CActive o;
    CObjInfo oil;
    MoveStage() {
        o.hoAdRunHeader = &run;
        o.roc = std::make_unique<CRCom>();
        o.rom = std::make_unique<CRMvt>();
        o.rom->hoPtr = &o;
        o.hoOiList = &oil;
        o.hoImgWidth = 1;
        o.hoImgHeight = 1;
        run.rhLevelSx = 1 << 20;
        run.rhLevelSy = 1 << 20;
        run.rhMaxObjects = 32;
        run.rhDestroyList.assign(1, 0);
        o.hoNumber = 3;
        oil.oilLimitFlags = 0;
    }
    // The object stops at the play-area sides of the mask (1 left, 2 right,
    // 4 top, 8 bottom) of a play area of this size.
    void walls(int sides, int width, int height) {
        oil.oilLimitFlags = static_cast<int16_t>(sides);
        run.rhLevelSx = width;
        run.rhLevelSy = height;
    }
    // Installs the movement as the object's current one and answers it.
    template <typename M>
    M& install() {
        o.rom->rmMovement = std::make_unique<M>();
        o.rom->rmMovement->hoPtr = &o;
        return static_cast<M&>(*o.rom->rmMovement);
    }
    bool destroyed() const { return (run.rhDestroyList[0] & (1u << o.hoNumber)) != 0; }
};

// Records the object events raised, by number (the code's high 16 bits).
class EventLog : public CEventProgram {
public:
    EventLog() : CEventProgram(nullptr) {}
    bool handle_Event(CObject*, int32_t code) override {
        numbers.push_back(code >> 16);
        return false;
    }
    std::vector<int> numbers;
};
