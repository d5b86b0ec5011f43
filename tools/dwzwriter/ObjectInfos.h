#pragma once
// The records of the object-info bank: object infos with their definitions
// (backdrops, quick backdrops and the common definition with movements,
// animations, values, strings, texts, counters, sub-applications, extension
// data and fades, written with the frames' Transition), field by field, so
// that damaged ones can be written too. Objects.h builds them by kind.
// Strings follow the mode given to the byte makers.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dwzwriter/Chunks.h"
#include "dwzwriter/Frames.h"

namespace dwzw {

struct AnimDirDef {
    uint8_t minSpeed = 0;
    uint8_t maxSpeed = 100;
    int16_t repeat = 0;
    int16_t repeatFrame = 0;
    std::vector<int16_t> frames;  // image handles
};

struct AnimDef {
    std::array<std::optional<AnimDirDef>, 32> dirs;
};

// Slot n is animation n; an empty slot is written as offset 0.
struct AnimHeaderDef {
    std::vector<std::optional<AnimDef>> anims;
};

struct PathStepDef {
    uint8_t speed = 0;
    uint8_t dir = 0;
    int16_t dx = 0, dy = 0;
    int16_t cosinus = 0, sinus = 0;
    int16_t length = 0;
    int16_t pause = 0;
    std::string name;
    uint8_t padding = 0;  // bytes written after the name, counted in the step's size
};

// How a movement starts: the directions allowed at start (a mask of
// directions 0 to 31), whether it moves, the controlling player, options.
struct MoveStart {
    int32_t dirs = 0;
    bool moving = true;
    int16_t control = 0;
    uint8_t opt = 0;
};

// One designated-initialiser struct per movement type; each converts to a
// MovementDef.
struct Stationary {
    MoveStart start;
};
struct Mouse {
    int16_t dx = 0, fx = 0, dy = 0, fy = 0;  // the box's edges around the start
    int16_t flags = 0;
    MoveStart start;
};
struct Race {
    int16_t speed = 0, acc = 0, dec = 0, rot = 0, bounceMult = 0, angles = 0, okReverse = 0;
    MoveStart start;
};
struct EightDirections {
    int16_t speed = 0, acc = 0, dec = 0, bounceMult = 0;
    int32_t dirs = 0;  // the directions allowed
    MoveStart start;
};
struct Ball {
    int16_t speed = 0, bounce = 0, angles = 0, security = 0, decelerate = 0;
    MoveStart start;
};
struct Path {
    int16_t minSpeed = 0, maxSpeed = 0;
    bool loop = false, repos = false, reverse = false;
    std::vector<PathStepDef> steps;
    MoveStart start;
};
struct Platform {
    int16_t speed = 0, acc = 0, dec = 0, jumpControl = 0, gravity = 0, jump = 0;
    MoveStart start;
};
struct ExtensionMovement {
    std::string module;  // with its file extension
    int32_t id = 0;
    std::vector<uint8_t> data;
    MoveStart start;
};

struct MovementDef {
    MovementDef() = default;
    MovementDef(const Stationary& m);
    MovementDef(const Mouse& m);
    MovementDef(const Race& m);
    MovementDef(const EightDirections& m);
    MovementDef(const Ball& m);
    MovementDef(const Path& m);
    MovementDef(const Platform& m);
    MovementDef(const ExtensionMovement& m);

