#pragma once
// The extension list of the data file: which extension handles name one of
// the built-in extensions, and how many conditions each has.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRunApp;
class CFile;

class CExtLoad {
public:
    // Reads one record at the reader's position and moves to the next one.
    void loadInfo(CFile& file);
    // The number of conditions of the built-in extension the name selects,
    // or -1 when the name selects none.
    int builtInConditions() const;

    int16_t handle = 0;
    std::u16string name;
    std::u16string subType;
};

class CExtLoader {
public:
    explicit CExtLoader(CRunApp* app) : runApp(app) {}

    // Reads the list at the application reader's position.
    void loadList();
    // The record kept for an object type (32 + handle), or nullptr.
    const CExtLoad* extensionForType(int type) const;
    int getNumberOfConditions(int type) const;

    CRunApp* runApp;
    std::vector<std::unique_ptr<CExtLoad>> extensions;
    std::vector<int16_t> numOfConditions;
    int extMaxHandles = 0;
};
