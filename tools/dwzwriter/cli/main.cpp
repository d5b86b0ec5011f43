// Writes the default game, played by dwzplayer when no file is given.
#include <cstdio>

#include "dwzwriter/DefaultGame.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.dwz\n", argv[0]);
        return 2;
    }
    if (!dwzw::defaultGame().writeFile(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
