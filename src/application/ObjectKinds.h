#pragma once
// The kinds of object info (COI oiType) and the option bits of their
// definitions (CObjectCommon ocOEFlags and ocFlags2), named once for the
// loader and the frame runtime.
#include <cstdint>

// oiType. Kinds 8 and 10 to 31 have no class of their own.
enum : int16_t {
    OBJ_QBACKDROP = 0,
    OBJ_BACKDROP = 1,
    // Kinds from here on are frame objects, made at run time.
    OBJ_ACTIVE = 2,
    OBJ_TEXT = 3,
    OBJ_QUESTION = 4,
    OBJ_SCORE = 5,
    OBJ_LIVES = 6,
    OBJ_COUNTER = 7,
    OBJ_SUBAPP = 9,
    // The first kind of extension object.
    OBJ_EXTENSION = 32,
};

// ocOEFlags bits, copied to each object's hoOEFlags.
enum : int32_t {
    OEF_BACKGROUND = 0x2,
    OEF_BACKSAVE = 0x4,
    // An extension object made before a fade-in rather than after it.
    OEF_CREATEBEFOREFADEIN = 0x8,
    OEF_MOVEMENTS = 0x10,
    OEF_ANIMATIONS = 0x20,
    OEF_VALUES = 0x100,
    OEF_SPRITES = 0x200,
    // The object keeps its place on screen whatever its layer's offset.
    OEF_SCROLLINGINDEPENDANT = 0x800,
    OEF_QUICKDISPLAY = 0x1000,
    OEF_NEVERKILL = 0x2000,
    OEF_NEVERSLEEP = 0x4000,
    OEF_MANUALSLEEP = 0x8000,
    // Made by actions only, never with the frame.
    OEF_NOTCREATEDATSTART = 0x20000,
    // Any of these gives the object its common record.
    OEF_HASCOMMON = OEF_MOVEMENTS | OEF_ANIMATIONS | OEF_SPRITES,
};

// ocFlags2 bits.
enum : int16_t {
    OCF2_VISIBLEATSTART = 0x8,
    // Bits 4 and 5: the obstacle type of a background object.
    OCF2_OBSTACLESHIFT = 4,
    OCF2_OBSTACLEMASK = 0x30,
};
