/*
 * Builds small applications with the dwzw structures, loads them through LoadedApp and checks what
 * CRunFrame::loadFullFrame makes of each frame. A frame keeps its own sizes, layers, level objects
 * and fades, while the image, font and sound banks, the object infos and the event program belong
 * to the application and are brought to what the loaded frame needs. Tests that load two frames in
 * turn therefore look at both the frame and the application after the second load. The sub-chunk
 * test for layers works differently: it hands loadLayers a bare reader and a size. Several tests
 * run once with 8-bit and once with unicode strings, since the text length changes the layout of
 * the bytes.
 */
#include "application/CRunFrame.h"

#include <gtest/gtest.h>

#include <functional>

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
#include "dwzwriter/Routines.h"
#include "events/CEventProgram.h"
#include "graphics/CFont.h"
#include "graphics/CImage.h"
#include "runtime/CLayer.h"

namespace application_CRunFrame_test {

namespace {
// The object is hidden and has no oeFlags, so it adds nothing to a frame's mask bits until a test
// sets flags on its common part.
dwzw::ObjectInfo active(int16_t handle, std::vector<int16_t> images = {}) {
    return dwzw::objectInfo(dwzw::Active{.handle = handle, .images = images, .visible = false, .oeFlags = 0});
}

dwzw::ObjectInfo text(int16_t handle, int16_t font) {
    return dwzw::objectInfo(dwzw::Text{
        .handle = handle, .text = "t", .font = font, .width = 10, .height = 10, .visible = false, .oeFlags = 0});
}

// The obstacle value shows up in getMaskBits: a backdrop with obstacle 1 on the lowest layer adds
// bit 1.
dwzw::ObjectInfo backdrop(int16_t handle, int16_t obstacle, int16_t image) {
    return dwzw::objectInfo(
        dwzw::Backdrop{.handle = handle, .image = image, .width = 4, .height = 4, .obstacle = obstacle});
}

// The handle is set on the finished record, so tests can leave gaps in the numbering, such as 1, 2
// and 4.
dwzw::ImageRecord image(int16_t handle) {
    dwzw::ImageRecord r = dwzw::solidImage(4, 4, 0xFFFFFFFF);
    r.handle = handle;
    return r;
}

// Frame 0 fills in the optional parts and frame 1 sets little beyond its size, so loading them in
// turn shows both the values read and the defaults left when a sub-chunk is absent.
dwzw::Application twoFrames(bool unicode) {
    dwzw::Application a;
    a.unicode = unicode;
    a.objectInfos = {active(0)};
    a.header.gaCxWin = 480;
    a.header.gaCyWin = 320;
    dwzw::Frame full;
    full.width = 640;
    full.height = 480;
    full.background = 0x302010;
    full.flags = 0x8000;
    full.name = "Level Ünö";
    // The second level object has handle 3 at index 1, so a lookup that mixed up handles and
    // indexes would not find it.
    full.objects = {{.oi = 0, .x = 5, .y = 6, .handle = 0}, {.oi = 0, .x = 7, .y = 8, .handle = 3}};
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
    a.frames.push_back(full);
    dwzw::Frame bare;
    bare.width = 320;
    bare.height = 240;
    // This takes the event chunk away altogether, which is not the same as an empty one: the
    // frame's maxObjects then becomes 0 instead of a number from the chunk.
    bare.events.reset();
    a.frames.push_back(bare);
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
        // The window takes the smaller of the frame size and the application window: the frame is
        // 640 by 480 and the window 480 by 320, which gives 480 by 320.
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
        // The program hangs on the application, not on the frame, so its maxObjects is checked
        // apart from the frame's own copy of the number.
        ASSERT_NE(l.app.events, nullptr);
        EXPECT_EQ(l.app.events->maxObjects, 400);
        EXPECT_EQ(f.m_wRandomSeed, 1234);
        EXPECT_EQ(f.m_dwMvtTimerBase, 60);
        EXPECT_EQ(f.joystick, 2);
        EXPECT_EQ(f.iPhoneOptions, 0x21);

        // The second frame is loaded into the same application while the first still exists, so
        // values left over from frame 0 would show up here.
        CRunFrame g(&l.app);
        ASSERT_TRUE(g.loadFullFrame(1));
        // Here the frame is the smaller side, 320 by 240 against a window of 480 by 320, so the
        // frame size is used.
        EXPECT_EQ(g.leEditWinWidth, 320);
        EXPECT_EQ(g.leEditWinHeight, 240);
        EXPECT_EQ(g.description(), u"");
        // A frame that was given no random seed reports -1, which keeps it apart from a seed of 0.
        EXPECT_EQ(g.m_wRandomSeed, -1);
        EXPECT_FALSE(g.fadeIn || g.fadeOut);
        // No event chunk: an empty event program, not the previous frame's.
        EXPECT_EQ(g.maxObjects, 0);
        // The two numbers part ways here: the frame says 0, while the emptied program falls back
        // to 500 rather than keeping the 400 of frame 0.
        EXPECT_EQ(l.app.events->maxObjects, 500);
    }
}

// With flag 0x100 the frame takes the size of the view, here the whole 568 by 384 screen, in place
// of its own 480 by 320. The virtual rectangle is then widened where it is smaller than the frame
// and otherwise left alone. In the second case the right edge stays at 2000, since that is beyond
// 568, and the bottom goes from 350 to 384.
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
        a.frames.push_back(fr);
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
    // The screen size is static in CRunApp and outlives this test, so it is set to 1280 by 720
    // again for whatever runs next in the same process.
    CRunApp::setScreenSizePixels(1280, 720);
}

