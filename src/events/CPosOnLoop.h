#pragma once
// A fast loop that an on-loop condition and a start-loop action both name
// with a constant: the groups to run for it, found once by assembly.
#include <cstdint>
#include <string>
#include <vector>

class CPosOnLoop {
public:
    // Pairs (group offset in the event block, OR flag of the group), ended
    // by -1.
    std::vector<int32_t> posPairs{-1};
    std::u16string name;
    int32_t loopIndex = -1;
    bool bOR = false;  // some group is an OR group

    int nPairs() const { return static_cast<int>(posPairs.size() / 2); }
};
