#pragma once
// A file embedded in the data file: its relative path, size and the position
// of its bytes in the data file.
#include <cstdint>
#include <optional>
#include <string>

#include "services/CFile.h"

class CRunApp;

class CEmbeddedFile {
public:
    explicit CEmbeddedFile(CRunApp* app) : runApp(app) {}

    // Reads the record at the application reader's position and moves past
    // the file's bytes. False when the record runs past the end of the file.
    bool preLoad();
    // The file's bytes, or nullopt when they lie outside the data file.
    std::optional<CData> open();

    CRunApp* runApp;
    std::u16string path;
    uint64_t length = 0;
    uint64_t offset = 0;
};