TEST(CRunFrame, RefusesBadIndexesAndDamagedFrames) {
    LoadedApp l(twoFrames(false));
    ASSERT_TRUE(l.ok);
    // The application has frames 0 and 1, so -1 and 2 are the nearest indexes outside the range on
    // either side.
    for (int i : {-1, 2, 100}) EXPECT_FALSE(CRunFrame(&l.app).loadFullFrame(i)) << i;

    dwzw::Application a;
    dwzw::Frame fr;
    fr.extra.push_back({0x3338, 0, {0xFF, 0xFF, 0, 0}});  // 65535 level objects in 4 bytes
    a.frames.push_back(fr);
    dwzw::Frame fl;
    fl.extra.push_back({0x3341, 0, {3, 0, 0, 0, 1, 2, 3, 4}});  // 3 layers in 8 bytes
    a.frames.push_back(fl);
    LoadedApp d(a);
    // Loading the application succeeds even though both frames are damaged: the level objects and
    // layers are checked when a frame is loaded, not before.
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
        // The text borrows the animations of an active object with image 2, so one object info
        // needs both a font and an image.
        t.common->animations = active(0, {2}).common->animations;
        a.objectInfos = {active(0, {1, 2}), t, text(5, 0), backdrop(7, 1, 4)};
        dwzw::Frame fa, fb;
        fa.objects = {{.oi = 0}, {.oi = 2}, {.oi = 7}};
        // Object info 99 has no record, yet the frame still has to load.
        fb.objects = {{.oi = 2}, {.oi = 5}, {.oi = 99}};
        a.frames = {fa, fb};
        a.images = {image(1), image(2), image(4)};
        dwzw::FontRecord f0, f3;
        f0.handle = 0;
        f3.handle = 3;
        a.fonts = {f0, f3};
        a.sounds = {{0, "a"}, {1, "b"}};
        LoadedApp l(a);
        ASSERT_TRUE(l.ok);
        CRunApp& app = l.app;

        auto A = std::make_unique<CRunFrame>(&app);
        ASSERT_TRUE(A->loadFullFrame(0));
        // The argument is the handle of a level object, not of an object info: 2 is the third
        // object placed, the backdrop, whose type is 1.
        EXPECT_EQ(A->LOList->getLOFromHandle(2)->loType, 1);
        for (int h : {1, 2, 4}) EXPECT_NE(app.imageBank->getImageFromHandle(h), nullptr) << h;
        // Image 2 is counted once for the active object 0 and once for the text 2, while its
        // record is loaded a single time.
        EXPECT_EQ(app.imageBank->getImageFromHandle(2)->useCount, 2);
        EXPECT_NE(app.fontBank->getFontFromHandle(3), nullptr);
        // Font 0 is in the file, but only object info 5 uses it and frame A does not place that
        // one.
        EXPECT_EQ(app.fontBank->getFontFromHandle(0), nullptr);
        // These addresses are taken before the second load and compared after it, which shows that
        // the image, the font and the definition were kept and not read again.
        CImage* shared = app.imageBank->getImageFromHandle(2);
        CFont* font3 = app.fontBank->getFontFromHandle(3);
        COC* def2 = app.OIList->getOIFromHandle(2)->oiOC.get();
        ASSERT_NE(def2, nullptr);
        // The two calls form one walk: getFirstOI starts it and every getNextOI goes on from the
        // last answer, so the order of these lines matters.
        EXPECT_EQ(app.OIList->getFirstOI(), app.OIList->getOIFromHandle(0));
        EXPECT_EQ(app.OIList->getNextOI(), app.OIList->getOIFromHandle(2));
        EXPECT_EQ(app.OIList->getNextOI(), nullptr);  // the backdrop is not current
        // The bit comes from the backdrop with obstacle 1; the active object and the text have no
        // flags that would add to it.
        EXPECT_EQ(A->getMaskBits(), 1);

        // A sound kept playing is marked between the two loads.
        app.soundBank->setToLoad(1);
        // Frame A is still alive during this load, so what disappears from the banks goes because
        // B does not need it, not because A was destroyed.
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
        // The object info itself stays in the list for the whole application; only its definition
        // is released when a frame does not place it.
        EXPECT_EQ(app.OIList->getOIFromHandle(0)->oiOC, nullptr);
        // Neither frame was given events that play a sound, so the mark set by hand is what brings
        // in sound 1. The frame load must therefore not clear marks made before it.
        EXPECT_NE(app.soundBank->getSoundFromHandle(1), nullptr);
        EXPECT_EQ(app.soundBank->getSoundFromHandle(0), nullptr);
        // Frame B places no backdrop, so nothing sets a mask bit.
        EXPECT_EQ(B->getMaskBits(), 0);
    }
}

