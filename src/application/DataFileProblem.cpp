/*
 * Turns a failure to open or load a data file into one short phrase, with an empty string for
 * success. fileOpenProblem() tests the path alone, while loadDataFile() runs the loader with its
 * log diverted.
 */
#include "application/DataFileProblem.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "application/CRunApp.h"
#include "services/Log.h"

std::string fileOpenProblem(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "no such file" : std::string("cannot open it: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a data file";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return std::string("cannot read it: ") + std::strerror(errno);
    std::fclose(f);
    return "";
}

std::string loadDataFile(CRunApp& app) {
    std::vector<std::string> held;
    LogSink previous = setLogSink([&held](const std::string& line) { held.push_back(line); });
    const bool loaded = app.load();
    setLogSink(previous);
    if (!loaded) return app.loadProblem.empty() ? std::string("it cannot be read") : app.loadProblem;
    // The former sink is back by now; with the diverting one still in place, this would add to
    // held while walking it.
    for (const std::string& line : held) Log("%s", line.c_str());
    return "";
}
