/*
 * Tests a layer's loading, scrolling, rectangles and transform, and the grid of zones that sorts
 * its level objects by place. Many tests set fields on a bare CLayer and compare what one method
 * works out, with context() supplying the window and frame sizes. The zone tests need loaded
 * object infos and level objects, so Scene writes them to bytes and reads them back through
 * COIList and CLOList. The last test plays a whole application, to see the layer's range corrected
 * when the frame starts.
 */
#include "runtime/CLayer.h"

#include <gtest/gtest.h>

#include "application/CLOList.h"
#include "application/COIList.h"
#include "application/CRunFrame.h"
#include "dwzwriter/Frames.h"
#include "dwzwriter/ObjectInfos.h"
#include "runtime/PlayFixture.h"
#include "services/CFile.h"

namespace runtime_CLayer_test {

namespace {

using namespace dwzw;

std::vector<uint8_t> layerBytes(const Layer& l, bool unicode) {
    Frame f;
    f.layers = {l};
    // The chunk's first four bytes come before the layer's own record and are dropped, so load can
    // start right at the record. Without such a chunk the result is empty.
    for (const auto& c : f.build(unicode).subChunks)
        if (c.id == 0x3341) return std::vector<uint8_t>(c.data.begin() + 4, c.data.end());
    return {};
}

TEST(CLayer, LoadKeepsTheValuesReadAsBackups) {
    for (bool unicode : {false, true}) {
        Layer l;
        l.options = 0x10 | 0x20 | 0x1;
        l.xCoef = 0.5;
        l.yCoef = 1.25;
        l.nBkdLOs = 3;
        l.firstLOIndex = 2;
        // UTF-8 for an accented letter outside ASCII, so a wrong decoding shows: both kinds of
        // file must give the single UTF-16 unit 00E9.
        l.name = "Parallax \xC3\xA9";
        auto bytes = layerBytes(l, unicode);
        auto f = CFile::initWithBytes(bytes.data(), bytes.size());
        // Must match the form the bytes were written in, and be set before load reads the name.
        f->setUnicode(unicode);
        CLayer layer(nullptr);
        ASSERT_TRUE(layer.load(*f));
        EXPECT_TRUE(f->IsEOF());
        EXPECT_EQ(layer.dwOptions, 0x31);
        EXPECT_DOUBLE_EQ(layer.xCoef, 0.5);
        EXPECT_DOUBLE_EQ(layer.yCoef, 1.25);
        EXPECT_EQ(layer.nBkdLOs, 3);
        EXPECT_EQ(layer.nFirstLOIndex, 2);
        EXPECT_EQ(layer.pName, u"Parallax \u00E9");
        EXPECT_EQ(layer.backUp_dwOptions, 0x31);
        EXPECT_DOUBLE_EQ(layer.backUp_xCoef, 0.5);
        EXPECT_DOUBLE_EQ(layer.backUp_yCoef, 1.25);
        EXPECT_EQ(layer.backUp_nBkdLOs, 3);
        EXPECT_EQ(layer.backUp_nFirstLOIndex, 2);
        EXPECT_FLOAT_EQ(layer.scaleX, 1);
        EXPECT_FLOAT_EQ(layer.angle, 0);
    }
    // Six bytes are too few for a whole layer record, so load must return false.
    std::vector<uint8_t> cut = {0x10, 0, 0, 0, 0, 0};
    auto f = CFile::initWithBytes(cut.data(), cut.size());
    CLayer layer(nullptr);
    EXPECT_FALSE(layer.load(*f));
}

TEST(CLayer, ScrollingRoundsHalvesAwayFromZero) {
    struct Case {
        double coef;
        int window;
        int off;
    };
    // The offset is coefficient times window position, halves going away from zero: 1.5 gives 2
    // and -1.5 gives -2, while 1.25 gives 1. The last product, 3000000000, does not fit an int and
    // is held at the largest one.
    const Case cases[] = {
        {0.5, 3, 2}, {0.5, -3, -2}, {0.5, 2, 1}, {1.0, 17, 17}, {0.25, 5, 1}, {0, 999, 0}, {30000, 100000, 2147483647}};
    for (const auto& c : cases) {
        CLayer l(nullptr);
        l.xCoef = c.coef;
        l.yCoef = c.coef;
        l.scrollToX(c.window, c.window);
        EXPECT_EQ(l.xOff, c.off) << c.coef << " x " << c.window;
        EXPECT_EQ(l.yOff, c.off);
        // A new layer starts at offset 0, so its first step equals the whole offset.
        EXPECT_EQ(l.dx, c.off);
    }
    CLayer l(nullptr);
    l.xCoef = 0.5;
    l.scrollToX(10, 0);
    // dx is the step since the previous call, not the total: the offset goes from 5 to 8, so dx is
    // 3.
    l.scrollToX(16, 0);
    EXPECT_EQ(l.xOff, 8);
    EXPECT_EQ(l.dx, 3);
}

// A 320 x 240 window on a 2000 x 1000 frame. The kill rectangle reaches 480 beyond the frame at
// the left and right, and 300 above and below.
CLayerContext context(int wx, int wy) {
    CLayerContext c;
    c.rhWindowX = wx;
    c.rhWindowY = wy;
    c.rh3WindowSx = 320;
    c.rh3WindowSy = 240;
    c.gaCxWin = 320;
    c.gaCyWin = 240;
    c.rhLevelSx = 2000;
    c.rhLevelSy = 1000;
    c.kill = CRect{-480, -300, 2480, 1300};
    return c;
}

TEST(CLayer, Rectangles) {
    struct Case {
        const char* what;
        int wx, wy, offsetX;
        double coef;
        CRect visible, handle;
    };
    // The visible rectangle starts at the rounded scroll plus the layer's offset. The handling
    // rectangle adds 64 on the left and right and 16 above and below, but a side that passes the
    // frame's edge takes the kill rectangle's side instead. In the last case 101 * 0.5 rounds to
    // 51; 51 - 64 is negative, so the left becomes -480, while the top is 50 - 16 = 34.
    const Case cases[] = {
        {"window at the origin: handling area from the kill rectangle",
         0,
         0,
         0,
         1.0,
         {0, 0, 320, 240},
         {-480, -300, 384, 256}},
        {"offset of 10 moves both sides", 100, 100, 10, 1.0, {110, 100, 430, 340}, {46, 84, 494, 356}},
        {"right and bottom beyond the frame", 1700, 800, 0, 1.0, {1700, 800, 2020, 1040}, {1636, 784, 2480, 1300}},
        {"half coefficient", 101, 100, 0, 0.5, {51, 50, 371, 290}, {-480, 34, 435, 306}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayer l(nullptr);
        l.x = c.offsetX;
        l.xCoef = l.yCoef = c.coef;
        l.updateVisibleRect(context(c.wx, c.wy));
        EXPECT_EQ(l.visibleRect.left, c.visible.left);
        EXPECT_EQ(l.visibleRect.top, c.visible.top);
        EXPECT_EQ(l.visibleRect.right, c.visible.right);
        EXPECT_EQ(l.visibleRect.bottom, c.visible.bottom);
        EXPECT_EQ(l.handleRect.left, c.handle.left);
        EXPECT_EQ(l.handleRect.top, c.handle.top);
        EXPECT_EQ(l.handleRect.right, c.handle.right);
        EXPECT_EQ(l.handleRect.bottom, c.handle.bottom);
        EXPECT_EQ(l.killRect.left, -480);
        EXPECT_EQ(l.killRect.bottom, 1300);
    }
}

TEST(CLayer, TransformSubtractsScrollAndOffset) {
    CLayer l(nullptr);
    l.xCoef = 0.5;
    l.x = 7;
    l.y = -3;
    Mat3f m = l.getTransformMatrix(context(100, 40));
    Vec2f p = mat3f_transform_point(m, 60, 30);
    EXPECT_NEAR(p.x, 60 - 50 - 7, 1e-4);
    EXPECT_NEAR(p.y, 30 - 40 + 3, 1e-4);
    // Window scaling comes first and the destination offset after it: 5 * 2 + 10 = 20 across, and
    // 5 * 2 = 10 down.
    CLayerContext fit = context(0, 0);
    fit.scScaleX = fit.scScaleY = 2;
    fit.scXDest = 10;
    CLayer plain(nullptr);
    p = mat3f_transform_point(plain.getTransformMatrix(fit), 5, 5);
    EXPECT_NEAR(p.x, 20, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);
}

TEST(CLayer, ZoneIndexes) {
    struct Case {
        int64_t v;
        int n;
        int index;
    };
    // Zones are 512 wide and numbered from 1 to n inside the frame. Index 0 takes everything
    // before the frame and n + 1 everything past it, so no position falls outside the grid.
    const Case cases[] = {{-1, 2, 0}, {0, 2, 1}, {511, 2, 1}, {512, 2, 2}, {1023, 2, 2}, {1024, 2, 3}, {99999, 2, 3}};
    for (const auto& c : cases) EXPECT_EQ(CLayer::zoneIndex(c.v, c.n), c.index) << c.v;
}

// A frame's object infos and level objects, loaded from written bytes.
struct Scene {
    // Declared before the file made from it, so the bytes are destroyed after the file.
    std::vector<uint8_t> bankBytes;
    std::unique_ptr<CFile> bankFile;
    COIList ois;
    std::vector<uint8_t> loBytes;
    CLOList los{nullptr};

    Scene(const std::vector<ObjectInfo>& infos, const std::vector<LevelObject>& objects) {
        bankBytes = objectInfoBank(infos, false).data;
        bankFile = CFile::initWithBytes(bankBytes.data(), bankBytes.size());
        ois.preLoad(*bankFile);
        // The order matters: the marks are reset, then every info is marked, and only then does
        // load run on the same file.
        ois.resetToLoad();
        for (const auto& oi : infos) ois.setToLoad(oi.handle);
        ois.load(*bankFile);
        Frame f;
        f.objects = objects;
        for (const auto& c : f.build(false).subChunks)
            if (c.id == chunk::levelObjects) loBytes = c.data;
        auto lf = CFile::initWithBytes(loBytes.data(), loBytes.size());
        // Gives the list each level object's type, or -1 for an unknown handle. The object infos
        // must therefore be loaded before the level objects.
        los.load(*lf, static_cast<int32_t>(loBytes.size()), [&](int16_t h) {
            COI* oi = ois.getOIFromHandle(h);
            return oi ? oi->oiType : -1;
        });
    }
};

ObjectInfo backdropInfo(int16_t handle, int16_t obstacle, int32_t cx, int32_t cy) {
    return objectInfo(Backdrop{.handle = handle, .width = cx, .height = cy, .obstacle = obstacle});
}

// Cells come out in ascending order. A cell's number is row * columns + column, so in a grid four
// wide 5, 6 and 7 are columns 1 to 3 of row 1.
std::vector<int> cellsOf(const CLayer::ZoneGrid& g, int index) {
    std::vector<int> cells;
    for (size_t i = 0; i < g.size(); i++)
        for (int e : g[i])
            if (e == index) cells.push_back(static_cast<int>(i));
    return cells;
}

TEST(CLayer, ZoneGrid) {
    ObjectInfo active = objectInfo(Plain{.handle = 3, .oeFlags = oe::background, .visible = false, .flags2 = 0x10});
    ObjectInfo ladder = backdropInfo(4, 3, 10, 10);
    Scene s({backdropInfo(1, 1, 524, 10), backdropInfo(2, 2, 100, 100), active, ladder},
            {
                {.oi = 1, .x = 500},            // columns 1 to 3 (500 to 1024), row 1
                {.oi = 2, .x = -50, .y = -50},  // reaches from outside into the frame
                {.oi = 3},                      // live object, box from the callback
                {.oi = 4, .x = 600, .y = 100},  // ladder: not entered
                {.oi = 3},                      // live object not found
            });
    ASSERT_EQ(s.los.nIndex, 5);
    // Only the live object with handle 2 gets a box; for another handle the answer is false, and
    // that object enters no cell. The box runs from y 1000 to 1030 and so crosses the zone border
    // at 1024.
    auto find = [](int16_t loHandle, CRect& box) {
        if (loHandle != 2) return false;
        box = CRect{1100, 1000, 1110, 1030};
        return true;
    };

    CLayer small(nullptr);
    small.nBkdLOs = 5;
    // Some frame sizes get no grid, so callers must be ready for null. Area alone does not decide:
    // 1024 x 600 is smaller and gets one.
    EXPECT_EQ(small.getZones(1000, 1000, s.los, s.ois, find), nullptr);

    CLayer l(nullptr);
    l.nBkdLOs = 5;
    const CLayer::ZoneGrid* g = l.getZones(1024, 600, s.los, s.ois, find);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->size(), 16u);  // C 2, R 2: 4 x 4
    // The right edge counts as part of the object: 500 + 524 = 1024 already lies in column 3.
    EXPECT_EQ(cellsOf(*g, 0), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(cellsOf(*g, 1), (std::vector<int>{0, 1, 4, 5}));
    EXPECT_EQ(cellsOf(*g, 2), (std::vector<int>{11, 15}));  // column 3, rows 2 and 3
    EXPECT_TRUE(cellsOf(*g, 3).empty());
    EXPECT_TRUE(cellsOf(*g, 4).empty());
    EXPECT_EQ(l.getZones(1024, 600, s.los, s.ois, find), g);  // kept until reset
    l.resetZones();
    EXPECT_FALSE(l.m_loZones);
}

TEST(CLayer, LevelObjectRangeFromTheFileIsCheckedAgainstTheList) {
    struct Case {
        int32_t first, count;
        int nLevelObjects;
        std::pair<int, int> range;
    };
    // The range is a start and an end one past the last, cut to the list: 1 + 5 is cut to 3, and
    // -2 + 4 leaves 0 to 2. An empty result is given as 0, 0. The two largest ints must be added
    // in a wider type, or the sum would overflow.
    const Case cases[] = {
        {0, 3, 3, {0, 3}},
        {1, 5, 3, {1, 3}},
        {-2, 4, 3, {0, 2}},
        {5, 2, 3, {0, 0}},
        {0, -4, 3, {0, 0}},
        {2147483647, 2147483647, 3, {0, 0}},
        {-2147483647 - 1, 5, 3, {0, 0}},
    };
    for (const auto& c : cases) {
        CLayer l(nullptr);
        l.nFirstLOIndex = c.first;
        l.nBkdLOs = c.count;
        EXPECT_EQ(l.levelObjectRange(c.nLevelObjects), c.range) << c.first << " + " << c.count;
    }
    Scene s({backdropInfo(1, 1, 10, 10)}, {{.oi = 1}});
    CLayer l(nullptr);
    l.nFirstLOIndex = 1;
    l.nBkdLOs = 40;
    // An empty range still yields a grid, only with empty cells. No callback is needed, as no live
    // object is reached.
    const CLayer::ZoneGrid* g = l.getZones(2048, 2048, s.los, s.ois, nullptr);
    ASSERT_NE(g, nullptr);
    for (const auto& cell : *g) EXPECT_TRUE(cell.empty());
    CLayer huge(nullptr);
    // Zones of 512 would make over 3.9 million columns and as many rows, so null is returned
    // instead of a grid.
    EXPECT_EQ(huge.getZones(2000000000, 2000000000, s.los, s.ois, nullptr), nullptr);
}

// Starting a frame walks each layer's level objects: a range from the file
// reaching past the list must neither overflow nor run through it, and is
// narrowed to none.
TEST(CLayer, FrameStartWalksOnlyLevelObjectsInTheList) {
    Frame f;
    f.objects = {{.oi = 1, .handle = 1}};
    Layer l;
    l.firstLOIndex = 2147483647 - 1;
    l.nBkdLOs = 2147483647;
    f.layers = {l};
    PlayedApp p(objectApp({objectInfo(Plain{.handle = 1, .name = "A"})}, f));
    ASSERT_TRUE(p.loaded);
    EXPECT_TRUE(p.tick());
    ASSERT_NE(p.app.run, nullptr);
    ASSERT_NE(p.app.run->rhFrame, nullptr);
    CLayer* layer = p.app.run->rhFrame->layers.at(0).get();
    // The layer's own fields are corrected, not just the computed range, so code that reads them
    // directly also sees an empty range.
    EXPECT_EQ(layer->nFirstLOIndex, 0);
    EXPECT_EQ(layer->nBkdLOs, 0);
    EXPECT_EQ(layer->levelObjectRange(p.app.run->rhFrame->LOList->nIndex), (std::pair<int, int>{0, 0}));
}

}  // namespace

}  // namespace runtime_CLayer_test
