#pragma once
// The two looping records of the frame runtime: a named fast loop, and a
// for-each record that holds the objects an action list collected under one
// loop name until the list ends and runs them.
#include <cstdint>
#include <string>
#include <vector>

class CObject;
class CRun;

class CLoop {
public:
    static constexpr int16_t FLFLAG_STOP = 0x0001;

    int16_t flags = 0;
    std::u16string name;
    int32_t index = 0;  // the current iteration, 0-based

    // "Loop['name':index]"
    std::string description() const;
};

struct tagForEach {
    // An object as collected: its slot and creation number, so that an
    // object removed meanwhile is recognised rather than used.
    struct Entry {
        int16_t number;
        int16_t creationId;
    };

    int16_t oi = 0;      // object-info handle, negative for a qualifier
    int32_t index = -1;  // -1 while the record waits for its run
    std::u16string name;
    uint8_t stop = 0;
    uint8_t spare = 0;
    std::vector<Entry> objects;

    int32_t count() const { return static_cast<int32_t>(objects.size()); }
    void add(const CObject* object);
    // The object collected at i (0 <= i < count), or null once it is gone.
    CObject* objectAt(const CRun* rhPtr, int32_t i) const;
};
