// Saving a file whole: what is at the path before (nothing, a file, a link,
// a folder, a missing folder) and what is there after, with nothing left
// beside it.
#include "services/AtomicFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace services_AtomicFile_test {

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

struct Case {
    const char* name;
    // Lays out what stands at dir/"save" before the save.
    std::function<void(const fs::path& dir)> before;
    const char* path;  // relative to dir
    bool saved;
    std::set<std::string> after;  // the names in dir afterwards
    const char* target;           // what dir/"target" holds afterwards, when it exists
};

TEST(AtomicFile, ReplacesWhatStandsAtThePathOrLeavesItAsItWas) {
    auto file = [](const fs::path& p, const char* text) { std::ofstream(p, std::ios::binary) << text; };
    const Case cases[] = {
        {"a new file", [](const fs::path&) {}, "save", true, {"save"}, nullptr},
        {"an old file is replaced",
         [&](const fs::path& d) { file(d / "save", "old and longer"); },
         "save",
         true,
         {"save"},
         nullptr},
        {"a link is replaced, its target kept",
         [&](const fs::path& d) {
             file(d / "target", "kept");
             fs::create_symlink(d / "target", d / "save");
         },
         "save",
         true,
         {"save", "target"},
         "kept"},
        {"a folder at the path stays",
         [](const fs::path& d) { fs::create_directory(d / "save"); },
         "save",
         false,
         {"save"},
         nullptr},
        {"a missing folder on the way", [](const fs::path&) {}, "none/save", false, {}, nullptr},
    };
    for (const Case& c : cases) {
        std::string tmpl = (fs::temp_directory_path() / "dwzsaveXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        const fs::path dir = tmpl;
        c.before(dir);
        const std::string path = (dir / c.path).string();
        std::string error = writeFileAtomically(path, "new", 3);
        EXPECT_EQ(error.empty(), c.saved) << c.name << ": " << error;
        if (!c.saved) {
            EXPECT_NE(error.find(path), std::string::npos) << c.name << ": the error names the path";
        }
        EXPECT_EQ(namesIn(dir), c.after) << c.name << ": nothing left beside the target";
        if (c.saved) {
            EXPECT_FALSE(fs::is_symlink(path)) << c.name;
            EXPECT_EQ(contents(path), "new") << c.name;
        }
        if (c.target != nullptr) {
            EXPECT_EQ(contents(dir / "target"), c.target) << c.name;
        }
        fs::remove_all(dir);
    }
}

// A replaced file keeps its permission bits, and only those; a new one (and
// one that replaces a link) gets what an ordinary create gives under the
// umask. While the bytes are written the new file is readable by no more
// than it will be.
TEST(AtomicFile, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    struct ModeCase {
        const char* name;
        mode_t umask;
        int before;  // the mode of the file at the path; -1 none, -2 a link to a file of mode 0600
        mode_t after;
    } cases[] = {
        {"new, umask 022", 022, -1, 0644},
        {"new, umask 077", 077, -1, 0600},
        {"new, umask 002", 002, -1, 0664},
        {"private file replaced", 022, 0600, 0600},
        {"shared file replaced under a strict umask", 077, 0664, 0664},
        {"read-only file replaced", 022, 0444, 0444},
        {"set-user-id file replaced", 022, 04755, 0755},
        {"sticky file replaced", 022, 01640, 0640},
        {"link replaced", 022, -2, 0644},
    };
    const mode_t saved = umask(022);
    for (const ModeCase& c : cases) {
        std::string tmpl = (fs::temp_directory_path() / "dwzmodeXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        const fs::path dir = tmpl;
        const fs::path path = dir / "save";
        if (c.before == -2) {
            std::ofstream(dir / "target") << "kept";
            ASSERT_EQ(chmod((dir / "target").c_str(), 0600), 0);
            fs::create_symlink(dir / "target", path);
        } else if (c.before >= 0) {
            std::ofstream(path) << "old";
            ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.before)), 0);
        }
        umask(c.umask);
        struct stat writing {};
        std::string error = writeFileAtomically(path.string(), [&](int fd) {
            if (fstat(fd, &writing) != 0) return errno;
            return write(fd, "new", 3) == 3 ? 0 : EIO;
        });
        umask(022);
        EXPECT_EQ(error, "") << c.name;
        EXPECT_EQ(writing.st_mode & 07777 & ~c.after, 0u)
            << c.name << ": mode " << std::oct << (writing.st_mode & 07777) << " while writing, " << c.after
            << " after";
        struct stat st {};
        ASSERT_EQ(lstat(path.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_EQ(st.st_mode & 07777, c.after) << c.name << ": mode " << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(contents(path), "new") << c.name;
        fs::remove_all(dir);
    }
    umask(saved);
}

}  // namespace

}  // namespace services_AtomicFile_test
