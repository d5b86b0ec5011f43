// The sub-application object: when it starts a child, how the child plays
// and is remote-controlled, the modal child's hold on its parent, and the
// ends that must leave the parent sound.
#include "runtime/CPXE.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/SubApplications.h"
#include "events/CValue.h"
#include "graphics/CSprite.h"
#include "runtime/CObjInfo.h"
#include "runtime/PlayFixture.h"

namespace runtime_CPXE_test {

namespace {

using dwzw::pxeopt::modal;
using dwzw::pxeopt::play;

struct SubAt {
    int16_t startFrame = 1;
    int32_t options = play;
    bool visible = true;
    int x = 10, y = 10, width = 50, height = 40;
    bool atStart = true;
};

// Frame 0 holds the sub-applications; frames 1 and 2 are plain.
dwzw::Application parentGame(const std::vector<SubAt>& subs) {
    dwzw::Application a;
    a.globalValues = {0, 0};
    a.globalStrings = {"", ""};
    dwzw::Frame first{.width = 320, .height = 240};
    for (size_t i = 0; i < subs.size(); i++) {
        const SubAt& s = subs[i];
        int16_t oi =
            a.add(dwzw::objectInfo(dwzw::SubApplication{.name = "Sub" + std::to_string(i),
                                                        .width = s.width,
                                                        .height = s.height,
                                                        .startFrame = s.startFrame,
                                                        .options = s.options,
                                                        .visible = s.visible,
                                                        .oeFlags = s.atStart ? 0 : dwzw::oe::notCreatedAtStart}));
        first.objects.push_back({.oi = oi, .x = s.x, .y = s.y});
    }
    a.frames.push_back(first);
    a.frames.push_back(dwzw::Frame{.width = 200, .height = 100});
    a.frames.push_back(dwzw::Frame{.width = 200, .height = 100});
    return a;
}

struct Parent {
    PlayedApp p;
    explicit Parent(const std::vector<SubAt>& subs) : p(parentGame(subs)) {
        EXPECT_TRUE(p.loaded);
        EXPECT_TRUE(p.tick());
    }
    CRun& run() { return *p.app.run; }
    CPXE* sub(int slot) { return dynamic_cast<CPXE*>(run().objectAt(slot)); }
};

TEST(CPXE, StartRules) {
    struct Case {
        const char* name;
        int16_t startFrame;
        int32_t options;
        bool child;
    } cases[] = {
        {"another frame of the file", 1, play, true},   {"without the play option", 1, 0, false},
        {"the frame the parent plays", 0, play, false}, {"beyond the last frame", 3, play, false},
        {"a negative frame", -1, play, false},
    };
    for (const Case& c : cases) {
        Parent f({SubAt{.startFrame = c.startFrame, .options = c.options}});
        CPXE* s = f.sub(0);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->appFinished(), !c.child) << c.name;
        EXPECT_EQ(s->hoImgWidth, 50) << c.name;
        // The object is on the frame's sub-application slots either way.
        EXPECT_EQ(f.run().subApps[0], s) << c.name;
        if (c.child) {
            EXPECT_EQ(s->subApp->currentFrame, c.startFrame) << c.name;
            EXPECT_EQ(s->subApp->parentApp, &f.p.app) << c.name;
            EXPECT_EQ(s->subApp->file, f.p.app.file) << c.name << ": the child reads through its parent's reader";
        }
    }
}

TEST(CPXE, ChildPlaysOneLoopPerParentLoop) {
    Parent f({SubAt{}});
    CPXE* s = f.sub(0);
    ASSERT_TRUE(s->subApp && s->subApp->run);
    EXPECT_EQ(s->subApp->run->rhLoopCount, 1);
    EXPECT_EQ(s->getFrameNumber(), 2);
    EXPECT_TRUE(s->frameChanged());
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(s->subApp->run->rhLoopCount, 2);
    EXPECT_FALSE(s->frameChanged());
    // Without the parent-size option the child's window is its parent's.
    EXPECT_EQ(s->subApp->gaCxWin, 640);
    EXPECT_EQ(s->subApp->gaCyWin, 480);
    // Asked for its next frame, it changes at the end of its next loop.
    s->nextFrame();
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(s->getFrameNumber(), 3);
    EXPECT_TRUE(s->frameChanged());
}

TEST(CPXE, ParentSizeOptionGivesTheChildTheObjectsSize) {
    Parent f({SubAt{.options = play | dwzw::pxeopt::parentSize}});
    CPXE* s = f.sub(0);
    ASSERT_TRUE(s->subApp);
    EXPECT_EQ(s->subApp->gaCxWin, 50);
    EXPECT_EQ(s->subApp->gaCyWin, 40);
}

TEST(CPXE, JumpFrameBounds) {
    struct Case {
        int n;
        int quit;
        int param;
    } cases[] = {{-1, 0, 0}, {4096, 0, 0}, {0, 3, 0x8000}, {4095, 3, 0x8000 | 4095}, {2, 3, 0x8002}};
    for (const Case& c : cases) {
        Parent f({SubAt{}});
        CPXE* s = f.sub(0);
        s->jumpFrame(c.n);
        EXPECT_EQ(s->subApp->run->rhQuit, c.quit) << "jumpFrame " << c.n;
        EXPECT_EQ(s->subApp->run->rhQuitParam, c.param) << "jumpFrame " << c.n;
    }
}

TEST(CPXE, GlobalsOfTheChild) {
    Parent f({SubAt{}, SubAt{.options = 0}});
    CPXE* s = f.sub(0);
    s->setGlobalValue(0, CValue(2.5));
    CValue* v = s->getGlobalValue(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getType(), CValue::TYPE_DOUBLE);
    EXPECT_EQ(v->getDouble(), 2.5);
    EXPECT_EQ(f.p.app.getGlobalValueAt(0)->getInt(), 0) << "the child keeps globals of its own";
    s->setGlobalString(1, u"abc");
    EXPECT_EQ(s->getGlobalString(1), u"abc");
    // Without a child: "" and the parent's temporary value 0.
    CPXE* empty = f.sub(1);
    EXPECT_EQ(empty->getGlobalString(2), u"");
    ASSERT_NE(empty->getGlobalValue(0), nullptr);
    EXPECT_EQ(empty->getGlobalValue(0)->getInt(), 0);
    EXPECT_FALSE(empty->isPaused());
}

TEST(CPXE, ChildIsPausedWithItsParent) {
    Parent f({SubAt{}});
    CPXE* s = f.sub(0);
    f.run().pause();
    EXPECT_TRUE(s->isPaused());
    const int loops = s->subApp->run->rhLoopCount;
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(s->subApp->run->rhLoopCount, loops) << "a paused parent does not play its child";
    f.run().resume();
    EXPECT_FALSE(s->isPaused());
    // The object's own pause acts on its child alone.
    s->pause();
    EXPECT_TRUE(s->isPaused());
    EXPECT_FALSE(f.run().isPaused());
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(s->subApp->run->rhLoopCount, loops);
    s->resume();
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(s->subApp->run->rhLoopCount, loops + 1);
}

TEST(CPXE, ModalChildHoldsItsParentUntilEndApp) {
    Parent f({SubAt{.options = play | modal}});
    CPXE* s = f.sub(0);
    EXPECT_EQ(f.p.app.modalSubapp, s);
    EXPECT_EQ(f.run().rh2PauseCompteur, 1);
    const int parentLoops = f.run().rhLoopCount;
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(f.run().rhLoopCount, parentLoops) << "the parent only plays its child";
    EXPECT_EQ(s->subApp->run->rhLoopCount, 2);
    s->endApp();
    EXPECT_EQ(f.p.app.modalSubapp, nullptr);
    EXPECT_EQ(f.run().rh2PauseCompteur, 0);
    EXPECT_TRUE(s->hoFlags & HOF_DESTROYED);
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(f.run().objectAt(0), nullptr) << "destroyed at the end of the loop";
    EXPECT_EQ(f.run().rh2PauseCompteur, 0) << "its pause is given back once";
    EXPECT_EQ(f.run().nSubApps, 0);
}

// The child's end resumes the parent and so would the kill itself: the
// object gives back the one pause it took, so a pause taken meanwhile by
// something else stays.
TEST(CPXE, KillingAModalObjectResumesItsParentOnce_DepartsFromTheDoubleResume) {
    Parent f({SubAt{.options = play | modal}});
    f.run().pause();  // say a question is shown meanwhile
    EXPECT_EQ(f.run().rh2PauseCompteur, 2);
    f.run().f_KillObject(0, false);
    EXPECT_EQ(f.p.app.modalSubapp, nullptr);
    EXPECT_EQ(f.run().rh2PauseCompteur, 1);
}

TEST(CPXE, ChildThatCannotBeReadLeavesTheObjectEmpty) {
    Parent f({SubAt{.options = play | modal, .atStart = false}});
    // The parent's reader now holds no data file.
    std::vector<uint8_t> junk(64, 0x5A);
    std::unique_ptr<CFile> damaged = CFile::initWithBytes(junk.data(), junk.size());
    CFile* kept = f.p.app.file;
    f.p.app.file = damaged.get();
    const int n = f.run().f_CreateObject(-1, f.run().rhOiList[0]->oilOi, 30, 30, 0, 0, 0, -1);
    f.p.app.file = kept;
    ASSERT_GE(n, 0);
    CPXE* s = f.sub(n);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->appFinished());
    EXPECT_EQ(f.p.app.modalSubapp, nullptr);
    EXPECT_EQ(f.run().rh2PauseCompteur, 0) << "the parent goes on";
    const int loops = f.run().rhLoopCount;
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(f.run().rhLoopCount, loops + 1);
    EXPECT_EQ(f.run().objectAt(n), s);
}

