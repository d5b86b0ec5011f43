#include "services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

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

// A new file beside the path, of the mode given less the umask (or the
// folder's default ACL), not private as mkstemp's.
int createBeside(const std::string& path, mode_t mode, std::string* name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::minstd_rand random(static_cast<unsigned>(std::random_device{}()) ^ static_cast<unsigned>(getpid()));
    for (int attempt = 0; attempt < 100; attempt++) {
        *name = path + ".";
        for (int i = 0; i < 6; i++) *name += letters[random() % (sizeof letters - 1)];
        int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string writeFileAtomically(const std::string& path, const std::function<int(int fd)>& fill) {
    // A file that is replaced keeps its permission bits, and its new bytes
    // are never readable more widely than its old ones: the new file has them
    // (or fewer, under the umask) from the start and gets them exactly before
    // the first byte. A new one is made as an ordinary create makes a file.
    // A link is not followed.
    struct stat old {};
    const bool replacing = lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? (old.st_mode & 0777) : 0666;
    std::string name;
    int fd = createBeside(path, mode, &name);
    if (fd < 0) return failure(errno, path);
    int err = 0;
    if (replacing && fchmod(fd, mode) != 0) err = errno;
    if (!err) err = fill(fd);
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    // rename replaces a link at the path rather than writing through it.
    if (!err && rename(name.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        unlink(name.c_str());
        return failure(err, path);
    }
    int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failure(errno, path);
    // A file system that cannot sync a folder (EINVAL) has nothing more to do.
    if (fsync(dir) != 0 && errno != EINVAL) err = errno;
    close(dir);
    return err ? failure(err, path) : std::string();
}

std::string writeFileAtomically(const std::string& path, const void* data, size_t size) {
    return writeFileAtomically(path, [&](int fd) { return writeAll(fd, static_cast<const uint8_t*>(data), size); });
}
