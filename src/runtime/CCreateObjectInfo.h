#pragma once
// The record handed to an object's parts while it is created; it lives for
// one creation.
#include <cstdint>

class CLO;

struct CCreateObjectInfo {
    CLO* cobLevObj = nullptr;
    int16_t cobLevObjSeg = 0;
    int16_t cobFlags = 0;
    int cobX = 0;
    int cobY = 0;
    int cobDir = 0;
    int cobLayer = 0;
    int cobZOrder = 0;
};

// Creation flags (cobFlags).
enum : int {
    COF_NOMOVEMENT = 0x1,
    COF_HIDDEN = 0x2,
    COF_FIRSTTEXT = 0x4,
    COF_CREATEDATSTART = 0x8,
};