// getMaskBits goes through the level objects in their order and ends at the first one above layer
// 0, so what it returns depends on the order and not just on the set of objects.
TEST(CRunFrame, MaskBitsStopAtTheFirstUpperLayer) {
    dwzw::Application a;
    auto platform = active(3);
    platform.common->oeFlags = 0x2;
    // Together with oeFlags 0x2, the value 2 placed from bit 4 of flags2 makes this active object
    // add mask bit 2, as the first case shows.
    platform.common->flags2 = 2 << 4;
    a.objectInfos = {backdrop(0, 1, 0), backdrop(1, 2, 0), platform};
    // In the first case the backdrop gives 1 and the platform 2, then layer 1 ends the walk: 3. In
    // the second case the layer 1 object comes before the platform, which leaves 1. In the third
    // it comes first, so even the lowest-layer backdrop after it is not counted: 0.
    struct Case {
        std::vector<dwzw::LevelObject> objects;
        int bits;
    } cases[] = {
        {{{.oi = 0}, {.oi = 3}, {.oi = 1, .layer = 1}}, 3},
        {{{.oi = 0}, {.oi = 1, .layer = 1}, {.oi = 3}}, 1},
        {{{.oi = 1, .layer = 1}, {.oi = 0}}, 0},
    };
    for (const auto& c : cases) {
        dwzw::Frame fr;
        fr.objects = c.objects;
        // The list is replaced, not added to, so the frame under test has index 0 in each round.
        a.frames = {fr};
        LoadedApp l(a);
        ASSERT_TRUE(l.ok);
        CRunFrame f(&l.app);
        ASSERT_TRUE(f.loadFullFrame(0));
        EXPECT_EQ(f.getMaskBits(), c.bits);
    }
}

namespace {
// An event chunk whose block holds the given bytes.
std::vector<uint8_t> eventsWithBlock(int16_t maxObjects, const std::vector<uint8_t>& block) {
    // Starts from an empty chunk, takes off its closing tag, adds a tagged block with its length
    // and closes the chunk again. The maximum object count is already in the part that is kept.
    std::vector<uint8_t> c = dwzw::emptyEventChunk(maxObjects);
    c.resize(c.size() - 4);  // before "<<ER"
    const char* tag = "ERev";
    // Copying exactly four characters leaves out the string's closing zero byte, which would shift
    // everything after it.
    c.insert(c.end(), tag, tag + 4);
    auto n = static_cast<uint32_t>(block.size());
    // The length goes out as four bytes, lowest first: a block of 16 bytes gives 16, 0, 0, 0.
    for (int i = 0; i < 4; i++) c.push_back(static_cast<uint8_t>(n >> (8 * i)));
    c.insert(c.end(), block.begin(), block.end());
    const char* end = "<<ER";
    c.insert(c.end(), end, end + 4);
    return c;
}
}  // namespace

