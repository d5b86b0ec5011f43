#pragma once
// A string with an int: the entry of lists searched and sorted by string
// (CArrayList's findString, findStringExact and sortCListItems).
#include <cstdint>
#include <memory>
#include <string>

class CListItem {
public:
    CListItem(std::u16string string, int32_t data) : string(std::move(string)), data(data) {}
    static std::unique_ptr<CListItem> initWithString(const std::u16string& string, int32_t data) {
        return std::make_unique<CListItem>(string, data);
    }

    std::u16string string;
    int32_t data = 0;
};

// Case-insensitive comparison of the list searches and the sort: negative,
// 0 or positive as a sorts before, with or after b.
int caseInsensitiveCompare(const std::u16string& a, const std::u16string& b);
// The form compared by caseInsensitiveCompare (keys for sorting).
std::u16string caseInsensitiveKey(const std::u16string& s);
// True when s is at least as long as prefix and begins with it, ignoring case.
bool hasPrefixIgnoringCase(const std::u16string& s, const std::u16string& prefix);
