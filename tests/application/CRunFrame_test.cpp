#include "application/CRunFrame.h"

#include <gtest/gtest.h>

#include "application/CFontBank.h"
#include "application/CImageBank.h"
#include "application/COIList.h"
#include "application/CSoundBank.h"
#include "application/LoadedApp.h"
#include "dwzwriter/Banks.h"
#include "dwzwriter/Fonts.h"
#include "dwzwriter/Frames.h"
#include "dwzwriter/Images.h"
#include "dwzwriter/ObjectInfos.h"
#include "graphics/CFont.h"
#include "graphics/CImage.h"
#include "runtime/CLayer.h"

namespace {
dwzw::ObjectInfo active(int16_t handle, std::vector<int16_t> images = {}) {
    dwzw::ObjectInfo oi;
    oi.handle = handle;
    oi.type = 2;
    oi.common = dwzw::ObjectCommonDef{};
    if (!images.empty()) {
        dwzw::AnimDirDef dir;
        dir.frames = std::move(images);
        dwzw::AnimDef anim;
        anim.dirs[0] = dir;
        oi.common->animations = dwzw::AnimHeaderDef{{anim}};
    }
    return oi;
}

dwzw::ObjectInfo text(int16_t handle, int16_t font) {
    dwzw::ObjectInfo oi;
    oi.handle = handle;
    oi.type = 3;
    oi.common = dwzw::ObjectCommonDef{};
    oi.common->texts = dwzw::TextsDef{10, 10, {dwzw::TextDef{font, 0, 0, "t"}}};
    return oi;
}

dwzw::ObjectInfo backdrop(int16_t handle, int16_t obstacle, int16_t image) {
    dwzw::ObjectInfo oi;
    oi.handle = handle;
    oi.type = 1;
    oi.backdrop = dwzw::BackdropDef{obstacle, 0, 4, 4, image};
    return oi;
}

std::vector<uint8_t> image(int16_t handle) {
    dwzw::ImageRecord r;
    r.handle = handle;
    r.width = r.height = 4;
    r.rgba = dwzw::solidRGBA(4, 4, 0xFFFFFFFF);
    return dwzw::imageRecordBytes(r);
}

dwzw::Application twoFrames(bool unicode) {
    dwzw::Application a;
    a.unicode = unicode;
    a.chunks.push_back(dwzw::objectInfoBank({active(0)}, unicode));
    a.header.gaCxWin = 480;
    a.header.gaCyWin = 320;
    dwzw::Frame full;
    full.width = 640;
    full.height = 480;
    full.background = 0x302010;
    full.flags = 0x8000;
    full.name = "Level Ünö";
    full.objects = {{0, 0, 5, 6}, {3, 0, 7, 8}};
    dwzw::Layer back;
    back.name = "Back";
    back.xCoef = 0.5;
    back.options = 0x11;
    full.layers = {back, dwzw::Layer{}};
    full.fadeIn = dwzw::Transition{};
    full.fadeOut = dwzw::Transition{};
    full.fadeOut->duration = 99;
    full.events = dwzw::emptyEventChunk(400);
    full.virtualRect = dwzw::VirtualRect{0, 0, 2000, 480};
    full.randomSeed = 1234;
    full.mvtTimerBase = 60;
    full.joystick = 2;
    full.iPhoneOptions = 0x21;
    a.frames.push_back(full.build(unicode));
    dwzw::Frame bare;
    bare.width = 320;
    bare.height = 240;
    bare.events.reset();
    a.frames.push_back(bare.build(unicode));
    return a;
}
}  // namespace

TEST(CRunFrame, ReadsEverySubChunkAndDefaults) {
    for (bool unicode : {false, true}) {
        LoadedApp l(twoFrames(unicode));
        ASSERT_TRUE(l.ok);
        CRunFrame f(&l.app);
        ASSERT_TRUE(f.loadFullFrame(0));
        EXPECT_EQ(f.leWidth, 640);
        EXPECT_EQ(f.leHeight, 480);
        EXPECT_EQ(f.leBackground, 0x302010);
        EXPECT_EQ(f.leFlags, 0x8000);
        EXPECT_EQ(f.description(), u"Level Ünö");
        EXPECT_EQ(f.leEditWinWidth, 480);
        EXPECT_EQ(f.leEditWinHeight, 320);
        EXPECT_EQ(f.originalWinWidth, 480);
        EXPECT_EQ(f.leVirtualRect.right, 2000);
        ASSERT_EQ(f.nLayers, 2);
        EXPECT_EQ(f.layers[0]->pName, u"Back");
        EXPECT_EQ(f.layers[0]->xCoef, 0.5);
        EXPECT_EQ(f.layers[0]->dwOptions, 0x11);
        EXPECT_EQ(f.layers[1]->pName, u"Layer 1");
        ASSERT_EQ(f.LOList->nIndex, 2);
        EXPECT_EQ(f.LOList->getLOFromHandle(3)->loX, 7);
        ASSERT_TRUE(f.fadeIn && f.fadeOut);
        EXPECT_EQ(f.fadeOut->transDuration, 99);
        EXPECT_EQ(f.fadeIn->dllName, u"fade");
        EXPECT_EQ(f.maxObjects, 400);
        EXPECT_GT(f.eventsSize, 0);
        EXPECT_EQ(f.m_wRandomSeed, 1234);
        EXPECT_EQ(f.m_dwMvtTimerBase, 60);
        EXPECT_EQ(f.joystick, 2);
        EXPECT_EQ(f.iPhoneOptions, 0x21);

        CRunFrame g(&l.app);
        ASSERT_TRUE(g.loadFullFrame(1));
        EXPECT_EQ(g.leEditWinWidth, 320);
        EXPECT_EQ(g.leEditWinHeight, 240);
        EXPECT_EQ(g.description(), u"");
        EXPECT_EQ(g.m_wRandomSeed, -1);
        EXPECT_FALSE(g.fadeIn || g.fadeOut);
        // No event chunk: an empty event program, not the previous frame's.
        EXPECT_EQ(g.maxObjects, 0);
        EXPECT_EQ(g.eventsSize, 0);
    }
}

