#pragma once
// A game read from written bytes, loaded and started on a manual clock, as
// the benchmarks that time the frame loop need it.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "application/CRunApp.h"
#include "host/Clock.h"
#include "services/CFile.h"

struct StartedGame {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    std::unique_ptr<CRunApp> app = std::make_unique<CRunApp>();
    ManualClock clock{1.0};
    bool ok = false;

    // Loads the game, starts it and plays it `plays` times; ok is false when
    // it did not load.
    StartedGame(std::vector<uint8_t> game, int plays) : bytes(std::move(game)) {
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        app->initWithFile(reader.get());
        ok = app->load();
        if (!ok) return;
        app->setClock(&clock);
        app->startApplication();
        for (int i = 0; i < plays; i++) app->playApplication(false);
    }
};
