/*
 * Compares strings by lower-casing both sides in full, so the order is that of the lower-cased
 * UTF-16 units and not a locale's collation.
 */
#include "services/CListItem.h"

#include "services/Strings.h"

std::u16string caseInsensitiveKey(const std::u16string& s) { return toLower(s); }

int caseInsensitiveCompare(const std::u16string& a, const std::u16string& b) {
    return caseInsensitiveKey(a).compare(caseInsensitiveKey(b));
}

bool hasPrefixIgnoringCase(const std::u16string& s, const std::u16string& prefix) {
    if (s.size() < prefix.size()) return false;
    return caseInsensitiveKey(s.substr(0, prefix.size())) == caseInsensitiveKey(prefix);
}
