#include <gtest/gtest.h>

#include "events/CEventProgram.h"
#include "runtime/CObject.h"
#include "runtime/CRCom.h"
#include "runtime/CRMvt.h"
#include "runtime/CRun.h"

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
