#pragma once
// The data block of an array object: a one- to three-dimensional array of
// 32-bit integers or of texts, with the current position. Element (x, y, z),
// counted from 0, lies at x + X * (y + Y * z).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Flag bits of the block (and of the definition and of array files).
constexpr int32_t QXARRAY_NUMERIC = 1;
constexpr int32_t QXARRAY_TEXT = 2;
constexpr int32_t QXARRAY_BASE1 = 4;
constexpr int32_t QXARRAY_GLOBAL = 8;

// No block holds more elements than this: a game index of 2^31 cannot make
// one allocate gigabytes.
constexpr uint64_t QXARRAY_MAX_ELEMENTS = uint64_t(1) << 20;

class QxArrayData {
public:
    enum class Kind { None, Numbers, Texts };

    // Sizes below 1 become 1. False, with nothing changed, when the sizes
    // hold more than QXARRAY_MAX_ELEMENTS elements.
    bool initWithFlags(int32_t flags, int32_t x, int32_t y, int32_t z);
    int oneBased() const { return (lFlags & QXARRAY_BASE1) != 0 ? 1 : 0; }
    // Grows to sizes at least the current ones, elements in place. False,
    // with nothing changed, past QXARRAY_MAX_ELEMENTS.
    bool Expand(int32_t a, int32_t b, int32_t c);
    void Clean();

    void WriteValueXYZ(int32_t value, int32_t x, int32_t y, int32_t z);
    void WriteStringXYZ(const std::u16string& text, int32_t x, int32_t y, int32_t z);
    int32_t ReadValueXYZ(int32_t x, int32_t y, int32_t z) const;
    // Empty for no text.
    const std::u16string& ReadStringXYZ(int32_t x, int32_t y, int32_t z) const;

    // Whether the sizes' product stays within the cap (never overflowing).
    static bool fits(int32_t x, int32_t y, int32_t z);
    size_t count() const { return static_cast<size_t>(lDimensionX) * lDimensionY * lDimensionZ; }
    size_t indexOf(int32_t x, int32_t y, int32_t z) const {
        return static_cast<size_t>(x) + static_cast<size_t>(lDimensionX) * (y + static_cast<size_t>(lDimensionY) * z);
    }

    int32_t lDimensionX = 1;
    int32_t lDimensionY = 1;
    int32_t lDimensionZ = 1;
    int32_t lFlags = 0;
    int32_t lIndexA = 0;
    int32_t lIndexB = 0;
    int32_t lIndexC = 0;
    Kind kind = Kind::None;
    std::vector<int32_t> numberArray;
    // An empty text is an element without text.
    std::vector<std::u16string> stringArray;

private:
    bool inside(int32_t x, int32_t y, int32_t z) const;
    // Grows for a write at (x, y, z); false when the write cannot be made.
    bool reach(int32_t x, int32_t y, int32_t z);
};
