#pragma once
// The alterable data of an object with option flag 0x100 (rov): values,
// strings and flags. What the frame runtime needs of it; the values Part
// fills it in.
#include <cstdint>
#include <string>
#include <vector>

#include "events/CValue.h"

class CObject;
class CObjectCommon;
struct CCreateObjectInfo;

class CRVal {
public:
    void initWithHO(CObject* ho, CObjectCommon* oc, CCreateObjectInfo* cob);
    void kill(bool fast) {}

    int32_t rvValueFlags = 0;
    std::vector<CValue> rvValues;
    std::vector<std::u16string> rvStrings;
    int32_t rvNumberOfValues = 0;
};
