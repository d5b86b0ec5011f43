#pragma once
// Writes application data files for tests, benchmarks and the default game.
// It writes from the file format alone; builders of other records (object
// infos, banks, frame sub-chunks) produce RawChunks that go into an
// Application.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dwzwriter/ByteWriter.h"

namespace dwzw {

struct RawChunk {
    int16_t id = 0;
    int16_t flags = 0;
    std::vector<uint8_t> data;
};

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

// One frame chunk: its sub-chunks in order (the end marker is added).
struct FrameChunk {
    std::optional<std::string> password;
    std::vector<RawChunk> subChunks;
};

struct Application {
    bool unicode = false;
    std::string magic;         // empty: "VOKE" or "VOKU" by the mode
    uint16_t version = 0x0302;
    AppHeader header;
    std::optional<AppHeader2> header2;
    std::optional<std::string> name;
    std::optional<std::vector<int16_t>> frameHandles;  // default: 0..n-1
    std::vector<int32_t> globalValues;
    std::vector<std::string> globalStrings;
    std::optional<std::string> editorPath;
    std::optional<std::string> targetPath;
    std::optional<int32_t> codePage;
    std::vector<EmbeddedFile> embeddedFiles;
    // Chunks written after the headers and before the frames (object-info
    // banks, extension list, ...).
    std::vector<RawChunk> chunks;
    std::vector<FrameChunk> frames;
    // Chunks written after the frames (image, font and sound banks).
    std::vector<RawChunk> trailingChunks;

    std::vector<uint8_t> write() const;
    // Writes to a file; false when the file cannot be written.
    bool writeFile(const std::string& path) const;
};

void writeChunk(ByteWriter& w, const RawChunk& c);
std::vector<uint8_t> appHeaderBytes(const AppHeader& h, int32_t nbFrames);
std::vector<uint8_t> appHeader2Bytes(const AppHeader2& h);

}  // namespace dwzw