// Frame 0 shows frame 1, which shows frame 0 again: each child is a new
// application, and the chain stops at a fixed depth.
TEST(CPXE, GameThatEmbedsItselfStopsAtAFixedDepth) {
    dwzw::Application a;
    for (int16_t other : {1, 0}) {
        int16_t oi = a.add(dwzw::objectInfo(dwzw::SubApplication{
            .name = "Other" + std::to_string(other), .width = 40, .height = 30, .startFrame = other}));
        dwzw::Frame f{.width = 100, .height = 80};
        f.objects = {{.oi = oi}};
        a.frames.push_back(f);
    }
    PlayedApp p(a);
    ASSERT_TRUE(p.loaded);
    ASSERT_TRUE(p.tick());
    int depth = 0;
    CRunApp* app = &p.app;
    while (app->run && app->run->objectAt(0) != nullptr) {
        auto* s = dynamic_cast<CPXE*>(app->run->objectAt(0));
        ASSERT_NE(s, nullptr);
        if (!s->subApp) break;
        app = s->subApp.get();
        depth++;
    }
    EXPECT_EQ(depth, CPXE::kMaxDepth);
}

TEST(CPXE, HideShowAndSize) {
    Parent f({SubAt{.visible = false}});
    CPXE* s = f.sub(0);
    ASSERT_NE(s->sprite, nullptr);
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(s->sprite->sprFlags & SF_HIDDEN);
    s->show();
    EXPECT_TRUE(s->isVisible());
    s->hide();
    EXPECT_FALSE(s->isVisible());
    // A new size reaches the child's window at the next loop.
    s->setWidth(30);
    ASSERT_TRUE(f.p.tick());
    EXPECT_EQ(s->subApp->gaCxWin, 30);
    EXPECT_EQ(s->hoRect.right, s->hoX + 30);
}

