// A small written data file whose object infos, level objects and layers are
// read together, frame after frame, the way the application and frame loaders
// use them.
#include <gtest/gtest.h>

#include <set>

#include "application/CLOList.h"
#include "application/COIList.h"
#include "application/CObjectCommon.h"
#include "application/IEnum.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Frames.h"
#include "dwzwriter/ObjectInfos.h"
#include "runtime/CLayer.h"
#include "services/CFile.h"

namespace application_ObjectInfoFile_test {

namespace {

using namespace dwzw;

// Collects the handles that enumElements reports; being a set, it holds a handle once however many
// definitions use it.
struct Marks : IEnum {
    std::set<int16_t> handles;
    int16_t enumerate(int16_t h) override {
        handles.insert(h);
        return -1;
    }
};

// The file's object-info banks and frames, read with the player's classes.
struct File {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    COIList ois;
    std::vector<uint64_t> frames;
    bool banksOk = true;

    explicit File(const Application& app) : bytes(app.write()) {
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        reader->setUnicode(app.unicode);
        // The chunks start after the first 16 bytes of the file.
        reader->seek(16);
        CChunk ch;
        while (reader->remaining() >= 8) {
            ch.readHeader(*reader);
            uint64_t p = reader->getFilePointer();
            // The call stands to the left of &&, so the second bank is read even when the first
            // one failed.
            if (ch.chID == 0x2229 || ch.chID == 0x223F) banksOk = ois.preLoad(*reader, ch.chSize) && banksOk;
            if (ch.chID == 0x3333) frames.push_back(p);
            // The next position is worked out from the chunk's start and size, whatever preLoad
            // consumed. For a frame this also jumps over its sub-chunks, which loadFrame reads
            // later from the stored position.
            reader->seek(p + static_cast<uint64_t>(ch.chSize));
            if (ch.chID == 0x7F7F) break;
        }
    }

    struct Frame {
        std::unique_ptr<CLOList> los;
        std::vector<std::unique_ptr<CLayer>> layers;
        Marks images, fonts;
    };

    // Reads a frame's level objects and layers, then brings the definitions
    // to what it places, as a frame load does.
    Frame loadFrame(int index) {
        // The frame's lists are new for every call, but the object infos are shared by all frames
        // of the file, so loading one frame changes which definitions the others can still use.
        Frame f;
        f.los = std::make_unique<CLOList>(nullptr);
        reader->seek(frames[static_cast<size_t>(index)]);
        CChunk ch;
        while (reader->remaining() >= 8) {
            ch.readHeader(*reader);
            uint64_t p = reader->getFilePointer();
            if (ch.chID == 0x3338) {
                // The level objects need the type of their object info, which comes from the banks
                // read by the constructor; an unknown handle gives -1.
                f.los->load(*reader, ch.chSize, [&](int16_t h) {
                    COI* oi = ois.getOIFromHandle(h);
                    return oi ? oi->oiType : -1;
                });
            } else if (ch.chID == 0x3341) {
                int32_t n = reader->readAInt();
                for (int32_t i = 0; i < n; i++) {
                    f.layers.push_back(std::make_unique<CLayer>(nullptr));
                    f.layers.back()->load(*reader);
                }
            }
            reader->seek(p + static_cast<uint64_t>(ch.chSize));
            if (ch.chID == 0x7F7F) break;
        }
        // The order matters: clear the marks of the previous frame, mark what this one places,
        // then load. Without the reset, definitions used only by the earlier frame would be kept.
        ois.resetToLoad();
        for (int i = 0; i < f.los->nIndex; i++) ois.setToLoad(f.los->getLOFromIndex(i)->loOiHandle);
        ois.load(*reader);
        // The image and font handles are inside the definitions, so they can be listed only once
        // these are loaded.
        ois.enumElements(&f.images, &f.fonts);
        ois.resetOICurrent();
        for (int i = 0; i < f.los->nIndex; i++) {
            CLO* lo = f.los->getLOFromIndex(i);
            // Types 0 and 1 are backdrops and are left out of the walk with getFirstOI and
            // getNextOI.
            if (lo->loType > 1) ois.setOICurrent(lo->loOiHandle);
        }
        return f;
    }
};

ObjectInfo hero() {
    // Animation 1 has images for directions 0 and 16 only, and there is no animation 0, so the
    // loader has to fill the gaps.
    return objectInfo(Active{.handle = 0,
                             .name = "Hero",
                             .animations = {{.anim = 1, .images = {100, 101}, .minSpeed = 10, .maxSpeed = 60},
                                            {.anim = 1, .dir = 16, .images = {102}, .minSpeed = 10, .maxSpeed = 60}},
                             .movements = {Platform{.speed = 50, .acc = 10, .dec = 10, .gravity = 5, .jump = 40}},
                             .visible = false,
                             .oeFlags = oe::movements | oe::animations | oe::sprite});
}

ObjectInfo ground() {
    return objectInfo(Backdrop{.handle = 1, .name = "Ground", .image = 200, .width = 600, .height = 40, .obstacle = 1});
}

ObjectInfo score() {
    return objectInfo(Counter{.handle = 2,
                              .name = "Score",
                              .min = 0,
                              .max = 999,
                              .look = {.display = display::text, .font = 3, .fillType = 0},
                              .visible = false,
                              .oeFlags = 0});
}

ObjectInfo path() {
    return objectInfo(
        Active{.handle = 3,
               .name = "Patrol",
               .movements = {Path{.minSpeed = 10,
                                  .maxSpeed = 20,
                                  .loop = true,
                                  .steps = {{.speed = 10, .dx = 64, .cosinus = 16384, .length = 64, .name = "A"}}}},
               .visible = false,
               .oeFlags = 0});
}

TEST(ObjectInfoFile, TwoBanksTwoFrames) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "16-bit" : "8-bit");
        Application app;
        app.unicode = unicode;
        app.objectInfos = {hero(), ground()};
        // The second pair goes into a bank with the other chunk id, so the four object infos are
        // spread over two banks that must end up in one list.
        app.chunks.push_back(objectInfoBank({score(), path()}, unicode, chunk::objectInfos2));