// Event blocks of one group without events (the loader walks the block).
const std::vector<uint8_t> kBlockA = {0xF0, 0xFF, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The first four bytes equal those of kBlockA and later ones differ, so comparing loadedEvents
// tells whose block the program holds.
const std::vector<uint8_t> kBlockB = {0xF0, 0xFF, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

// The frame's event program is read with the frame, into the application's
// program, in the order of the sub-chunks; a frame without one, or with a
// damaged one, runs no events (and not the previous frame's).
TEST(CRunFrame, LoadsItsEventProgram) {
    // The frame's number and the program's number are kept apart because they differ when there is
    // no event chunk: 0 for the frame and 500 for the program. With damaged events both are 500.
    struct Case {
        const char* what;
        std::optional<std::vector<uint8_t>> events;
        int16_t frameMaxObjects;
        int16_t programMaxObjects;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
        {"events of its own", eventsWithBlock(350, kBlockA), 350, 350, kBlockA},
        {"no event chunk", std::nullopt, 0, 500, {}},
        {"damaged events", std::vector<uint8_t>{'E', 'R', '>', '>', 1}, 500, 500, {}},
        {"unknown tag", std::vector<uint8_t>{'E', 'R', 'x', 'x', 0, 0, 0, 0}, 500, 500, {}},
    };
    for (bool unicode : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unicode ? " (unicode)" : ""));
            dwzw::Application a;
            a.unicode = unicode;
            dwzw::Frame first;
            // The first frame always leaves 900 objects and kBlockB in the program, values that
            // none of the cases expects, so anything left over from it is noticed.
            first.events = eventsWithBlock(900, kBlockB);
            dwzw::Frame second;
            second.events = c.events;
            // A chunk after the events is still read.
            second.extra.push_back({0x3344, 0, {0x39, 0x30}});
            a.frames = {first, second};
            LoadedApp l(a);
            ASSERT_TRUE(l.ok);
            CRunFrame f1(&l.app);
            ASSERT_TRUE(f1.loadFullFrame(0));
            ASSERT_NE(l.app.events, nullptr);
            EXPECT_EQ(l.app.events->loadedEvents(), kBlockB);
            CRunFrame f2(&l.app);
            // Damaged events do not make the load fail, unlike a level object or layer count that
            // does not fit; the frame simply has no events.
            ASSERT_TRUE(f2.loadFullFrame(1));
            EXPECT_EQ(f2.maxObjects, c.frameMaxObjects);
            EXPECT_EQ(l.app.events->maxObjects, c.programMaxObjects);
            EXPECT_EQ(l.app.events->loadedEvents(), c.block);
            // The bytes 0x39, 0x30 are read low byte first. Getting this value in the damaged
            // cases too shows that bad event data does not disturb the position of the next
            // sub-chunk.
            EXPECT_EQ(f2.m_wRandomSeed, 0x3039);
        }
    }
}

