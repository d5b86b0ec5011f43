#pragma once
// The writer's own names for the numbers of the data file: chunk ids, object
// kinds, definition flags, movement types and image formats. They are read
// from the file format, independently of the player's names.
#include <cstdint>

namespace dwzw {

namespace chunk {
// Top level.
inline constexpr int16_t appHeader = 0x2223;
inline constexpr int16_t appName = 0x2224;
inline constexpr int16_t objectInfos = 0x2229;
inline constexpr int16_t frameHandles = 0x222B;
inline constexpr int16_t editorPath = 0x222E;
inline constexpr int16_t targetPath = 0x222F;
inline constexpr int16_t globalValues = 0x2232;
inline constexpr int16_t globalStrings = 0x2233;
inline constexpr int16_t extensions = 0x2234;
inline constexpr int16_t embeddedFiles = 0x2238;
inline constexpr int16_t objectInfos2 = 0x223F;  // a second object-info bank
inline constexpr int16_t appHeader2 = 0x2245;
inline constexpr int16_t codePage = 0x2246;
inline constexpr int16_t frame = 0x3333;
inline constexpr int16_t images = 0x6666;
inline constexpr int16_t fonts = 0x6667;
inline constexpr int16_t sounds = 0x6668;
inline constexpr int16_t end = 0x7F7F;  // also ends frames and object infos
// Inside a frame.
inline constexpr int16_t frameHeader = 0x3334;
inline constexpr int16_t frameName = 0x3335;
inline constexpr int16_t framePassword = 0x3336;
inline constexpr int16_t levelObjects = 0x3338;
inline constexpr int16_t frameFadeIn = 0x333B;
inline constexpr int16_t frameFadeOut = 0x333C;
inline constexpr int16_t events = 0x333D;
inline constexpr int16_t layers = 0x3341;
inline constexpr int16_t virtualRect = 0x3342;
inline constexpr int16_t randomSeed = 0x3344;
inline constexpr int16_t movementTimerBase = 0x3347;
inline constexpr int16_t joystick = 0x334A;
// Inside an object info.
inline constexpr int16_t oiHeader = 0x4444;
inline constexpr int16_t oiName = 0x4445;
inline constexpr int16_t oiDefinition = 0x4446;
}  // namespace chunk

// Object kinds (the object-info header's type).
namespace kind {
inline constexpr int16_t quickBackdrop = 0;
inline constexpr int16_t backdrop = 1;
inline constexpr int16_t active = 2;
inline constexpr int16_t text = 3;
inline constexpr int16_t question = 4;
inline constexpr int16_t score = 5;
inline constexpr int16_t lives = 6;
inline constexpr int16_t counter = 7;
inline constexpr int16_t subApplication = 9;
inline constexpr int16_t firstExtension = 32;  // extension n is kind 32 + n
}  // namespace kind

// Object-info header flags.
namespace oiflag {
inline constexpr int16_t global = 0x4;
}

// Option flags of the common definition.
namespace oe {
inline constexpr int32_t background = 0x2;
inline constexpr int32_t createdBeforeFade = 0x8;
inline constexpr int32_t movements = 0x10;
inline constexpr int32_t animations = 0x20;
inline constexpr int32_t values = 0x100;
inline constexpr int32_t sprite = 0x200;
inline constexpr int32_t quickDisplay = 0x1000;
inline constexpr int32_t neverKilled = 0x2000;
inline constexpr int32_t notCreatedAtStart = 0x20000;
}  // namespace oe

// Second flags word of the common definition.
namespace flags2 {
inline constexpr int16_t noSave = 0x1;
inline constexpr int16_t boxCollisions = 0x4;
inline constexpr int16_t visibleAtStart = 0x8;
inline constexpr int16_t autoRotation = 0x40;
inline constexpr int16_t valueFlags = 0x80;  // the values end with a flags word
}  // namespace flags2

namespace move {
inline constexpr int16_t stationary = 0;
inline constexpr int16_t mouse = 1;
inline constexpr int16_t race = 2;
inline constexpr int16_t eightDirections = 3;
inline constexpr int16_t ball = 4;
inline constexpr int16_t path = 5;
inline constexpr int16_t platform = 9;
inline constexpr int16_t extension = 14;
}  // namespace move

namespace pixels {
inline constexpr int16_t rgba8888 = 0;
inline constexpr int16_t rgba4444 = 1;
inline constexpr int16_t rgba5551 = 2;
inline constexpr int16_t rgb888 = 3;
inline constexpr int16_t rgb565 = 4;
}  // namespace pixels

// Counter display types.
namespace display {
inline constexpr int16_t hidden = 0;
inline constexpr int16_t digits = 1;  // one image per character
inline constexpr int16_t verticalBar = 2;
inline constexpr int16_t horizontalBar = 3;
inline constexpr int16_t animation = 4;  // one image chosen by the value
inline constexpr int16_t text = 5;
}  // namespace display

}  // namespace dwzw
