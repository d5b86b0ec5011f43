#pragma once
// Frames: a Frame describes every sub-chunk the player reads; the
// Application writes it, or build() gives its sub-chunks alone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dwzwriter/Chunks.h"

namespace dwzw {

// An object placed in the frame.
struct LevelObject {
    int16_t oi = 0;  // object-info handle
    int32_t x = 0;
    int32_t y = 0;
    int16_t layer = 0;
    int16_t handle = -1;  // -1: its index in the frame
    int16_t parentType = 0;
    int16_t oiParentHandle = -1;
};

struct Layer {
    int32_t options = 0x10;  // visible
    double xCoef = 1.0;
    double yCoef = 1.0;
    int32_t nBkdLOs = 0;
    int32_t firstLOIndex = 0;
    std::string name = "Layer 1";
};

// A transition record (fades of frames and objects).
struct Transition {
    int32_t id = 0;
    int32_t duration = 1000;
    int32_t flags = 0;
    uint32_t color = 0;
    std::string module = "fade.ext";
    std::vector<uint8_t> privateData;
};
std::vector<uint8_t> transitionBytes(const Transition& t, bool unicode);

// A frame chunk: its password and sub-chunks in order (the end marker is
// added when written).
struct FrameChunk {
    std::optional<std::string> password;
    std::vector<RawChunk> subChunks;
};

struct VirtualRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The smallest event chunk: a header block with the object-table size, an
// empty event block and the end tag.
std::vector<uint8_t> emptyEventChunk(int16_t maxObjects = 300);

struct Frame {
    int32_t width = 640;
    int32_t height = 480;
    uint32_t background = 0xFFFFFF;
    int32_t flags = 0;
    bool header = true;  // false: no header sub-chunk
    std::optional<std::string> name;
    std::optional<std::string> password;
    std::vector<Layer> layers = {Layer{}};
    std::vector<LevelObject> objects;
    std::optional<Transition> fadeIn;
    std::optional<Transition> fadeOut;
    // The event chunk's data; nullopt: the frame has none.
    std::optional<std::vector<uint8_t>> events = emptyEventChunk();
    std::optional<VirtualRect> virtualRect;  // default: the frame's size
    std::optional<int16_t> randomSeed;
    std::optional<int32_t> mvtTimerBase;
    std::optional<int16_t> joystick;
    int16_t iPhoneOptions = 0;
    // More sub-chunks, written before the end marker.
    std::vector<RawChunk> extra;
    // Replaces every sub-chunk above (malformed frames).
    std::optional<std::vector<RawChunk>> rawSubChunks;

    FrameChunk build(bool unicode) const;
};

}  // namespace dwzw
