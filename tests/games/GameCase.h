#pragma once
// An end-to-end case: a game written by the data-file writer, played by the
// headless runner for a number of ticks with an input script; the trace is
// read back one JSON object per tick.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dwzwriter/DwzWriter.h"

struct GameRun {
    int status = -1;
    std::vector<nlohmann::json> trace;  // trace[i] is tick i + 1
};

class GameCase {
public:
    GameCase() {
        dir = std::filesystem::temp_directory_path() /
              ("dwzgame-" + std::to_string(getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(dir);
    }
    ~GameCase() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    GameRun play(const dwzw::Application& game, int ticks, const std::string& input = "",
                 const std::string& extra = "") const {
        std::string file = (dir / "game.dwz").string();
        game.writeFile(file);
        return playFile(file, ticks, input, extra);
    }

    GameRun playFile(const std::string& file, int ticks, const std::string& input = "",
                     const std::string& extra = "") const {
        std::string trace = (dir / "trace.jsonl").string();
        std::filesystem::remove(trace);
        std::string cmd = std::string(DWZ_BINARY_DIR) + "/dwzrun '" + file + "' --ticks " + std::to_string(ticks) +
                          " --trace '" + trace + "' --documents '" + (dir / "documents").string() + "'";
        if (!input.empty()) {
            std::string script = (dir / "input.txt").string();
            std::ofstream(script) << input;
            cmd += " --input '" + script + "'";
        }
        cmd += " " + extra + " 2>/dev/null";
        GameRun run;
        int raw = std::system(cmd.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(trace);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
        return run;
    }

    std::filesystem::path dir;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};
