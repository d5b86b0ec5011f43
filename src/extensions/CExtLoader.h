#pragma once
// The extension list of the data file: which extension handles name one of
// the built-in extensions, and how many conditions each has. Names are
// compared without regard to case and up to their first "."; other names
// leave their handle's slot empty. Records whose handle lies outside the
// list's number of handles are ignored; object types outside the tables get
// no run object and 0 conditions.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extensions/CRunExtension.h"

class CRunApp;
class CFile;

// One built-in extension: its name, its number of conditions and the maker
// of its run objects (null while its class is not part of the player).
struct BuiltInExtension {
    const char16_t* name;
    int conditions;
    std::unique_ptr<CRunExtension> (*make)();
};
// In the order the names are compared.
extern const std::array<BuiltInExtension, 7> builtInExtensions;

class CExtLoad {
public:
    // Reads one record at the reader's position and moves to the next one.
    void loadInfo(CFile& file);
    // The built-in extension the name selects, or null.
    const BuiltInExtension* builtIn() const;
    // A new run object of the built-in extension, or null.
    std::unique_ptr<CRunExtension> loadRunObject() const;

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
    // A new run object for an object of the type, or null.
    std::unique_ptr<CRunExtension> loadRunObject(int type) const;
    int getNumberOfConditions(int type) const;

    CRunApp* runApp;
    std::vector<std::unique_ptr<CExtLoad>> extensions;
    std::vector<int16_t> numOfConditions;
    int extMaxHandles = 0;
};
