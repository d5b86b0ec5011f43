#include "application/CRunFrame.h"

#include <gtest/gtest.h>

#include "application/LoadedApp.h"
#include "dwzwriter/Frames.h"

namespace {
dwzw::Application twoFrames(bool unicode) {
    dwzw::Application a;
    a.unicode = unicode;
    a.header.gaCxWin = 480;
    a.header.gaCyWin = 320;
    dwzw::Frame full;
    full.width = 640;
    full.height = 480;
    full.background = 0x302010;
    full.flags = 0x8000;
    full.name = "Level Ünö";
    full.objects = {{0, 0, 5, 6}, {3, 0, 7, 8}};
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
    LoadedApp d(a);
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(CRunFrame(&d.app).loadFullFrame(0));
}
