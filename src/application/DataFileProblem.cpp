#include "application/DataFileProblem.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr int DATA_FILE_VERSION = 0x0302;
}

std::string dataFileProblem(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "no such file" : std::string("cannot open it: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a data file";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return std::string("cannot read it: ") + std::strerror(errno);
    unsigned char head[6] = {};
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    bool magic = got >= 4 && head[0] == 'V' && head[1] == 'O' && head[2] == 'K' && (head[3] == 'E' || head[3] == 'U');
    if (!magic) return "not a data file (it does not start with \"VOKE\" or \"VOKU\")";
    if (got < 6) return "a data file cut short in its header";
    int version = head[4] | (head[5] << 8);
    if (version != DATA_FILE_VERSION) {
        char text[96];
        std::snprintf(text, sizeof text, "a data file of another version (0x%04X; this player reads 0x%04X)", version,
                      DATA_FILE_VERSION);
        return text;
    }
    return "a damaged data file";
}
