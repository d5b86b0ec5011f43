#pragma once
// What the image and font banks offer to object definitions to mark the
// handles a frame needs.
#include <cstdint>

class IEnum {
public:
    virtual ~IEnum() = default;
    // Marks the handle for the next bank load. Answers the handle to use from
    // now on, or -1 to keep the one the caller holds (what the banks answer).
    virtual int16_t enumerate(int16_t handle) = 0;
};

// Sends enumerate() for a stored handle and replaces it unless the answer is -1.
inline void enumerateHandle(IEnum* e, int16_t& handle) {
    if (e == nullptr) return;
    int16_t n = e->enumerate(handle);
    if (n != -1) handle = n;
}
