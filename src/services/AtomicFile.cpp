#include "services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::string failure(int err, const std::string& path) { return std::string(std::strerror(err)) + " (" + path + ")"; }

// The folder that holds the path, for syncing the rename.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int writeAll(int fd, const uint8_t* p, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

std::string writeFileAtomically(const std::string& path, const void* data, size_t size) {
    std::string tmp = path + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return failure(errno, path);
    int err = writeAll(fd, static_cast<const uint8_t*>(data), size);
    // mkstemp makes the file private; a saved file is an ordinary document.
    if (!err && fchmod(fd, 0644) != 0) err = errno;
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    // rename replaces a link at the path rather than writing through it.
    if (!err && rename(name.data(), path.c_str()) != 0) err = errno;
    if (err) {
        unlink(name.data());
        return failure(err, path);
    }
    int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failure(errno, path);
    // A file system that cannot sync a folder (EINVAL) has nothing more to do.
    if (fsync(dir) != 0 && errno != EINVAL) err = errno;
    close(dir);
    return err ? failure(err, path) : std::string();
}
