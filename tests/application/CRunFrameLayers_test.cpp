// The frame's layers sub-chunk.
#include <gtest/gtest.h>

#include "application/CRunFrame.h"
#include "dwzwriter/Frames.h"
#include "runtime/CLayer.h"
#include "runtime/PlayFixture.h"

namespace {

// The raw bytes of frame 1 are a layer count with no records behind it, so the whole frame load
// has to fail rather than give an empty layer list.
TEST(CRunFrameLayers, ReadsEveryLayerAndRefusesACountThatDoesNotFit) {
    dwzw::Frame f;
    dwzw::Layer back;
    back.xCoef = 0.5;
    back.name = "Back";
    f.layers = {back, dwzw::Layer{}};
    dwzw::Application a;
    a.frames.push_back(f.build(false));
    dwzw::Frame bad;
    bad.layers = {};
    // Read low byte first, the four bytes are a count of 65535 layers, and they fill the sub-chunk
    // completely.
    bad.extra.push_back(dwzw::RawChunk{0x3341, 0, {0xFF, 0xFF, 0x00, 0x00}});
    a.frames.push_back(bad.build(false));
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    CRunFrame frame(&p.app);
    ASSERT_TRUE(frame.loadFullFrame(0));
    ASSERT_EQ(frame.nLayers, 2);
    EXPECT_DOUBLE_EQ(frame.layers[0]->xCoef, 0.5);
    EXPECT_EQ(frame.layers[0]->pName, u"Back");
    CRunFrame damaged(&p.app);
    EXPECT_FALSE(damaged.loadFullFrame(1));
}

}  // namespace
