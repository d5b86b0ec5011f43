/*
 * Writes an application to bytes, opens a reader on them and loads a CRunApp from it, keeping the
 * outcome in ok for the test to check.
 */
#pragma once
// An application loaded from bytes the data-file writer made.
#include <memory>
#include <vector>

#include "application/CRunApp.h"
#include "dwzwriter/DwzWriter.h"

struct LoadedApp {
    // Members are destroyed in reverse order, so the application goes before the reader it was
    // given and the reader before these bytes.
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    CRunApp app;
    bool ok = false;

    explicit LoadedApp(const dwzw::Application& a) : LoadedApp(a.write()) {}
    explicit LoadedApp(std::vector<uint8_t> b) : bytes(std::move(b)) {
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        app.initWithFile(reader.get());
        ok = app.load();
    }
};
