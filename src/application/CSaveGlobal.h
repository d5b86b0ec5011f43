#pragma once
// The data of global objects kept by the application between frames: one
// CSaveGlobal per object-info name and type (key "name::type"), holding one
// record per instance, newest instance first.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "events/CValue.h"

class CSaveGlobalRecord {
public:
    virtual ~CSaveGlobalRecord() = default;
};

// A counter's value and limits.
class CSaveGlobalCounter : public CSaveGlobalRecord {
public:
    CValue pValue;
    int32_t rsMini = 0;
    int32_t rsMaxi = 0;
    double rsMiniDouble = 0;
    double rsMaxiDouble = 0;
};

// A text object's text and shown paragraph.
class CSaveGlobalText : public CSaveGlobalRecord {
public:
    std::u16string pString;
    int32_t rsMini = 0;
};

// Alterable values, strings and flags. A value or string left unset leaves
// the receiving object's own unchanged.
class CSaveGlobalValues : public CSaveGlobalRecord {
public:
    std::array<std::optional<std::u16string>, 10> pStrings;
    std::vector<std::optional<CValue>> pValues;
    int32_t flags = 0;
    int32_t rvNumberOfValues = 0;
};

class CSaveGlobal {
public:
    std::u16string name;
    std::vector<std::unique_ptr<CSaveGlobalRecord>> objects;
};

using CSaveGlobalList = std::vector<std::unique_ptr<CSaveGlobal>>;
