#pragma once
// The one value type of the event system: an int, a double or a string.
// No operation fails: a type mismatch leaves the receiver unchanged, division
// and modulo by zero give 0, integer arithmetic wraps in 32 bits, and a double
// converted to an int saturates at the int range (NaN gives 0).
#include <cstdint>
#include <string>

class CValue {
public:
    enum : int16_t { TYPE_INT = 0, TYPE_DOUBLE = 1, TYPE_STRING = 2 };

    int16_t type = TYPE_INT;
    int32_t intValue = 0;
    double doubleValue = 0;
    // Empty unless the value is a string.
    std::u16string stringValue;

    // init, initWithInt:, initWithDouble:, initWithString:, initWithValue: (copy).
    CValue() = default;
    explicit CValue(int32_t v) : type(TYPE_INT), intValue(v) {}
    explicit CValue(double v) : type(TYPE_DOUBLE), doubleValue(v) {}
    explicit CValue(std::u16string s) : type(TYPE_STRING), stringValue(std::move(s)) {}
    CValue(const CValue&) = default;
    CValue& operator=(const CValue&) = default;

    int16_t getType() const { return type; }
    int32_t getInt() const;
    double getDouble() const;
    // The empty string for a number.
    const std::u16string& getString() const;

    void forceInt(int32_t v);
    void forceDouble(double v);
    void forceString(const std::u16string& s);
    void forceValue(const CValue& v);
    // Keeps the receiver's type and takes the other's content converted to it.
    void setValue(const CValue& v);
    void convertToDouble();
    void convertToInt();
    void releaseString() { std::u16string().swap(stringValue); }
    std::string description() const;

    void add(const CValue& v);
    void sub(const CValue& v);
    void mul(const CValue& v);
    void div(const CValue& v);
    void mod(const CValue& v);
    void pow(const CValue& v);
    void andLog(const CValue& v);
    void orLog(const CValue& v);
    void xorLog(const CValue& v);
    void addInt(int32_t v);
    void subInt(int32_t v);
    void addDouble(double v);
    void subDouble(double v);
    void negate();

    bool equal(const CValue& v) const;
    bool notEqual(const CValue& v) const;
    bool lower(const CValue& v) const;  // less or equal
    bool lowerThan(const CValue& v) const;
    bool greater(const CValue& v) const;  // greater or equal
    bool greaterThan(const CValue& v) const;

    bool equalInt(int32_t v) const;
    bool equalDouble(double v) const;
    bool notEqualInt(int32_t v) const;
    bool notEqualDouble(double v) const;
    bool greaterInt(int32_t v) const;
    bool greaterDouble(double v) const;
    bool lowerInt(int32_t v) const;
    bool lowerDouble(double v) const;
    bool greaterThanInt(int32_t v) const;
    bool greaterThanDouble(double v) const;
    bool lowerThanInt(int32_t v) const;
    bool lowerThanDouble(double v) const;
};
