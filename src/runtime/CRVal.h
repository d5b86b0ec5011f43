#pragma once
// The alterable data of an object with option flag 0x100 (rov): values,
// strings and flags, filled from the definition when the object is made.
// A definition that gives more values or strings than the record holds at
// creation (26 values, 10 strings) is cut to them. The values grow when an
// action writes one beyond them. An index outside the arrays reads a scratch
// integer 0 or the empty string and writes nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "events/CValue.h"

class CObject;
class CObjectCommon;
struct CCreateObjectInfo;

class CRVal {
public:
    static constexpr int kInitialValues = 26;
    static constexpr int kStrings = 10;
    // The highest value number that growth reaches: a number computed by an
    // expression (2,000,000,000, say) must not claim gigabytes.
    static constexpr int kMaxValueNumber = 32767;

    void initWithHO(CObject* ho, CObjectCommon* oc, CCreateObjectInfo* cob);
    // The value itself: changing it changes the object.
    CValue& getValue(int n);
    // Makes value n exist: a number at or beyond the count grows the values
    // to n + 10, the new ones integer 0. False for a negative number or one
    // above kMaxValueNumber, nothing changed.
    bool growValues(int n);
    const std::u16string& getString(int n) const;
    // Stores a copy.
    void setString(int n, const std::u16string& s);
    void kill(bool fast) {}

    int32_t rvValueFlags = 0;
    std::vector<CValue> rvValues;
    std::array<std::u16string, kStrings> rvStrings;
    int32_t rvNumberOfValues = 0;

private:
    CValue scratch;
};
