/*
 * Keeps an array's elements in one flat vector, of integers or of texts as the flags say.
 * initWithFlags makes the block. Writes pass through reach, which grows the block with Expand when
 * an index lies outside it and records the position; reads outside answer 0 or an empty text and
 * change nothing. Element counts are worked out in 64 bits, stop at the maximum instead of
 * wrapping, and are held against memoryLimit before a block is allocated.
 */
#include "extensions/QxArrayData.h"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "services/Log.h"

namespace {
constexpr uint64_t kMore = std::numeric_limits<uint64_t>::max();
// Shared by all blocks. 0 means not set, so setMemoryLimit(0) brings back the quarter of the
// machine's memory.
uint64_t limitSet = 0;

// Dividing first shows whether the product would pass 64 bits. Three sizes near 2^31 make about
// 2^62 after two factors, and the third gives kMore.
uint64_t times(uint64_t a, uint64_t b) { return b != 0 && a > kMore / b ? kMore : a * b; }

// Numbers win when both bits are set. With neither bit the block has sizes but no elements.
QxArrayData::Kind kindOf(int32_t flags) {
    if ((flags & QXARRAY_NUMERIC) != 0) return QxArrayData::Kind::Numbers;
    return (flags & QXARRAY_TEXT) != 0 ? QxArrayData::Kind::Texts : QxArrayData::Kind::None;
}
}  // namespace

uint64_t QxArrayData::countOf(int32_t x, int32_t y, int32_t z) {
    return times(times(static_cast<uint64_t>(std::max(x, 1)), static_cast<uint64_t>(std::max(y, 1))),
                 static_cast<uint64_t>(std::max(z, 1)));
}

uint64_t QxArrayData::bytesFor(Kind k, uint64_t n) {
    if (k == Kind::Numbers) return times(n, sizeof(int32_t));
    return k == Kind::Texts ? times(n, sizeof(std::u16string)) : 0;
}

uint64_t QxArrayData::memoryLimit() {
    if (limitSet != 0) return limitSet;
    static const uint64_t quarter = [] {
        // Asked once, at the first call that finds no limit set; sysconf answers -1 for a value it
        // cannot tell.
        long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        // Unknown memory: what any machine that plays games has.
        if (pages <= 0 || size <= 0) return uint64_t(1) << 30;
        return times(static_cast<uint64_t>(pages), static_cast<uint64_t>(size)) / 4;
    }();
    return quarter;
}

void QxArrayData::setMemoryLimit(uint64_t bytes) { limitSet = bytes; }

bool QxArrayData::initWithFlags(int32_t flags, int32_t x, int32_t y, int32_t z) {
    const Kind k = kindOf(flags);
    const uint64_t n = countOf(x, y, z);
    // Filled aside and moved in after the last step that can fail, so a refused size leaves the
    // present elements alone.
    std::vector<int32_t> numbers;
    std::vector<std::u16string> texts;
    bool made = bytesFor(k, n) <= memoryLimit();
    if (made) {
        try {
            if (k == Kind::Numbers) numbers.assign(static_cast<size_t>(n), 0);
            if (k == Kind::Texts) texts.assign(static_cast<size_t>(n), std::u16string());
        } catch (const std::bad_alloc&) {
            made = false;
        } catch (const std::length_error&) {
            // assign throws this instead of bad_alloc for a count above the vector's own maximum,
            // which a high memory limit can let through.
            made = false;
        }
    }
    if (!made) {
        Log("Could not allocate an array of %d x %d x %d elements", std::max(x, 1), std::max(y, 1), std::max(z, 1));
        return false;
    }
    lFlags = flags;
    lDimensionX = std::max(x, 1);
    lDimensionY = std::max(y, 1);
    lDimensionZ = std::max(z, 1);
    lIndexA = lIndexB = lIndexC = 0;
    kind = k;
    numberArray = std::move(numbers);
    stringArray = std::move(texts);
    return true;
}

