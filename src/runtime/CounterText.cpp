#include "runtime/CounterText.h"

#include <cstdio>
#include <string>

#include "services/Strings.h"

std::u16string counterIntToString(int32_t value, int32_t flags) {
    std::string s = std::to_string(value);
    size_t n = static_cast<size_t>(flags & 0xF);
    if (n != 0) {
        if (s.size() > n)
            s.resize(n);
        else
            s.insert(0, n - s.size(), '0');
    }
    return fromUtf8(s);
}

std::u16string counterDoubleToString(double value, int32_t flags) {
    std::string format = "%g";
    if (flags & 0x200) {
        int digits = ((flags >> 4) & 0xF) + 1;
        int decimals = 0;
        if (flags & 0x400)
            decimals = (flags >> 12) & 0xF;
        else if (value > -1 && value < 1)
            decimals = digits;
        int width = decimals > 0 ? digits + 1 : digits;
        format = "%";
        if (flags & 0x800) format += "0" + std::to_string(width);
        if (decimals > 0)
            format += "." + std::to_string(decimals) + "f";
        else
            format += "g";
    }
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return fromUtf8(buffer);
}

int counterMeasureText(CObject*, const std::u16string&, int) { return 0; }

void counterDrawText(CObject*, CRenderer*, const std::u16string&, int32_t, int, int, int, int, int) {}