// The layers sub-chunk: a count, then records, each checked against the
// sub-chunk's end so that a name running past it is not read as layers.
TEST(CRunFrame, LayersSubChunk) {
    for (bool unicode : {false, true}) {
        dwzw::Frame fr;
        dwzw::Layer a, b;
        a.name = "Back";
        b.name = "Front";
        b.xCoef = 0.5;
        fr.layers = {a, b};
        std::vector<uint8_t> chunk;
        // The writer builds the whole frame, and only the data of the layers sub-chunk is taken
        // from it, so the bytes begin with the layer count.
        for (const auto& c : fr.build(unicode).subChunks)
            if (c.id == 0x3341) chunk = c.data;
        // The cases change either the bytes or only the size given to loadLayers. Setting byte 3
        // to 0x80 sets the sign bit of the count, and setting byte 0 to 50 claims far more layers
        // than the bytes hold. The size 4 + 2 * 21 = 46 is enough for the check of the count, but
        // the names make the records longer, so the second one passes the end.
        struct Case {
            const char* what;
            std::function<void(std::vector<uint8_t>&)> change;
            int32_t size;  // -1: the chunk's own
            size_t layers;
        };
        const Case cases[] = {
            {"both layers", nullptr, -1, 2},
            {"negative count", [](auto& c) { c[3] = 0x80; }, -1, 0},
            {"count beyond the chunk", [](auto& c) { c[0] = 50; }, -1, 0},
            {"count fits, second record runs past the end", nullptr, 4 + 2 * 21, 0},
            {"chunk smaller than its count", nullptr, 3, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unicode ? " (unicode)" : ""));
            std::vector<uint8_t> bytes = chunk;
            // An empty std::function counts as false, so cases without a change use the bytes as
            // they were written.
            if (c.change) c.change(bytes);
            auto file = CFile::initWithBytes(bytes.data(), bytes.size());
            // No application header is read here that could tell the character size, so the reader
            // has to be told directly.
            file->setUnicode(unicode);
            CRunApp app;
            app.initWithFile(file.get());
            CRunFrame f(&app);
            // The buffer keeps all its bytes even when a smaller size is passed, so it is the size
            // argument and not the end of the file that has to stop the reading.
            bool ok = f.loadLayers(c.size < 0 ? static_cast<int32_t>(bytes.size()) : c.size);
            EXPECT_EQ(ok, c.layers > 0) << "loadLayers answered " << ok;
            // A failure leaves no half-read list: when the second record is the bad one, the first
            // layer is dropped as well, and nLayers agrees with the vector.
            ASSERT_EQ(f.layers.size(), c.layers);
            EXPECT_EQ(f.nLayers, static_cast<int>(c.layers));
            if (c.layers == 2) {
                EXPECT_EQ(f.layers[0]->pName, u"Back");
                EXPECT_EQ(f.layers[1]->pName, u"Front");
                EXPECT_DOUBLE_EQ(f.layers[1]->xCoef, 0.5);
                // Each layer points back to the frame that loaded it, so the frame must stay where
                // it is as long as its layers are used.
                EXPECT_EQ(f.layers[1]->frame, &f);
            }
        }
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
        a.frames.push_back(fr);
        LoadedApp l(a);
        ASSERT_TRUE(l.ok);
        CRunFrame f(&l.app);
        ASSERT_TRUE(f.loadFullFrame(0)) << c.width;
        const CRect& r = f.leVirtualRect;
        // The limit is half of INT32_MAX rounded down, so the difference of two such values is at
        // most 0x7FFFFFFE and still fits in an int. The check widens to 64 bits because negating
        // INT32_MIN would itself overflow in 32.
        for (int64_t v : {int64_t{f.leWidth}, int64_t{f.leHeight}, int64_t{r.left}, int64_t{r.top}, int64_t{r.right},
                          int64_t{r.bottom}})
            EXPECT_LE(v < 0 ? -v : v, 0x3FFFFFFF) << "frame " << c.width << "x" << c.height;
    }
}

// The sounds a frame's own events play are loaded with the frame: the event
// program is read before the sound bank loads.
TEST(CRunFrame, SoundsOfItsEventsAreLoaded) {
    for (bool unicode : {false, true}) {
        dwzw::Application a;
        a.unicode = unicode;
        // Both sounds are put in the file, but only the handle of the first goes into an event
        // action.
        int16_t played = a.addSound(dwzw::Sound{.name = "played"});
        int16_t unused = a.addSound(dwzw::Sound{.name = "unused"});
        dwzw::EventProgram p;
        // The group is read and never run: one action that names the sound is enough to have it
        // loaded with the frame.
        p.groups.push_back(
            dwzw::Group{.conditions = {dwzw::condition(dwzw::cnd::always)},
                        .actions = {dwzw::action(dwzw::act::playSample, 0, {dwzw::sampleParam(played, 0)})}});
        dwzw::Frame fr;
        fr.events = dwzw::eventChunk(p, unicode);
        a.frames.push_back(fr);
        LoadedApp l(a);
        ASSERT_TRUE(l.ok);
        CRunFrame f(&l.app);
        ASSERT_TRUE(f.loadFullFrame(0));
        EXPECT_NE(l.app.soundBank->getSoundFromHandle(played), nullptr) << "unicode " << unicode;
        EXPECT_EQ(l.app.soundBank->getSoundFromHandle(unused), nullptr) << "unicode " << unicode;
    }
}

}  // namespace application_CRunFrame_test
