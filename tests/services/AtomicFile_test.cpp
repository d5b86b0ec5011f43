// Saving a file whole: what is at the path before (nothing, a file, a link,
// a folder, a missing folder) and what is there after, with nothing left
// beside it.
#include "services/AtomicFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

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
            struct stat st {};
            ASSERT_EQ(lstat(path.c_str(), &st), 0) << c.name;
            EXPECT_EQ(st.st_mode & 0777, 0644u) << c.name << ": an ordinary document";
        }
        if (c.target != nullptr) {
            EXPECT_EQ(contents(dir / "target"), c.target) << c.name;
        }
        fs::remove_all(dir);
    }
}

}  // namespace

}  // namespace services_AtomicFile_test