TEST(CRunFrame, FrameTakingTheViewSize) {
    CRunApp::setScreenSizePixels(568, 384);
    struct Case {
        dwzw::VirtualRect in;
        CRect out;
    } cases[] = {{{0, 0, 480, 320}, {0, 0, 568, 384}}, {{0, 0, 2000, 350}, {0, 0, 2000, 384}}};
    for (const auto& c : cases) {
        dwzw::Application a;
        a.header.gaCxWin = 480;
        a.header.gaCyWin = 320;
        a.header2 = dwzw::AppHeader2{0, 1, 0};  // landscape: the long side is the width
        dwzw::Frame fr;
        fr.width = 480;
        fr.height = 320;
        fr.flags = 0x100;
        fr.virtualRect = c.in;
        a.frames.push_back(fr.build(false));
        LoadedApp l(a);
        ASSERT_TRUE(l.ok);
        CRunFrame f(&l.app);
        ASSERT_TRUE(f.loadFullFrame(0));
        EXPECT_EQ(f.leWidth, 568);
        EXPECT_EQ(f.leHeight, 384);
        EXPECT_EQ(f.leEditWinWidth, 568);
        EXPECT_EQ(f.leVirtualRect.right, c.out.right) << c.in.right;
        EXPECT_EQ(f.leVirtualRect.bottom, c.out.bottom) << c.in.bottom;
    }
    CRunApp::setScreenSizePixels(1280, 720);
}

TEST(CRunFrame, RefusesBadIndexesAndDamagedFrames) {
    LoadedApp l(twoFrames(false));
    ASSERT_TRUE(l.ok);
    for (int i : {-1, 2, 100}) EXPECT_FALSE(CRunFrame(&l.app).loadFullFrame(i)) << i;

    dwzw::Application a;
    dwzw::Frame fr;
    fr.extra.push_back({0x3338, 0, {0xFF, 0xFF, 0, 0}});  // 65535 level objects in 4 bytes
    a.frames.push_back(fr.build(false));
    dwzw::Frame fl;
    fl.extra.push_back({0x3341, 0, {3, 0, 0, 0, 1, 2, 3, 4}});  // 3 layers in 8 bytes
    a.frames.push_back(fl.build(false));
    LoadedApp d(a);
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(CRunFrame(&d.app).loadFullFrame(0));
    EXPECT_FALSE(CRunFrame(&d.app).loadFullFrame(1));
}