    int16_t type = move::stationary;
    int16_t control = 0;
    uint8_t moveAtStart = 1;
    uint8_t opt = 0;
    int32_t dirAtStart = 0;
    // Mouse 5, race 7, eight directions 4, ball 5, platform 6 shorts, in the
    // order of the format.
    std::vector<int16_t> shorts;
    int32_t genericDir = 0;  // eight directions: the mask after the shorts
    // Path.
    int16_t minSpeed = 0, maxSpeed = 0;
    uint8_t loop = 0, repos = 0, reverse = 0;
    std::vector<PathStepDef> steps;
    // Extension movement: the module name is written as given (with its file
    // extension).
    std::string moduleName;
    int32_t extensionId = 0;
    std::vector<uint8_t> extensionData;
    // Malformed files: the length written in the list entry, and the record offset.
    std::optional<int32_t> lengthOverride;
    std::optional<int32_t> recordOffsetOverride;
};

struct TextDef {
    int16_t font = 0;
    int16_t flags = 0;
    uint32_t color = 0;
    std::string text;
};

struct TextsDef {
    int32_t cx = 0, cy = 0;
    std::vector<TextDef> texts;
};

struct CountersDef {
    int32_t cx = 0, cy = 0;
    int16_t player = 0;
    int16_t displayType = 0;
    int16_t displayFlags = 0;
    int16_t font = 0;
    // Display types 1 and 4.
    std::vector<int16_t> frames;
    // Display types 2, 3 and 5.
    int16_t borderSize = 0;
    uint32_t borderColor = 0;
    int16_t shape = 0;
    int16_t fillType = 0;
    int16_t lineFlags = 0;
    uint32_t color1 = 0, color2 = 0;
    int32_t gradientFlags = 0;
};

struct PXEDef {
    int32_t cx = 0, cy = 0;
    int16_t version = 0;
    int16_t startFrame = 0;
    int32_t options = 0;
};

struct CounterRangeDef {
    int32_t init = 0, mini = 0, maxi = 0;
};

struct ExtensionDataDef {
    int32_t version = 0;
    int32_t id = 0;
    int32_t priv = 0;
    std::vector<uint8_t> data;
    std::optional<int32_t> sizeOverride;  // malformed files
};

// The common definition of every kind but the two backdrops. The values'
// flags word is written when flags2 has 0x80 and there are values.
struct ObjectCommonDef {
    int32_t oeFlags = 0;
    std::array<int16_t, 8> qualifiers = {-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t flags2 = 0;
    int16_t oePrefs = 0;
    int32_t identifier = 0;
    uint32_t backColor = 0;
    std::optional<std::vector<MovementDef>> movements;
    std::optional<std::vector<int32_t>> values;
    int32_t valueFlags = 0;
    std::optional<std::vector<std::string>> strings;
    std::optional<AnimHeaderDef> animations;
    std::optional<CounterRangeDef> counterRange;
    std::optional<ExtensionDataDef> extension;
    std::optional<Transition> fadeIn, fadeOut;
    // Kind data: written when set, whatever the kind.
    std::optional<CountersDef> counters;
    std::optional<TextsDef> texts;
    std::optional<PXEDef> pxe;
};

struct BackdropDef {
    int16_t obstacleType = 0;
    int16_t colMode = 0;
    int32_t cx = 0, cy = 0;
    int16_t image = 0;
};

struct QuickBackdropDef {
    int16_t obstacleType = 0;
    int16_t colMode = 0;
    int32_t cx = 0, cy = 0;
    int16_t borderSize = 0;
    uint32_t borderColor = 0;
    int16_t shape = 0;
    int16_t fillType = 0;
    int16_t lineFlags = 0;  // shape 1
    int16_t image = 0;      // fill type 3
    uint32_t color1 = 0, color2 = 0;
    int32_t gradientFlags = 0;
};

struct ObjectInfo {
    int16_t handle = 0;
    int16_t type = kind::active;
    int16_t flags = 0;
    int32_t inkEffect = 0;
    int32_t inkEffectParam = 0;
    std::optional<std::string> name;
    // The definition, by kind: quickBackdrop for 0, backdrop for 1, common
    // otherwise; the one set is written. None set: no definition sub-chunk.
    std::optional<QuickBackdropDef> quickBackdrop;
    std::optional<BackdropDef> backdrop;
    std::optional<ObjectCommonDef> common;
    // Replaces the definition record (malformed files).
    std::optional<std::vector<uint8_t>> rawDefinition;
    bool nameBeforeHeader = false;  // writes the name sub-chunk first
};

std::vector<uint8_t> animHeaderBytes(const AnimHeaderDef& a);
std::vector<uint8_t> movementListBytes(const std::vector<MovementDef>& m, bool unicode);
std::vector<uint8_t> objectCommonBytes(const ObjectCommonDef& oc, bool unicode);
std::vector<uint8_t> definitionBytes(const ObjectInfo& oi, bool unicode);
// The sub-chunks of one object info, its end chunk included.
std::vector<uint8_t> objectInfoBytes(const ObjectInfo& oi, bool unicode);
// An object-info bank chunk (the Application writes its own; a second bank
// goes into Application::chunks).
RawChunk objectInfoBank(const std::vector<ObjectInfo>& ois, bool unicode, int16_t id = chunk::objectInfos);

}  // namespace dwzw