// The touch hit test: a touch on a visible sub-application presses the
// parent's button but raises no click there; the child gets the touch.
// A hidden sub-application in an earlier slot is passed over rather than
// ending the walk.
TEST(CPXE, TouchOnAVisibleSubAppClicksOnlyInTheChild_HiddenSlotPassedOver) {
    struct Case {
        const char* name;
        double x, y;
        bool parentClick;
    } cases[] = {
        {"inside the visible one", 110, 20, false},
        {"inside the hidden one only", 20, 20, true},
        {"outside both", 300, 200, true},
        {"on the right edge (exclusive)", 150, 20, true},
    };
    for (const Case& c : cases) {
        Parent f({SubAt{.visible = false, .x = 10, .y = 10}, SubAt{.visible = true, .x = 100, .y = 10}});
        auto touch = std::make_shared<CTouch>();
        touch->x = c.x;
        touch->y = c.y;
        f.p.app.touchesBegan({touch});
        EXPECT_EQ(f.p.app.mouseClick != 0, c.parentClick) << c.name;
        EXPECT_TRUE(f.p.app.bMouseDown) << c.name;
        EXPECT_TRUE(f.sub(1)->subApp->bMouseDown) << c.name << ": the touch reaches the child";
    }
}

}  // namespace

}  // namespace runtime_CPXE_test
