#pragma once
// Data an extension keeps across frames, under an identifier of its own;
// extensions derive their records from it.
#include <cstdint>

class CExtStorage {
public:
    virtual ~CExtStorage() = default;
    int32_t sid = 0;
};
