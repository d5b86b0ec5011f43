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

// A write grows a block to at most twice its elements, or to this many for a
// smaller block: one stray index of 2^31 cannot make it claim gigabytes.
constexpr uint64_t QXARRAY_GROWTH_ELEMENTS = uint64_t(1) << 20;

class QxArrayData {
public:
    enum class Kind { None, Numbers, Texts };

    // Sizes below 1 become 1. Sizes are bound by memory alone: elements that
    // would take more than memoryLimit(), or that cannot be allocated, are
    // refused with a logged error, the block left as it was (false).
    bool initWithFlags(int32_t flags, int32_t x, int32_t y, int32_t z);
    int oneBased() const { return (lFlags & QXARRAY_BASE1) != 0 ? 1 : 0; }
    // Grows to sizes at least the current ones, elements in place. False,
    // with nothing changed, past the growth bound (QXARRAY_GROWTH_ELEMENTS)
    // or the memory bound.
    bool Expand(int32_t a, int32_t b, int32_t c);
    void Clean();

    void WriteValueXYZ(int32_t value, int32_t x, int32_t y, int32_t z);
    void WriteStringXYZ(const std::u16string& text, int32_t x, int32_t y, int32_t z);
    int32_t ReadValueXYZ(int32_t x, int32_t y, int32_t z) const;
    // Empty for no text.
    const std::u16string& ReadStringXYZ(int32_t x, int32_t y, int32_t z) const;

    // The elements of such sizes (each below 1 counting 1), never
    // overflowing: UINT64_MAX stands for more.
    static uint64_t countOf(int32_t x, int32_t y, int32_t z);
    // The bytes elements of a kind take (none for a block of neither kind);
    // UINT64_MAX stands for more.
    static uint64_t bytesFor(Kind kind, uint64_t count);
    // The most bytes one block's elements may take: a quarter of the
    // machine's memory, unless set otherwise (a fuzzer's limits).
    static uint64_t memoryLimit();
    static void setMemoryLimit(uint64_t bytes);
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