bool QxArrayData::Expand(int32_t a, int32_t b, int32_t c) {
    const uint64_t n = countOf(a, b, c);
    // A block of 10 x 10 may grow to 1048576 elements, one of 2000 x 1000 to 4000000.
    const uint64_t bound = std::max(QXARRAY_GROWTH_ELEMENTS, times(2, countOf(lDimensionX, lDimensionY, lDimensionZ)));
    if (n > bound || bytesFor(kind, n) > memoryLimit()) return false;
    // The grown block is made whole before the old one is touched.
    auto move = [&](auto& block) {
        // Elements need new places because the row length changes: growing 2 x 2 to 3 x 2 moves
        // (0, 1) from place 2 to place 3.
        std::remove_reference_t<decltype(block)> grown(static_cast<size_t>(n));
        for (int32_t z = 0; z < lDimensionZ; z++)
            for (int32_t y = 0; y < lDimensionY; y++)
                for (int32_t x = 0; x < lDimensionX; x++)
                    grown[static_cast<size_t>(x) + static_cast<size_t>(a) * (y + static_cast<size_t>(b) * z)] =
                        std::move(block[indexOf(x, y, z)]);
        block = std::move(grown);
    };
    try {
        if (kind == Kind::Numbers) move(numberArray);
        if (kind == Kind::Texts) move(stringArray);
    } catch (const std::bad_alloc&) {
        Log("Could not allocate an array of %d x %d x %d elements", a, b, c);
        return false;
    }
    // Changed only after the move, since indexOf finds the old places by the old sizes.
    lDimensionX = a;
    lDimensionY = b;
    lDimensionZ = c;
    return true;
}

// Sizes and current position stay; only the contents go.
void QxArrayData::Clean() {
    std::fill(numberArray.begin(), numberArray.end(), 0);
    for (auto& s : stringArray) s.clear();
}

bool QxArrayData::inside(int32_t x, int32_t y, int32_t z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < lDimensionX && y < lDimensionY && z < lDimensionZ;
}

bool QxArrayData::reach(int32_t x, int32_t y, int32_t z) {
    if (x < 0 || y < 0 || z < 0) return false;
    // The last int can never be reached: i + 1 below stays an int.
    constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
    if (x == kLast || y == kLast || z == kLast) return false;
    if (x >= lDimensionX || y >= lDimensionY || z >= lDimensionZ) {
        // Each axis grows on its own and never shrinks: with a size of 10, index 12 asks for 13
        // and index 4 for 10.
        auto need = [](int32_t have, int32_t i) { return i < have ? have : i + 1; };
        if (!Expand(need(lDimensionX, x), need(lDimensionY, y), need(lDimensionZ, z))) return false;
    }
    // The position follows successful writes only; a refused one leaves it where it was.
    lIndexA = x;
    lIndexB = y;
    lIndexC = z;
    return true;
}

void QxArrayData::WriteValueXYZ(int32_t value, int32_t x, int32_t y, int32_t z) {
    // The kind is checked before reach, so a write of the wrong kind neither grows the block nor
    // moves the position.
    if (x < 0 || y < 0 || z < 0 || kind != Kind::Numbers) return;
    if (reach(x, y, z)) numberArray[indexOf(x, y, z)] = value;
}

void QxArrayData::WriteStringXYZ(const std::u16string& text, int32_t x, int32_t y, int32_t z) {
    if (x < 0 || y < 0 || z < 0 || kind != Kind::Texts) return;
    if (reach(x, y, z)) stringArray[indexOf(x, y, z)] = text;
}

int32_t QxArrayData::ReadValueXYZ(int32_t x, int32_t y, int32_t z) const {
    if (kind != Kind::Numbers || !inside(x, y, z)) return 0;
    return numberArray[indexOf(x, y, z)];
}

const std::u16string& QxArrayData::ReadStringXYZ(int32_t x, int32_t y, int32_t z) const {
    // Gives the returned reference something lasting to point at. A reference to a real element
    // holds only until the block is grown or made anew.
    static const std::u16string empty;
    if (kind != Kind::Texts || !inside(x, y, z)) return empty;
    return stringArray[indexOf(x, y, z)];
}
