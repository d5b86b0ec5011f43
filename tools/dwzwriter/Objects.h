#pragma once
// Object infos by kind, written with designated initialisers:
//   app.add(dwzw::Active{.name = "Hero", .images = {red}, .movements = {dwzw::Ball{.speed = 20}}});
// A handle of -1 takes the Application's next free one. Each builder gives
// the ObjectInfo record, which can still be changed field by field.
#include <cstdint>
#include <string>
#include <vector>

#include "dwzwriter/ObjectInfos.h"

namespace dwzw {

// A colour in the data file's byte order (red in the low byte).
constexpr uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}

// One direction of one animation.
struct AnimFrames {
    int16_t anim = 0;  // 0: stopped
    int16_t dir = 0;   // 0 to 31, 0 pointing right
    std::vector<int16_t> images;
    uint8_t minSpeed = 0, maxSpeed = 100;
    int16_t repeat = 0, repeatFrame = 0;
};

struct Active {
    int16_t handle = -1;
    std::string name;
    std::vector<int16_t> images;         // animation 0, direction 0
    std::vector<AnimFrames> animations;  // more animations and directions
    std::vector<MovementDef> movements;  // the first is the one at start
    std::vector<int32_t> values;
    std::vector<std::string> strings;
    bool visible = true;
    int32_t oeFlags = oe::movements | oe::animations | oe::values | oe::sprite;
    int16_t flags2 = 0;  // visible at start is added by `visible`
    int16_t oiFlags = 0;
    int32_t inkEffect = 0, inkEffectParam = 0;
};

struct Backdrop {
    int16_t handle = -1;
    std::string name;
    int16_t image = 0;
    int32_t width = 0, height = 0;  // 0: the image's size, when the Application has it
    int16_t obstacle = 0;           // 0 none, 1 obstacle, 2 platform, 3 ladder
    int16_t colMode = 0;            // 0: collisions by the image's mask
    int32_t inkEffect = 0, inkEffectParam = 0;
};

struct QuickBackdrop {
    int16_t handle = -1;
    std::string name;
    int32_t width = 0, height = 0;
    int16_t fillType = 1;  // 1 solid colour1, 2 gradient colour1 to colour2, 3 image
    uint32_t color1 = 0, color2 = 0;
    int32_t gradientFlags = 0;  // 0: left to right
    int16_t image = 0;
    int16_t shape = 0;  // 1: a line (line flags instead of the fill)
    int16_t lineFlags = 0;
    int16_t borderSize = 0;
    uint32_t borderColor = 0;
    int16_t obstacle = 0, colMode = 0;
    int32_t inkEffect = 0, inkEffectParam = 0;
};

struct Text {
    int16_t handle = -1;
    std::string name;
    std::string text;
    int16_t font = 0;
    uint32_t color = 0;
    int16_t flags = 0;  // drawing flags: 0x1 centre, 0x2 right, 0x4 vertical centre, 0x8 bottom
    int32_t width = 100, height = 20;
    bool visible = true;
    int32_t oeFlags = oe::sprite;
};

// A question: the first paragraph asks, the others are the answers.
struct Question {
    int16_t handle = -1;
    std::string name;
    std::vector<std::string> paragraphs;
    std::vector<int> correct;  // answer numbers (1 the first answer) marked correct
    int16_t font = 0;
    uint32_t color = 0;
    int32_t width = 100, height = 20;
    bool visible = true;
    int32_t oeFlags = 0;
};

// How a score, lives or counter object shows its value.
struct CounterLook {
    int16_t display = display::text;
    int16_t font = 0;
    uint32_t color = 0;           // text colour, or the bar's first colour
    uint32_t color2 = 0;          // the bar's second colour
    std::vector<int16_t> images;  // digits, or the frames of display::animation
    int32_t width = 0, height = 0;
    int16_t fillType = 1;       // bars: 1 solid, 2 gradient
    int16_t displayFlags = 0;   // number formatting; 0x100: bars keep their far end
    int32_t gradientFlags = 0;  // 0: left to right, else top to bottom
};

struct Counter {
    int16_t handle = -1;
    std::string name;
    int32_t init = 0, min = -999999999, max = 999999999;
    CounterLook look;
    bool visible = true;
    int32_t oeFlags = oe::sprite | oe::values;
    int16_t oiFlags = 0;  // oiflag::global: carried to the next frame
};

struct Score {
    int16_t handle = -1;
    std::string name;
    int16_t player = 0;
    CounterLook look;
    bool visible = true;
    int32_t oeFlags = oe::sprite;
    int16_t oiFlags = 0;
};

struct Lives {
    int16_t handle = -1;
    std::string name;
    int16_t player = 0;
    CounterLook look;
    bool visible = true;
    int32_t oeFlags = oe::sprite;
    int16_t oiFlags = 0;
};

// Any kind with a common definition of flags alone: questions,
// sub-applications, extension objects, or odd flags.
struct Plain {
    int16_t handle = -1;
    int16_t type = kind::active;
    std::string name;
    int32_t oeFlags = oe::movements | oe::animations | oe::sprite;
    bool visible = true;
    int16_t flags2 = 0;
    int16_t oiFlags = 0;
};

ObjectInfo objectInfo(const Plain& o);
ObjectInfo objectInfo(const Active& o);
ObjectInfo objectInfo(const Backdrop& o);
ObjectInfo objectInfo(const QuickBackdrop& o);
ObjectInfo objectInfo(const Text& o);
ObjectInfo objectInfo(const Question& o);
ObjectInfo objectInfo(const Counter& o);
ObjectInfo objectInfo(const Score& o);
ObjectInfo objectInfo(const Lives& o);

}  // namespace dwzw
