// The writer's kind builders, written in both string modes and read back by
// the player: each row builds one object info, places it in a frame, loads
// the frame and checks what the player read.
#include <gtest/gtest.h>

#include <functional>

#include "application/CAnimHeader.h"
#include "application/CDefObject.h"
#include "application/CFontBank.h"
#include "application/CImageBank.h"
#include "application/CMoveDef.h"
#include "application/COC.h"
#include "application/COI.h"
#include "application/COIList.h"
#include "application/CObjectCommon.h"
#include "application/CRunFrame.h"
#include "application/LoadedApp.h"
#include "dwzwriter/DwzWriter.h"
#include "graphics/CFont.h"

namespace dwzwriter_Builders_test {

namespace {

using namespace dwzw;

// One kind under test. build has to leave exactly one object info, under handle 0, because the
// round trip asserts the count and then looks up handle 0. check receives that info after the
// player has loaded it. An ASSERT inside check leaves only the lambda, so the following rows still
// run.
struct Row {
    const char* what;
    std::function<void(Application&)> build;  // adds object info 0 (and what it needs)
    std::function<void(const COI&)> check;
};

// Returns a reference, so it cannot report a wrong definition type with null, and gtest's ASSERT
// macros need a void function. It throws instead, and the round-trip test turns the exception into
// a failure of that row alone.
CObjectCommon& common(const COI& oi) {
    auto* oc = dynamic_cast<CObjectCommon*>(oi.oiOC.get());
    if (!oc) throw std::runtime_error("no common definition");
    return *oc;
}

// Each check repeats literals from its own build, so a change to one side needs the same change on
// the other. Handles count from 0 in every row, because each row starts with a fresh Application.
const Row kRows[] = {
    {"active with animations, movements, values and strings",
     [](Application& a) {
         int16_t img = a.addImage(solidImage(8, 8, 0xFF0000FF));
         // The ball is listed first and must come back as movement 0, with the stationary one
         // bringing the count to 2. The single image handle is used twice in direction 8, which
         // gives the frame list 0, 0 expected below.
         a.add(Active{.name = "Hero",
                      .images = {img},
                      .animations = {{.anim = 1, .dir = 8, .images = {img, img}, .maxSpeed = 50}},
                      .movements = {Ball{.speed = 30, .angles = 2, .start = {.dirs = 1 << 8}}, Stationary{}},
                      .values = {7, -3},
                      .strings = {"Zoë"}});
     },
     [](const COI& oi) {
         EXPECT_EQ(oi.oiType, kind::active);
         EXPECT_EQ(oi.oiName, u"Hero");
         CObjectCommon& oc = common(oi);
         // The whole word is compared, so one extra or missing flag fails the row. The string in
         // this row adds no flag of its own to the expected set.
         EXPECT_EQ(oc.ocOEFlags, oe::movements | oe::animations | oe::values | oe::sprite);
         EXPECT_EQ(oc.ocFlags2, flags2::visibleAtStart);
         ASSERT_TRUE(oc.ocAnimations);
         // getAnim returns a plain pointer, so this has to hold before the lines below follow it
         // into the directions.
         ASSERT_NE(oc.ocAnimations->getAnim(1), nullptr);
         ASSERT_TRUE(oc.ocAnimations->getAnim(1)->anDirs[8]);
         EXPECT_EQ(oc.ocAnimations->getAnim(1)->anDirs[8]->adFrames, (std::vector<int16_t>{0, 0}));
         ASSERT_TRUE(oc.ocMovements);
         ASSERT_EQ(oc.ocMovements->nMovements, 2);
         auto* ball = dynamic_cast<CMoveDefBall*>(oc.ocMovements->get(0));
         ASSERT_NE(ball, nullptr);
         EXPECT_EQ(ball->mbSpeed, 30);
         EXPECT_EQ(ball->mbAngles, 2);
         // The start direction travels as a bit mask: direction 8 is 1 << 8, or 256, and not the
         // number 8.
         EXPECT_EQ(ball->mvDirAtStart, 1 << 8);
         ASSERT_TRUE(oc.ocValues);
         EXPECT_EQ(oc.ocValues->values, (std::vector<int32_t>{7, -3}));
         ASSERT_TRUE(oc.ocStrings);
         // The ë lies outside ASCII, so the text survives only if writer and reader agree on the
         // conversion. The expected value is the same in both string modes.
         EXPECT_EQ(oc.ocStrings->strings, (std::vector<std::u16string>{u"Zoë"}));
     }},
    {"hidden active without values", [](Application& a) { a.add(Active{.name = "Ghost", .visible = false}); },
     [](const COI& oi) {
         CObjectCommon& oc = common(oi);
         // Only the visibility bit is masked out, so this row says nothing about the other bits of
         // the word.
         EXPECT_EQ(oc.ocFlags2 & flags2::visibleAtStart, 0);
         // An object without values or movements has no table at all, rather than an empty one.
         EXPECT_FALSE(oc.ocValues);
         EXPECT_FALSE(oc.ocMovements);
     }},
    {"backdrop takes its image's size",
     [](Application& a) {
         int16_t img = a.addImage(solidImage(12, 6, 0x00FF00FF, pixels::rgb565));
         // No size is given here, so the 12 and 6 checked below can only come from the image.
         // Unequal sides also reveal a swap of width and height.
         a.add(Backdrop{.name = "Floor", .image = img, .obstacle = 2});
     },
     [](const COI& oi) {
         EXPECT_EQ(oi.oiType, kind::backdrop);
         auto* b = dynamic_cast<COCBackground*>(oi.oiOC.get());
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->ocImage, 0);
         EXPECT_EQ(b->ocCx, 12);
         EXPECT_EQ(b->ocCy, 6);
         EXPECT_EQ(b->ocObstacleType, 2);
     }},
    {"quick backdrop of a gradient",
     [](Application& a) {
         // Unlike the plain backdrop, this kind has no image to measure and carries its own width
         // and height.
         a.add(QuickBackdrop{.name = "Sky",
                             .width = 64,
                             .height = 32,
                             .fillType = 2,
                             .color1 = rgb(1, 2, 3),
                             .color2 = rgb(4, 5, 6),
                             .gradientFlags = 1});
     },
     [](const COI& oi) {
         EXPECT_EQ(oi.oiType, kind::quickBackdrop);
         auto* q = dynamic_cast<COCQBackdrop*>(oi.oiOC.get());
         ASSERT_NE(q, nullptr);
         EXPECT_EQ(q->ocCx, 64);
         EXPECT_EQ(q->ocFillType, 2);
         EXPECT_EQ(q->ocGradientFlags, 1);
         // Only the difference between the two colors is checked, so this row does not pin down
         // the order of the color channels.
         EXPECT_NE(q->ocColor1, q->ocColor2);
     }},
    {"text",
     [](Application& a) {
         a.addFont(FontRecord{.handle = 0, .faceName = "Sans"});
         a.add(Text{.name = "Label", .text = "Hällo", .color = rgb(255, 0, 0), .flags = 0x1, .width = 80});
     },
     [](const COI& oi) {
         EXPECT_EQ(oi.oiType, kind::text);
         CDefTexts* t = common(oi).texts();
         ASSERT_NE(t, nullptr);
         EXPECT_EQ(t->otCx, 80);
         // The size is asserted before the first text is indexed, since an empty list would make
         // the next lines read past its end.
         ASSERT_EQ(t->otTexts.size(), 1u);
         EXPECT_EQ(t->otTexts[0]->tsText, u"Hällo");
         EXPECT_EQ(t->otTexts[0]->tsFlags, 0x1);
     }},
    {"counter with its range", [](Application& a) { a.add(Counter{.name = "Coins", .init = 5, .min = 0, .max = 10}); },
     [](const COI& oi) {
         EXPECT_EQ(oi.oiType, kind::counter);
         CDefCounter* c = common(oi).counter();
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(c->ctInit, 5);
         EXPECT_EQ(c->ctMaxi, 10);
         ASSERT_TRUE(common(oi).ocCounters);
         // The counter is built without a look, so text is the display expected by default.
         EXPECT_EQ(common(oi).ocCounters->odDisplayType, display::text);
     }},
    {"score of player 2 in digits",
     [](Application& a) {
         std::vector<int16_t> digits;
         // Ten images, one for each digit, receive handles 0 to 9. Their number returns as
         // nFrames.
         for (int i = 0; i < 10; i++) digits.push_back(a.addImage(solidImage(4, 6, 0xFFFFFFFF)));
         a.add(Score{.name = "Score", .player = 1, .look = {.display = display::digits, .images = digits}});
     },
     [](const COI& oi) {
         EXPECT_EQ(oi.oiType, kind::score);
         ASSERT_TRUE(common(oi).ocCounters);
         // Players count from 0 in the data, so the value 1 stands for player 2.
         EXPECT_EQ(common(oi).ocCounters->odPlayer, 1);
         EXPECT_EQ(common(oi).ocCounters->nFrames, 10);
     }},
    {"lives as a bar",
     [](Application& a) {
         a.add(Lives{.name = "Lives",
                     .look = {.display = display::horizontalBar, .color = rgb(0, 0, 255), .width = 50, .height = 8}});
     },
     [](const COI& oi) {
         EXPECT_EQ(oi.oiType, kind::lives);
         ASSERT_TRUE(common(oi).ocCounters);
         EXPECT_EQ(common(oi).ocCounters->odDisplayType, display::horizontalBar);
         EXPECT_EQ(common(oi).ocCounters->odCx, 50);
         // The row sets one color and no fill type, so the 1 expected here is not copied from a
         // field of the row.
         EXPECT_EQ(common(oi).ocCounters->ocFillType, 1);
     }},
};

// Every row runs twice, once in each string mode, with a new Application each time so that no
// handles carry over. An ASSERT in this body ends the whole test, unlike one inside a row's check.
TEST(WriterBuilders, RoundTripThroughThePlayer) {
    for (bool unicode : {false, true}) {
        for (const Row& r : kRows) {
            SCOPED_TRACE(std::string(r.what) + (unicode ? ", 16-bit strings" : ", 8-bit strings"));
            Application a;
            a.unicode = unicode;
            r.build(a);
            // A second object info would go unchecked, because only handle 0 is looked up below.
            ASSERT_EQ(a.objectInfos.size(), 1u);
            EXPECT_EQ(a.objectInfos[0].handle, 0);
            a.frames.push_back({.objects = {{.oi = 0, .x = 10, .y = 20}}});
            LoadedApp l(a);
            ASSERT_TRUE(l.ok);
            CRunFrame frame(&l.app);
            // The definition is examined only after the frame that places the object has been
            // loaded.
            ASSERT_TRUE(frame.loadFullFrame(0));
            COI* oi = l.app.OIList->getOIFromHandle(0);
            ASSERT_NE(oi, nullptr);
            ASSERT_NE(oi->oiOC, nullptr);
            // Catches what common() throws, so one row with a wrong definition does not keep the
            // remaining rows from running.
            try {
                r.check(*oi);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

// Handles: -1 takes the next free one; images, fonts, sounds and
// extensions land in their banks in the order given.
TEST(WriterBuilders, ApplicationPlacesEveryChunk) {
    Application a;
    a.unicode = true;
    EXPECT_EQ(a.addImage(solidImage(2, 2, 0x000000FF)), 0);
    EXPECT_EQ(a.addImage(ImageRecord{.handle = 5, .width = 1, .height = 1, .rgba = {1, 2, 3, 4}}), 5);
    // The next free handle is one above the highest in use, not the first gap: after 0 and 5 comes
    // 6, although 1 to 4 are unused.
    EXPECT_EQ(a.addImage(solidImage(2, 2, 0x000000FF)), 6);
    // Each bank counts on its own, so the first sound gets 0 even though three images are already
    // there.
    EXPECT_EQ(a.addSound(Sound{.name = "Ding"}), 0);
    EXPECT_EQ(a.addExtension({.name = "Layer.mfx"}), 0);
    EXPECT_EQ(a.add(Active{.handle = 3}), 3);
    EXPECT_EQ(a.add(Active{}), 4);
    a.frames.push_back({});
    a.frames.push_back({});
    LoadedApp l(a);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.app.frameMaxIndex, 2);
    // Both limits are one past the highest handle, not counts of items. Object infos 3 and 4 give
    // 5, and images 0, 5 and 6 give 7.
    EXPECT_EQ(l.app.OIList->oiMaxHandle, 5);
    EXPECT_EQ(l.app.imageBank->nHandlesReel, 7);
}

// Fonts added without a handle take the next free ones, so two fonts are
// two faces in the player.
TEST(WriterBuilders, EveryFontGetsItsOwnHandle) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "16-bit strings" : "8-bit strings");
        Application a;
        a.unicode = unicode;
        FontRecord title{.lfHeight = -22, .lfWeight = 700, .faceName = "Title"};
        FontRecord body{.lfHeight = -18, .faceName = "Body"};
        EXPECT_EQ(a.addFont(title), 0);
        EXPECT_EQ(a.addFont(body), 1);
        EXPECT_EQ(a.addFont(FontRecord{.handle = 7}), 7);
        // Continues above the explicit handle: 7 is taken, so this one gets 8.
        EXPECT_EQ(a.addFont(FontRecord{}), 8);
        LoadedApp l(a);
        ASSERT_TRUE(l.ok);
        CFontBank& bank = *l.app.fontBank;
        // Fonts are marked first and then loaded together. Only handles 0 and 1 are marked, so
        // only these two are asked for afterwards.
        bank.setToLoad(0);
        bank.setToLoad(1);
        bank.load();
        CFont* f0 = bank.getFontFromHandle(0);
        CFont* f1 = bank.getFontFromHandle(1);
        ASSERT_NE(f0, nullptr);
        ASSERT_NE(f1, nullptr);
        EXPECT_EQ(f0->lfFaceName, u"Title");
        // The record was written with -22 and the player holds 22: the sign of the height is
        // dropped on the way.
        EXPECT_EQ(f0->lfHeight, 22);
        EXPECT_EQ(f0->lfWeight, 700);
        EXPECT_EQ(f1->lfFaceName, u"Body");
        EXPECT_EQ(f1->lfHeight, 18);
        // The body font sets no weight, so 400 is the default that has to arrive.
        EXPECT_EQ(f1->lfWeight, 400);
    }
}

// The banks are filled directly, because the add functions would hand out handles themselves. The
// clash must therefore be noticed by write(), which throws std::invalid_argument.
TEST(WriterBuilders, RefusesTwoItemsOfABankWithOneHandle) {
    const std::pair<const char*, std::function<void(Application&)>> cases[] = {
        {"object infos",
         [](Application& a) {
             a.objectInfos = {objectInfo(Active{.handle = 2}), objectInfo(Active{.handle = 2})};
         }},
        {"images",
         [](Application& a) {
             a.images = {solidImage(1, 1, 0xFF), solidImage(2, 2, 0xFF)};
             a.images[0].handle = a.images[1].handle = 4;
         }},
        {"fonts",
         [](Application& a) {
             a.fonts = {FontRecord{.handle = 0}, FontRecord{.handle = 0}};
         }},
        {"fonts equal on 16 bits",
         [](Application& a) {
             // The two numbers differ as wide integers but share their low 16 bits: 0x10001 &
             // 0xFFFF is 1.
             a.fonts = {FontRecord{.handle = 1}, FontRecord{.handle = 0x10001}};
         }},
        {"sounds",
         [](Application& a) {
             // The names differ, which shows that the handle alone decides.
             a.sounds = {Sound{.handle = 3}, Sound{.handle = 3, .name = "other"}};
         }},
    };
    for (const auto& [what, build] : cases) {
        Application a;
        build(a);
        EXPECT_THROW(a.write(), std::invalid_argument) << "two " << what << " with one handle";
    }
    // The counterpart to the refused cases: without it, a write() that threw every time would pass
    // the loop above. Handle 0 occurs once among the fonts and once among the images, which is
    // allowed.
    Application fine;
    fine.fonts = {FontRecord{.handle = 0}, FontRecord{.handle = 1}};
    fine.images = {solidImage(1, 1, 0xFF)};
    fine.images[0].handle = 0;
    EXPECT_NO_THROW(fine.write()) << "one handle each, and the same handle in two banks";
}

}  // namespace

}  // namespace dwzwriter_Builders_test
