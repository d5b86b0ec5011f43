// dwzplayer: plays a game data file (the bundle's "Application.dwz" when no
// file is given).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "application/CRunApp.h"

namespace {
std::string programFolder(const char* argv0) {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0);
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [FILE]\n", argv[0]);
        return 2;
    }
    std::string path = argc == 2 ? argv[1] : programFolder(argv[0]) + "/Application.dwz";
    CRunApp app;
    app.initWithPath(path);
    CRunApp::setRunApp(&app);
    if (!app.load()) {
        CRunApp::setRunApp(nullptr);
        return 1;
    }
    CRunApp::setRunApp(nullptr);
    return 0;
}