        dwzw::Frame level1;
        level1.width = 1600;
        level1.height = 600;
        level1.objects = {{.oi = 1, .y = 560},
                          {.oi = 1, .x = 900, .y = 560},
                          {.oi = 0, .x = 50, .y = 500},
                          {.oi = 2, .x = 10, .y = 10, .layer = 1}};
        Layer back;
        // The layer covers level objects 0 and 1, which are the two pieces of ground.
        back.nBkdLOs = 2;
        back.firstLOIndex = 0;
        Layer front;
        front.name = "HUD";
        front.nBkdLOs = 0;
        front.firstLOIndex = 3;
        level1.layers = {back, front};
        app.frames.push_back(level1);

        dwzw::Frame level2;
        level2.objects = {{.oi = 3, .x = 100, .y = 100}, {.oi = 2, .x = 10, .y = 10}};
        Layer broken;
        broken.nBkdLOs = 50;  // more than the frame holds
        broken.firstLOIndex = 1;
        level2.layers = {broken};
        app.frames.push_back(level2);

        File file(app);
        ASSERT_TRUE(file.banksOk);
        EXPECT_EQ(file.ois.oiMaxIndex, 4);
        ASSERT_EQ(file.frames.size(), 2u);

        File::Frame f1 = file.loadFrame(0);
        EXPECT_EQ(f1.images.handles, (std::set<int16_t>{100, 101, 102, 200}));
        EXPECT_EQ(f1.fonts.handles, (std::set<int16_t>{3}));
        // The ground is placed first but is a backdrop, so the walk starts with the hero.
        EXPECT_EQ(file.ois.getFirstOI()->oiName, u"Hero");
        EXPECT_EQ(file.ois.getNextOI()->oiName, u"Score");
        EXPECT_EQ(file.ois.getNextOI(), nullptr);
        auto* heroOC = dynamic_cast<CObjectCommon*>(file.ois.getOIFromHandle(0)->oiOC.get());
        ASSERT_NE(heroOC, nullptr);
        // Animation 0 is missing and plays animation 1; direction 8 lies halfway.
        EXPECT_EQ(heroOC->ocAnimations->ahAnims[0], heroOC->ocAnimations->ahAnims[1]);
        // Both tables answer for the missing direction 8: it is as far from 0 as from 16, and one
        // gives 16 while the other gives 0.
        EXPECT_EQ(heroOC->ocAnimations->ahAnims[1]->anTrigo[8], 16);
        EXPECT_EQ(heroOC->ocAnimations->ahAnims[1]->anAntiTrigo[8], 0);
        EXPECT_EQ(dynamic_cast<CMoveDefPlatform*>(heroOC->ocMovements->get(0))->mpJump, 40);
        // Kept to compare with the definition after the next frame, which places the score too.
        COC* scoreDef = file.ois.getOIFromHandle(2)->oiOC.get();

        // The layer's zones come from the backdrop definition and the level objects.
        ASSERT_EQ(f1.layers.size(), 2u);
        EXPECT_EQ(f1.layers[1]->pName, u"HUD");
        const CLayer::ZoneGrid* zones = f1.layers[0]->getZones(1600, 600, *f1.los, file.ois, nullptr);
        ASSERT_NE(zones, nullptr);
        // The grid has one more column and row on each side, (4 + 2) * (2 + 2) = 24 cells, stored
        // row by row, so column c of row r is at c + r * 6.
        EXPECT_EQ(zones->size(), 6u * 4u);  // C 4, R 2
        // (0, 560)-(600, 600): columns 1 and 2 of row 2; (900, 560)-(1500, 600): columns 2 and 3.
        EXPECT_EQ((*zones)[1 + 2 * 6], std::vector<int>{0});
        EXPECT_EQ((*zones)[2 + 2 * 6], (std::vector<int>{0, 1}));
        EXPECT_EQ((*zones)[3 + 2 * 6], std::vector<int>{1});
        size_t entries = 0;
        for (const auto& cell : *zones) entries += cell.size();
        // The three cells above hold 1, 2 and 1 entries, so a total of 4 shows that all the others
        // are empty.
        EXPECT_EQ(entries, 4u);

        // This load releases the hero's definition, so heroOC must not be used after it.
        File::Frame f2 = file.loadFrame(1);
        EXPECT_EQ(file.ois.getOIFromHandle(0)->oiOC, nullptr);
        EXPECT_EQ(file.ois.getOIFromHandle(1)->oiOC, nullptr);
        EXPECT_EQ(file.ois.getOIFromHandle(2)->oiOC.get(), scoreDef);  // kept, not read again
        auto* patrol = dynamic_cast<CObjectCommon*>(file.ois.getOIFromHandle(3)->oiOC.get());
        ASSERT_NE(patrol, nullptr);
        auto* steps = dynamic_cast<CMoveDefPath*>(patrol->ocMovements->get(0));
        ASSERT_NE(steps, nullptr);
        EXPECT_EQ(steps->steps[0]->mdName, u"A");
        // The patrol has no animations and the score is drawn with a font, so this frame needs no
        // images.
        EXPECT_EQ(f2.images.handles, std::set<int16_t>{});
        // The layer's range is cut to the frame's level objects.
        EXPECT_EQ(f2.layers[0]->levelObjectRange(f2.los->nIndex), (std::pair<int, int>{1, 2}));
    }
}

}  // namespace

}  // namespace application_ObjectInfoFile_test
