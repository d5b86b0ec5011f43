#include <gtest/gtest.h>

#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "runtime/CObjInfo.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

namespace runtime_CRunCollisions_test {

namespace {

class Recording : public CEventProgram {
public:
    using CEventProgram::CEventProgram;
    bool handle_Event(CObject*, int32_t code) override {
        raised.push_back({code >> 16, rhCurParam});
        return false;
    }
    std::vector<std::pair<int, int>> raised;
};

// Play-area events of one step from the old box to the new one (40 wide).
TEST(CRunPlayArea, EnteringLeavingAndWrapping) {
    struct Case {
        int oldX1, newX1;
        uint8_t wrapping;
        std::vector<std::pair<int, int>> raised;
        int endX;
    } cases[] = {
        {-50, -5, 0, {{-11, 1}}, -5},  // enters from the left
        {60, 70, 0, {{-12, 2}}, 70},   // starts to leave on the right
        {70, 75, 0, {}, 75},           // already out: nothing new
        {-60, -50, 1, {}, 50},         // wholly left, wraps by the level width
        {-10, -20, 0, {}, -20},        // wider play-area test: already out left
    };
    for (const auto& c : cases) {
        CRun run(nullptr);
        Recording ev(nullptr);
        run.rhEvtProg = &ev;
        run.rhLevelSx = 100;
        run.rhLevelSy = 100;
        CActive o;
        o.hoAdRunHeader = &run;
        o.roc = std::make_unique<CRCom>();
        o.rom = std::make_unique<CRMvt>();
        o.rom->initMovement(0, &o, nullptr, nullptr, -1);
        o.rom->rmWrapping = c.wrapping;
        o.hoLimitFlags = 0x400;
        o.hoImgWidth = 40;
        o.hoImgHeight = 10;
        o.hoY = 10;
        o.roc->rcOldX1 = c.oldX1;
        o.roc->rcOldX2 = c.oldX1 + 40;
        o.roc->rcOldY1 = 10;
        o.roc->rcOldY2 = 20;
        o.hoX = c.newX1;
        EXPECT_FALSE(run.newHandle_Collisions(&o));
        EXPECT_EQ(ev.raised, c.raised) << "step from " << c.oldX1 << " to " << c.newX1;
        EXPECT_EQ(o.hoX, c.endX) << "step from " << c.oldX1 << " to " << c.newX1;
    }
}

// Records who receives each object event, with its parameter and the
// other object's number.
class Routing : public CEventProgram {
public:
    using CEventProgram::CEventProgram;
    struct Raised {
        int to;
        int32_t code;
        int param, other;
        bool operator==(const Raised&) const = default;
    };
    bool handle_Event(CObject* object, int32_t code) override {
        raised.push_back({object->hoNumber, code, rhCurParam, rh1stObjectNumber});
        return false;
    }
    std::vector<Raised> raised;
};

// An object of type 9 meets, by box, objects of types 7, 12 and 9 listed
// in its collision list: each collision goes to the one of the two with the
// smaller type (the mover when equal), naming the other; an object being
// destroyed raises nothing.
TEST(CRunObjectCollisions, EventGoesToTheSmallerTypeAndSkipsTheDestroyed) {
    CRun run(nullptr);
    Routing ev(nullptr);
    run.rhEvtProg = &ev;
    run.rhLevelSx = run.rhLevelSy = 1000;
    run.rhMaxObjects = 8;
    run.rhObjectList.resize(8);
    struct Info {
        int16_t oi, type;
        std::vector<int> slots;
    } infos[] = {{10, 7, {1, 2}}, {20, 9, {0}}, {30, 12, {3}}, {40, 9, {4}}};
    for (const Info& in : infos) {
        auto oil = std::make_unique<CObjInfo>();
        oil->oilOi = in.oi;
        oil->oilType = in.type;
        oil->oilObject = static_cast<int16_t>(in.slots[0]);
        for (size_t k = 0; k < in.slots.size(); k++) {
            auto o = std::make_unique<CActive>();
            o->hoAdRunHeader = &run;
            o->hoNumber = static_cast<int16_t>(in.slots[k]);
            o->hoNumNext = static_cast<int16_t>(k + 1 < in.slots.size() ? in.slots[k + 1] : 0x8000);
            o->hoOi = in.oi;
            o->hoType = in.type;
            o->hoOiList = oil.get();
            o->hoX = 100 + 4 * in.slots[k];
            o->hoY = 100;
            o->hoImgWidth = o->hoImgHeight = 20;
            run.rhObjectList[static_cast<size_t>(in.slots[k])] = std::move(o);
            run.rhNObjects++;
        }
        run.rhOiList.push_back(std::move(oil));
    }
    CObject* mover = run.objectAt(0);
    mover->roc = std::make_unique<CRCom>();
    mover->hoLimitFlags = 0x80;
    mover->hoOiList->oilColList = {10, 0, 30, 2, 40, 3, -1, -1};
    run.objectAt(1)->hoFlags |= HOF_DESTROYED;
    run.newHandle_Collisions(mover);
    // The collision condition of the receiver's type.
    auto collision = [](int16_t type) { return dwzw::code(dwzw::ofKind(dwzw::cnd::collidesWith, type)); };
    std::vector<Routing::Raised> expected = {
        {2, collision(7), 20, 0},  // type 7 is smaller: the event goes to it
        {0, collision(9), 30, 3},  // type 12 is larger: to the mover
        {0, collision(9), 40, 4},  // equal types: to the mover
    };
    EXPECT_EQ(ev.raised, expected);
}

TEST(CRunPlayArea, SidesTable) {
    CRun run(nullptr);
    run.rhLevelSx = 100;
    run.rhLevelSy = 100;
    EXPECT_EQ(run.quadran_Out(-10, 0, 110, 50), 0) << "out on both sides gives no side";
    EXPECT_EQ(run.quadran_Out(-10, -10, 50, 50), 5);
    EXPECT_EQ(run.quadran_In(-50, 0, -10, 50), 1);
    EXPECT_EQ(run.quadran_In(100, 100, 120, 120), 10);
}

}  // namespace

}  // namespace runtime_CRunCollisions_test
