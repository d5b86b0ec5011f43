// A frame whose level objects become the frame's objects: visible and hidden
// ones are created at their level position and layer; a hidden question, an
// object that waits for an action and one placed by another object are not.
#include <gtest/gtest.h>

#include "dwzwriter/Frames.h"
#include "dwzwriter/ObjectInfos.h"
#include "games/GameCase.h"

namespace {

dwzw::ObjectInfo info(int16_t handle, int16_t type, const std::string& name, int32_t oeFlags, int16_t flags2) {
    dwzw::ObjectInfo oi;
    oi.handle = handle;
    oi.type = type;
    oi.name = name;
    dwzw::ObjectCommonDef oc;
    oc.oeFlags = oeFlags;
    oc.flags2 = flags2;
    oi.common = oc;
    return oi;
}

using dwzw::levelObject;

TEST(LevelObjects, CreatedWithTheFrame) {
    dwzw::Application a;
    a.chunks.push_back(dwzw::objectInfoBank(
        {info(1, 2, "Hero", 0x330, 0x8), info(2, 2, "Ghost", 0x230, 0), info(3, 3, "Score text", 0x200, 0x8),
         info(4, 4, "Quiz", 0x200, 0), info(5, 2, "Later", 0x20230, 0x8)},
        false));
    dwzw::Frame f;
    f.layers = {dwzw::Layer{}, dwzw::Layer{}};
    f.objects = {levelObject(0, 1, 100, 50, 1), levelObject(1, 2, 10, 20, 0), levelObject(2, 3, 300, 8, 0),
                 levelObject(3, 4, 5, 5, 0),    levelObject(4, 5, 1, 1, 0),   levelObject(5, 1, 7, 7, 0, 2)};
    a.frames.push_back(f.build(false));

    GameCase c;
    GameRun r = c.play(a, 3, "2 joystick 0x10\n");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.trace.size(), 3u);
    const auto& objects = r.trace[2]["objects"];
    ASSERT_EQ(objects.size(), 3u);
    struct Expected {
        int number, oi;
        const char* name;
        int type, x, y, layer;
    };
    int i = 0;
    for (Expected e : {Expected{0, 1, "Hero", 2, 100, 50, 1}, Expected{1, 2, "Ghost", 2, 10, 20, 0},
                       Expected{2, 3, "Score text", 3, 300, 8, 0}}) {
        const auto& o = objects[static_cast<size_t>(i++)];
        EXPECT_EQ(o["number"], e.number);
        EXPECT_EQ(o["oi"], e.oi);
        EXPECT_EQ(o["name"], e.name);
        EXPECT_EQ(o["type"], e.type);
        EXPECT_EQ(o["x"], e.x);
        EXPECT_EQ(o["y"], e.y);
        EXPECT_EQ(o["layer"], e.layer);
    }
    // Only the object with alterable values shows them.
    ASSERT_TRUE(objects[0].contains("values"));
    EXPECT_EQ(objects[0]["values"].size(), 26u);
    EXPECT_FALSE(objects[1].contains("values"));
}

}  // namespace
