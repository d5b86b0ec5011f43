#pragma once
// Writes application data files for tests, benchmarks and the default game,
// from the file format alone. An Application holds what a game is made of,
// typed: its string mode, headers, object infos, images, fonts, sounds,
// extensions and frames; write() places every chunk where the format wants
// it. A game of three objects on two layers:
//
//   dwzw::Application a;
//   int16_t red = a.addImage(dwzw::solidImage(32, 32, 0xFF0000FF));
//   int16_t hero = a.add(dwzw::Active{.name = "Hero", .images = {red}});
//   int16_t wall = a.add(dwzw::Backdrop{.name = "Wall", .image = red, .obstacle = 1});
//   int16_t score = a.add(dwzw::Counter{.name = "Score", .init = 5});
//   a.frames.push_back({.name = "Level", .layers = {dwzw::Layer{}, dwzw::Layer{}},
//                       .objects = {{.oi = wall, .x = 0, .y = 200},
//                                   {.oi = hero, .x = 100, .y = 50, .layer = 1},
//                                   {.oi = score, .x = 600, .y = 10, .layer = 1}}});
//   a.writeFile("game.dwz");
//
// Damaged files: the records keep their override fields, and raw chunks can
// be added around the typed ones.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dwzwriter/Banks.h"
#include "dwzwriter/ByteWriter.h"
#include "dwzwriter/Chunks.h"
#include "dwzwriter/Fonts.h"
#include "dwzwriter/Format.h"
#include "dwzwriter/Frames.h"
#include "dwzwriter/Images.h"
#include "dwzwriter/ObjectInfos.h"
#include "dwzwriter/Objects.h"

namespace dwzw {

struct AppHeader {
    int16_t gaFlags = 0;
    int16_t gaNewFlags = 0;
    int16_t gaMode = 0;
    int16_t gaOtherFlags = 0;
    int16_t gaCxWin = 640;
    int16_t gaCyWin = 480;
    int32_t scoreInit = 0;  // stored complemented
    int32_t livesInit = 3;  // stored complemented
    uint32_t borderColour = 0;
    int32_t nbFrames = -1;  // -1: the number of frames written
    int32_t frameRate = 60;
};

struct AppHeader2 {
    int32_t options = 0;
    int16_t orientation = 0;
    int16_t viewMode = 0;
};

struct EmbeddedFile {
    std::string name;
    std::vector<uint8_t> data;
};

// An entry of the extension list: object kind 32 + handle.
struct Extension {
    int16_t handle = -1;  // -1: its index in the list
    std::string name;     // the module name, e.g. "Layer.mfx"
    std::string subType;
};

struct Application {
    bool unicode = false;  // 16-bit strings everywhere
    AppHeader header;
    std::optional<AppHeader2> header2;
    std::optional<std::string> name;
    std::vector<int32_t> globalValues;
    std::vector<std::string> globalStrings;
    std::optional<std::string> editorPath;
    std::optional<std::string> targetPath;
    std::optional<int32_t> codePage;
    std::vector<EmbeddedFile> embeddedFiles;
    std::vector<Extension> extensions;
    std::vector<ObjectInfo> objectInfos;
    std::vector<Frame> frames;
    std::vector<ImageRecord> images;
    std::vector<FontRecord> fonts;
    std::vector<Sound> sounds;

    // Adders: a handle of -1 becomes the next free one; each answers the
    // handle. A backdrop without a size takes its image's.
    int16_t add(ObjectInfo oi);
    int16_t add(const Plain& o) { return add(objectInfo(o)); }
    int16_t add(const Active& o) { return add(objectInfo(o)); }
    int16_t add(Backdrop o);
    int16_t add(const QuickBackdrop& o) { return add(objectInfo(o)); }
    int16_t add(const Text& o) { return add(objectInfo(o)); }
    int16_t add(const Question& o) { return add(objectInfo(o)); }
    int16_t add(const Counter& o) { return add(objectInfo(o)); }
    int16_t add(const Score& o) { return add(objectInfo(o)); }
    int16_t add(const Lives& o) { return add(objectInfo(o)); }
    int16_t addImage(ImageRecord img);
    int16_t addFont(FontRecord f);
    int16_t addSound(Sound s);
    int16_t addExtension(Extension e);

    // Damaged or unusual files.
    std::string magic;  // empty: "VOKE" or "VOKU" by the mode
    uint16_t version = 0x0302;
    std::optional<std::vector<int16_t>> frameHandles;                     // default: 0..n-1
    std::optional<int16_t> imageHandles, soundHandles, extensionHandles;  // the banks' handle counts
    std::vector<RawChunk> chunks;          // written after the object infos, before the frames
    std::vector<RawChunk> trailingChunks;  // written after the banks

    // Throws std::invalid_argument when two object infos, images, fonts or
    // sounds share a handle.
    std::vector<uint8_t> write() const;
    // Writes to a file; false when the file cannot be written.
    bool writeFile(const std::string& path) const;
};

// A picture of one colour (0xRRGGBBAA) as an image record of no handle yet.
ImageRecord solidImage(int width, int height, uint32_t rrggbbaa, int16_t format = pixels::rgba8888);

std::vector<uint8_t> appHeaderBytes(const AppHeader& h, int32_t nbFrames);
std::vector<uint8_t> appHeader2Bytes(const AppHeader2& h);
std::vector<uint8_t> extensionListBytes(const std::vector<Extension>& list, bool unicode, int16_t nHandles = -1);

}  // namespace dwzw
