#include "extensions/QxArrayData.h"

#include <algorithm>

bool QxArrayData::fits(int32_t x, int32_t y, int32_t z) {
    // Each factor is at most the cap, so no product of two overflows.
    uint64_t n = static_cast<uint64_t>(std::max(x, 1));
    for (int32_t d : {y, z}) {
        if (n > QXARRAY_MAX_ELEMENTS) return false;
        n *= static_cast<uint64_t>(std::max(d, 1));
    }
    return n <= QXARRAY_MAX_ELEMENTS;
}

bool QxArrayData::initWithFlags(int32_t flags, int32_t x, int32_t y, int32_t z) {
    if (!fits(x, y, z)) return false;
    lFlags = flags;
    lDimensionX = std::max(x, 1);
    lDimensionY = std::max(y, 1);
    lDimensionZ = std::max(z, 1);
    lIndexA = lIndexB = lIndexC = 0;
    numberArray.clear();
    stringArray.clear();
    kind = (flags & QXARRAY_NUMERIC) != 0 ? Kind::Numbers : (flags & QXARRAY_TEXT) != 0 ? Kind::Texts : Kind::None;
    if (kind == Kind::Numbers) numberArray.assign(count(), 0);
    if (kind == Kind::Texts) stringArray.assign(count(), std::u16string());
    return true;
}

bool QxArrayData::Expand(int32_t a, int32_t b, int32_t c) {
    if (!fits(a, b, c)) return false;
    auto move = [&](auto& block) {
        std::remove_reference_t<decltype(block)> grown(static_cast<size_t>(a) * b * c);
        for (int32_t z = 0; z < lDimensionZ; z++)
            for (int32_t y = 0; y < lDimensionY; y++)
                for (int32_t x = 0; x < lDimensionX; x++)
                    grown[static_cast<size_t>(x) + static_cast<size_t>(a) * (y + static_cast<size_t>(b) * z)] =
                        std::move(block[indexOf(x, y, z)]);
        block = std::move(grown);
    };
    if (kind == Kind::Numbers) move(numberArray);
    if (kind == Kind::Texts) move(stringArray);
    lDimensionX = a;
    lDimensionY = b;
    lDimensionZ = c;
    return true;
}

void QxArrayData::Clean() {
    std::fill(numberArray.begin(), numberArray.end(), 0);
    for (auto& s : stringArray) s.clear();
}

bool QxArrayData::inside(int32_t x, int32_t y, int32_t z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < lDimensionX && y < lDimensionY && z < lDimensionZ;
}

bool QxArrayData::reach(int32_t x, int32_t y, int32_t z) {
    if (x < 0 || y < 0 || z < 0) return false;
    // An index at the cap can never be reached, and i + 1 below stays exact.
    const auto cap = static_cast<int64_t>(QXARRAY_MAX_ELEMENTS);
    if (x >= cap || y >= cap || z >= cap) return false;
    if (x >= lDimensionX || y >= lDimensionY || z >= lDimensionZ) {
        auto need = [](int32_t have, int32_t i) { return i < have ? have : i + 1; };
        if (!Expand(need(lDimensionX, x), need(lDimensionY, y), need(lDimensionZ, z))) return false;
    }
    lIndexA = x;
    lIndexB = y;
    lIndexC = z;
    return true;
}

void QxArrayData::WriteValueXYZ(int32_t value, int32_t x, int32_t y, int32_t z) {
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
    static const std::u16string empty;
    if (kind != Kind::Texts || !inside(x, y, z)) return empty;
    return stringArray[indexOf(x, y, z)];
}