// Frame A places object infos 0 (images 1, 2), 2 (image 2, font 3) and a
// backdrop (image 4); frame B places 2, 5 (font 0) and an object info that
// does not exist. Loading B after A keeps what both use, as the same objects.
TEST(CRunFrame, SecondFrameKeepsWhatBothFramesUse) {
    for (bool unicode : {false, true}) {
        dwzw::Application a;
        a.unicode = unicode;
        auto t = text(2, 3);
        t.common->animations = active(0, {2}).common->animations;
        a.chunks.push_back(dwzw::objectInfoBank({active(0, {1, 2}), t, text(5, 0), backdrop(7, 1, 4)}, unicode));
        dwzw::Frame fa, fb;
        fa.objects = {{0, 0}, {1, 2}, {2, 7}};
        fb.objects = {{0, 2}, {1, 5}, {2, 99}};
        a.frames = {fa.build(unicode), fb.build(unicode)};
        a.trailingChunks.push_back(dwzw::imageBank({image(1), image(2), image(4)}));
        dwzw::FontRecord f0, f3;
        f0.handle = 0;
        f3.handle = 3;
        a.trailingChunks.push_back(
            dwzw::fontBank({dwzw::fontRecordBytes(f0, unicode), dwzw::fontRecordBytes(f3, unicode)}));
        a.trailingChunks.push_back(dwzw::soundBank({{0, "a"}, {1, "b"}}, unicode));
        LoadedApp l(a);
        ASSERT_TRUE(l.ok);
        CRunApp& app = l.app;

        auto A = std::make_unique<CRunFrame>(&app);
        ASSERT_TRUE(A->loadFullFrame(0));
        EXPECT_EQ(A->LOList->getLOFromHandle(2)->loType, 1);
        for (int h : {1, 2, 4}) EXPECT_NE(app.imageBank->getImageFromHandle(h), nullptr) << h;
        EXPECT_EQ(app.imageBank->getImageFromHandle(2)->useCount, 2);
        EXPECT_NE(app.fontBank->getFontFromHandle(3), nullptr);
        EXPECT_EQ(app.fontBank->getFontFromHandle(0), nullptr);
        CImage* shared = app.imageBank->getImageFromHandle(2);
        CFont* font3 = app.fontBank->getFontFromHandle(3);
        COC* def2 = app.OIList->getOIFromHandle(2)->oiOC.get();
        ASSERT_NE(def2, nullptr);
        EXPECT_EQ(app.OIList->getFirstOI(), app.OIList->getOIFromHandle(0));
        EXPECT_EQ(app.OIList->getNextOI(), app.OIList->getOIFromHandle(2));
        EXPECT_EQ(app.OIList->getNextOI(), nullptr);  // the backdrop is not current
        EXPECT_EQ(A->getMaskBits(), 1);

        // A sound kept playing is marked between the two loads.
        app.soundBank->setToLoad(1);
        auto B = std::make_unique<CRunFrame>(&app);
        ASSERT_TRUE(B->loadFullFrame(1));
        EXPECT_EQ(B->LOList->nIndex, 3);  // the level object of object info 99 stays, of no kind
        EXPECT_EQ(B->LOList->getLOFromHandle(2)->loType, -1);
        EXPECT_EQ(app.imageBank->getImageFromHandle(2), shared);
        EXPECT_EQ(app.imageBank->getImageFromHandle(1), nullptr);
        EXPECT_EQ(app.imageBank->getImageFromHandle(4), nullptr);
        EXPECT_EQ(app.fontBank->getFontFromHandle(3), font3);
        EXPECT_NE(app.fontBank->getFontFromHandle(0), nullptr);
        EXPECT_EQ(app.OIList->getOIFromHandle(2)->oiOC.get(), def2);
        EXPECT_EQ(app.OIList->getOIFromHandle(0)->oiOC, nullptr);
        EXPECT_NE(app.soundBank->getSoundFromHandle(1), nullptr);
        EXPECT_EQ(app.soundBank->getSoundFromHandle(0), nullptr);
        EXPECT_EQ(B->getMaskBits(), 0);
    }
}

TEST(CRunFrame, MaskBitsStopAtTheFirstUpperLayer) {
    dwzw::Application a;
    auto platform = active(3);
    platform.common->oeFlags = 0x2;
    platform.common->flags2 = 2 << 4;
    a.chunks.push_back(dwzw::objectInfoBank({backdrop(0, 1, 0), backdrop(1, 2, 0), platform}, false));
    struct Case {
        std::vector<dwzw::LevelObject> objects;
        int bits;
    } cases[] = {
        {{{0, 0, 0, 0, 0, -1, 0}, {1, 3, 0, 0, 0, -1, 0}, {2, 1, 0, 0, 0, -1, 1}}, 3},
        {{{0, 0, 0, 0, 0, -1, 0}, {1, 1, 0, 0, 0, -1, 1}, {2, 3, 0, 0, 0, -1, 0}}, 1},
        {{{0, 1, 0, 0, 0, -1, 1}, {1, 0, 0, 0, 0, -1, 0}}, 0},
    };
    for (const auto& c : cases) {
        dwzw::Frame fr;
        fr.objects = c.objects;
        a.frames = {fr.build(false)};
        LoadedApp l(a);
        ASSERT_TRUE(l.ok);
        CRunFrame f(&l.app);
        ASSERT_TRUE(f.loadFullFrame(0));
        EXPECT_EQ(f.getMaskBits(), c.bits);
    }
}

TEST(CRunFrame, SizesNearTheIntLimitsAreClamped) {
    // Sums and differences of these would overflow: the frame keeps them
    // within half the int range, its edges in order.
    constexpr int32_t big = INT32_MAX, small = INT32_MIN;
    struct Case {
        int32_t width, height, flags;
        dwzw::VirtualRect rect;
    } cases[] = {
        {big, big, 0, {small, small, big, big}},
        {big, small, 0x100, {big - 10, small, big, small + 5}},
        {640, 480, 0x100, {big, big, small, small}},
    };
    for (const auto& c : cases) {
        dwzw::Application a;
        dwzw::Frame fr;
        fr.width = c.width;
        fr.height = c.height;
        fr.flags = c.flags;
        fr.virtualRect = c.rect;
        a.frames.push_back(fr.build(false));
        LoadedApp l(a);
        ASSERT_TRUE(l.ok);
        CRunFrame f(&l.app);
        ASSERT_TRUE(f.loadFullFrame(0)) << c.width;
        const CRect& r = f.leVirtualRect;
        for (int64_t v : {int64_t{f.leWidth}, int64_t{f.leHeight}, int64_t{r.left}, int64_t{r.top}, int64_t{r.right},
                          int64_t{r.bottom}})
            EXPECT_LE(v < 0 ? -v : v, 0x3FFFFFFF) << "frame " << c.width << "x" << c.height;
    }
}
