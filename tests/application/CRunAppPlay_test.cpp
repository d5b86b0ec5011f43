/*
 * Drives whole applications tick by tick and checks the state machine that starts, ends, pauses
 * and restarts frames. Each test builds an application in memory, plays it through PlayedApp and
 * asks for an end of frame with requestQuit, which the following tick acts on. The results are
 * read from the running state, the current frame, the loop count and the number of frames loaded.
 * Further tests cover what a frame start creates, such as the collision mask and the event
 * program, and what cleanMemory gives back.
 */
#include <gtest/gtest.h>

#include "application/CImageBank.h"
#include "application/CRunFrame.h"
#include "dwzwriter/Banks.h"
#include "dwzwriter/Images.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "runtime/PlayFixture.h"

namespace application_CRunAppPlay_test {

namespace {

// One row of the transition table: an application of so many frames starts at one of them, gets a
// quit code with its parameter, and must end up in the given state and frame.
struct Transition {
    const char* name;
    int frames;
    // Maps a frame handle to a frame index, with -1 for a handle that has no frame. Without a
    // value, the application is written with no handle table set by the row.
    std::optional<std::vector<int16_t>> handles;
    int start;
    int code;
    int param;
    int16_t newFlags;
    int state;  // after the tick that ends the frame
    int frame;  // currentFrame then (-1: none held)
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row by its name instead
// of its raw bytes.
void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

class PlayStateTransitions : public testing::TestWithParam<Transition> {};

TEST_P(PlayStateTransitions, EndOfFrameChoosesTheNextStateAndFrame) {
    const Transition& t = GetParam();
    dwzw::Application a = plainFrames(t.frames);
    a.frameHandles = t.handles;
    a.header.gaNewFlags = t.newFlags;
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    // The start frame has to be chosen before the first tick, which loads it and enters the frame
    // loop.
    p.app.startFrame = t.start;
    ASSERT_TRUE(p.tick());
    ASSERT_EQ(p.app.appRunningState, CRunApp::SL_FRAMELOOP);
    ASSERT_EQ(p.app.currentFrame, t.start);
    // Taken after the start frame was loaded, so that the difference below counts the ending tick
    // alone.
    int loadsBefore = p.app.frameLoads;

    p.requestQuit(t.code, t.param);
    bool goesOn = p.tick();
    EXPECT_EQ(p.app.appRunningState, t.state) << t.name;
    EXPECT_EQ(goesOn, t.state != CRunApp::SL_QUIT) << t.name;
    EXPECT_EQ(p.app.currentFrame, t.frame) << t.name;
    if (t.state == CRunApp::SL_FRAMELOOP) {
        // The new frame's first loop ran in the same tick.
        EXPECT_EQ(p.app.run->rhLoopCount, 1) << t.name;
        // Going back to the held frame plays it again without loading it;
        // any other frame, and a restart of the application, loads one.
        int loads = t.frame == t.start && t.code != 4 ? 0 : 1;
        // For example, "previous from first" stays on frame 0 and loads nothing, while "restart
        // application" also lands on its own frame 1 but loads it again because its code is 4.
        EXPECT_EQ(p.app.frameLoads - loadsBefore, loads) << t.name << ": frames loaded by the ending tick";
    }
}

constexpr int RUN = CRunApp::SL_FRAMELOOP;
constexpr int QUIT = CRunApp::SL_QUIT;

// The jump rows show how code 3 reads its parameter. With the high bit set it is a direct index:
// 0x8002 goes to frame 2, and 0x8007 is held to the last of three frames, also 2. Without that bit
// it is a handle: handle 0 in {2, 0, 1} gives frame 2. A handle that is -1 or past the table acts
// like "next", so it goes from 0 to 1 but quits from the last frame. The last row shows flag 0x4
// turning an ordinary "next" into a quit.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayStateTransitions,
    testing::Values(Transition{"next", 3, {}, 0, 1, 0, 0, RUN, 1},
                    Transition{"next from last", 3, {}, 2, 1, 0, 0, QUIT, -1},
                    Transition{"previous", 3, {}, 2, 2, 0, 0, RUN, 1},
                    Transition{"previous from first", 3, {}, 0, 2, 0, 0, RUN, 0},
                    Transition{"jump to index", 3, {}, 0, 3, 0x8002, 0, RUN, 2},
                    Transition{"jump beyond last", 3, {}, 0, 3, 0x8007, 0, RUN, 2},
                    Transition{"jump by handle", 3, std::vector<int16_t>{2, 0, 1}, 1, 3, 0, 0, RUN, 2},
                    Transition{"jump to handle without frame", 3, std::vector<int16_t>{0, -1, 2}, 0, 3, 1, 0, RUN, 1},
                    Transition{"jump past handle table", 3, std::vector<int16_t>{0, 1, 2}, 1, 3, 9, 0, RUN, 2},
                    Transition{"jump without frame from last", 3, std::vector<int16_t>{0, -1, 2}, 2, 3, 1, 0, QUIT, -1},
                    Transition{"restart application", 3, {}, 1, 4, 0, 0, RUN, 1},
                    Transition{"end of application", 3, {}, 0, -2, 0, 0, QUIT, -1},
                    Transition{"unknown code ends", 3, {}, 0, 7, 0, 0, QUIT, -1},
                    Transition{"every end of frame ends", 3, {}, 0, 1, 0, 0x4, QUIT, -1}),
    [](const testing::TestParamInfo<Transition>& i) {
        // Test names may hold only letters, digits and underscores, so "jump to index" becomes
        // "jump_to_index". The names must stay different from each other after this change.
        std::string s = i.param.name;
        for (auto& c : s)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return s;
    });

TEST(PlayApplication, OnlyRestartMovesToStartOfFrameWithoutLoading) {
    PlayedApp p(plainFrames(2));
    ASSERT_TRUE(p.loaded);
    // Passing true stops after the move to the start state: no frame is held yet, though the call
    // still counts in VBLCount.
    EXPECT_TRUE(p.app.playApplication(true));
    EXPECT_EQ(p.app.appRunningState, CRunApp::SL_STARTFRAME);
    EXPECT_EQ(p.app.frame, nullptr);
    EXPECT_EQ(p.app.VBLCount, 1);
}

TEST(PlayApplication, NoFrameEndsTheApplication) {
    PlayedApp p(plainFrames(0));
    ASSERT_TRUE(p.loaded);
    EXPECT_FALSE(p.tick());
    EXPECT_EQ(p.app.appRunningState, CRunApp::SL_QUIT);
    EXPECT_EQ(p.app.VBLCount, 1);
}

TEST(PlayApplication, RestartOfApplicationReloadsTheStartFrame) {
    PlayedApp p(plainFrames(2));
    ASSERT_TRUE(p.tick());
    ASSERT_EQ(p.app.frameLoads, 1);
    p.requestQuit(4);
    ASSERT_TRUE(p.tick());
    EXPECT_EQ(p.app.currentFrame, 0);
    EXPECT_EQ(p.app.frameLoads, 2) << "a restart of the application reads its start frame again";
}

TEST(PlayApplication, FrameWithFadeInRunsItsPreRunLoopInTheStartingTick) {
    dwzw::Application a;
    dwzw::Frame f;
    f.fadeIn = dwzw::Transition{};
    a.frames.push_back(f);
    PlayedApp p(a);
    ASSERT_TRUE(p.tick());
    EXPECT_EQ(p.app.appRunningState, CRunApp::SL_FRAMELOOP);
    // The pre-run loop for the fade and the ordinary first loop both count, which gives 2 where a
    // frame without a fade has 1. The flag for the fade loop must be cleared again by then.
    EXPECT_EQ(p.app.run->rhLoopCount, 2);
    EXPECT_EQ(p.app.run->rhGameFlags & GAMEFLAGS_FIRSTLOOPFADEIN, 0);
}

TEST(PlayApplication, PauseCodeKeepsTheFrameRunningAndStopsItsClock) {
    PlayedApp p(plainFrames(1));
    ASSERT_TRUE(p.tick());
    p.requestQuit(5);
    ASSERT_TRUE(p.tick());
    EXPECT_EQ(p.app.appRunningState, CRunApp::SL_FRAMELOOP);
    // One pause is outstanding and this test does not resume it, so the next tick succeeds but
    // adds no loop.
    EXPECT_EQ(p.app.run->rh2PauseCompteur, 1);
    int loops = p.app.run->rhLoopCount;
    ASSERT_TRUE(p.tick());
    EXPECT_EQ(p.app.run->rhLoopCount, loops);
}

TEST(PlayApplication, RestartInPlaceKeepsTheFrameAndStartsItAgain) {
    PlayedApp p(plainFrames(1));
    ASSERT_TRUE(p.tick());
    ASSERT_TRUE(p.tick());
    int loads = p.app.frameLoads;
    // A scroll position that only a real restart sets back to 0.
    p.app.frame->leX = 40;
    p.requestQuit(101);
    ASSERT_TRUE(p.tick());
    EXPECT_EQ(p.app.appRunningState, CRunApp::SL_FRAMELOOP);
    EXPECT_EQ(p.app.frameLoads, loads) << "a restart in place reads no frame";
    // The restarting tick runs no loop, unlike a change to another frame, which already counts 1.
    EXPECT_EQ(p.app.run->rhLoopCount, 0);
    EXPECT_EQ(p.app.frame->leX, 0);
    // The quit request must be cleared, or the following tick would end the frame again.
    EXPECT_EQ(p.app.frame->levelQuit, 0);
}

TEST(PlayApplication, BackgroundMaskOnlyWhenBackdropsAskForIt) {
    for (int16_t obstacle : {0, 1, 2}) {
        dwzw::ObjectInfo back =
            dwzw::objectInfo(dwzw::Backdrop{.handle = 0, .width = 4, .height = 4, .obstacle = obstacle});
        dwzw::Frame f;
        f.width = 100;
        f.height = 50;
        f.objects = {{.oi = 0}};
        PlayedApp p(objectApp({back}, f));
        ASSERT_TRUE(p.tick());
        CColMask* mask = p.app.frame->colMask.get();
        if (obstacle == 0) {
            EXPECT_EQ(mask, nullptr);
            continue;
        }
        ASSERT_NE(mask, nullptr) << obstacle;
        // The mask reaches 64 pixels past the frame on the left and right and 16 above and below:
        // 100 + 2 * 64 = 228 and 50 + 2 * 16 = 82, starting at (-64, -16).
        EXPECT_EQ(mask->width, 228);
        EXPECT_EQ(mask->height, 82);
        EXPECT_EQ(mask->mX1, -64);
        EXPECT_EQ(mask->mY1, -16);
        // A row of 228 pixels takes 15 entries of 16 pixels, as 228 / 16 = 14.25 is rounded up.
        // Obstacle type 1 fills only this plane and type 2 only the platform plane; the other
        // stays empty.
        EXPECT_EQ(mask->obstacle.size(), obstacle == 1 ? 15u * 82u : 0u);
        EXPECT_EQ(mask->platform.size(), obstacle == 2 ? 15u * 82u : 0u);
    }
}

}  // namespace

namespace {

TEST(PlayApplication, FrameWithoutEventsGetsAnEmptyProgram) {
    dwzw::Application a;
    dwzw::Frame withEvents;
    // The size 400 marks the first program, so it would show up if the second frame went on using
    // it.
    withEvents.events = dwzw::emptyEventChunk(400);
    dwzw::Frame without;
    without.events.reset();
    a.frames.push_back(withEvents);
    a.frames.push_back(without);
    PlayedApp p(a);
    ASSERT_TRUE(p.tick());
    ASSERT_EQ(p.app.events->maxObjects, 400);
    CEventProgram* first = p.app.events.get();
    p.requestQuit(1);
    ASSERT_TRUE(p.tick());
    ASSERT_EQ(p.app.currentFrame, 1);
    EXPECT_NE(p.app.events.get(), first);
    // A fresh program supplies the expected default, so the test does not depend on its number.
    EXPECT_EQ(p.app.events->maxObjects, CEventProgram(&p.app).maxObjects);
}

// A texture the renderer uploaded; counts its deletions.
class UploadedTexture : public CTexture {
public:
    int deleteTexture() override {
        deletes++;
        return 0;
    }
    int deletes = 0;
};

// On a memory warning the application gives back what it can rebuild: the
// banks' pixels and every texture the renderer uploaded.
TEST(PlayApplication, CleanMemoryCleansTheBanksAndDeletesAllTextures) {
    dwzw::Application a;
    int16_t white = a.addImage(dwzw::solidImage(4, 4, 0xFFFFFFFF));
    int16_t ball = a.add(dwzw::Active{.name = "Ball", .images = {white}});
    a.frames.push_back({.objects = {{.oi = ball}}});
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    CImage* image = p.app.imageBank->getImageFromHandle(white);
    ASSERT_NE(image, nullptr);
    // The pixels must be in memory before the cleaning, or the null check after it would prove
    // nothing.
    image->reload();
    ASSERT_NE(image->data, nullptr);

    CRenderer renderer;
    UploadedTexture used[2];
    for (auto& t : used) {
        // A count above zero shows that textures still in use are deleted too.
        t.usageCount = 3;
        t.trackingRenderer = &renderer;
        renderer.usedTextures.push_back(&t);
    }
    p.app.renderer = &renderer;
    p.app.cleanMemory();
    EXPECT_EQ(image->data, nullptr) << "the bank image kept its pixels";
    EXPECT_TRUE(renderer.usedTextures.empty());
    for (const auto& t : used) {
        EXPECT_EQ(t.deletes, 1);
        EXPECT_EQ(t.usageCount, 0);
    }
    // The frame goes on; its images are read again when needed.
    EXPECT_TRUE(p.tick());
    image->reload();
    EXPECT_NE(image->data, nullptr);
    // The renderer is declared after p and so is destroyed first; the application must not keep a
    // pointer to it.
    p.app.renderer = nullptr;
}

}  // namespace

}  // namespace application_CRunAppPlay_test
