/*
 * Turns the names an application uses for its files into real paths, and loads their contents. A
 * name goes through getRelativePath and then safeRelativePath, which refuses one whose ".." parts
 * climb above its start. Writing goes to the documents folder; reading tries documents, caches,
 * the bundle folders and last the embedded files, and the first match wins. A child application
 * without a documents or caches folder of its own uses its parent's.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "application/CEmbeddedFile.h"
#include "application/CRunApp.h"
#include "services/GuessEncoding.h"
#include "services/Log.h"
#include "services/ProgramFolder.h"
#include "services/Strings.h"

namespace fs = std::filesystem;

namespace {

// The folder named after the application below a base folder; a name that
// is not a plain folder name falls back to the program's.
std::string appFolderName(const std::optional<std::u16string>& appName) {
    std::string name = appName ? toUtf8(*appName) : std::string();
    // The name must stay a single path component, so "My/Game" becomes "My_Game". The cast keeps
    // UTF-8 bytes from 0x80 up, negative where char is signed, from being taken for control
    // characters.
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (name.empty() || name == "." || name == "..") name = "dwzplayer";
    return name;
}

std::string baseFolder(const char* xdgVariable, const char* homeRelative) {
    const char* xdg = getenv(xdgVariable);
    // A value that is not an absolute path is ignored and HOME is used; without HOME the folder
    // lies below the current directory.
    if (xdg && *xdg == '/') return xdg;
    const char* home = getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + homeRelative;
}

bool isRegularFile(const std::string& path) {
    // With the error code overload a failed lookup counts as "not a regular file" instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<CData> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    CData data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace

// Normalises part by part: "a/./b/../c" becomes "a/c", while "a/../../b" is refused because the
// second ".." finds no part left to drop. Names that reduce to nothing, such as "." or "a/..", are
// refused too.
std::optional<std::string> CRunApp::safeRelativePath(const std::u16string& relative) {
    if (relative.empty() || relative[0] == u'/') return std::nullopt;
    std::vector<std::u16string> parts;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find(u'/', start);
        if (slash == std::u16string::npos) slash = relative.size();
        std::u16string part = relative.substr(start, slash - start);
        start = slash + 1;
        if (part.find(u'\0') != std::u16string::npos) return std::nullopt;
        if (part.empty() || part == u".") continue;
        if (part == u"..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) return std::nullopt;
    std::u16string joined;
    for (const auto& p : parts) joined += (joined.empty() ? u"" : u"/") + p;
    return toUtf8(joined);
}

std::string CRunApp::getDocumentsFolder() const {
    if (!documentsFolder.empty()) return documentsFolder;
    if (parentApp) return parentApp->getDocumentsFolder();
    return baseFolder("XDG_DATA_HOME", ".local/share") + "/" + appFolderName(appName);
}

std::string CRunApp::getCachesFolder() const {
    if (!cachesFolder.empty()) return cachesFolder;
    if (parentApp) return parentApp->getCachesFolder();
    return baseFolder("XDG_CACHE_HOME", ".cache") + "/" + appFolderName(appName);
}

std::vector<std::string> CRunApp::getBundleFolders() const {
    std::vector<std::string> folders;
    if (!dataFilePath.empty()) folders.push_back(fs::path(dataFilePath).parent_path().string());
    std::string program = programFolder();
    if (!program.empty()) folders.push_back(program + "/assets");
    // A data file path without a directory gives an empty parent. Left empty, it would make folder
    // + "/" + name point at the file system root.
    for (auto& f : folders)
        if (f.empty()) f = ".";
    return folders;
}

std::string CRunApp::getPathForWriting(const std::u16string& name) {
    std::u16string relative = getRelativePath(name);
    std::optional<std::string> safe = safeRelativePath(relative);
    // An empty result means the name was refused. A directory that could not be created is only
    // logged, and the path is still returned.
    if (!safe) return std::string();
    std::string path = getDocumentsFolder() + "/" + *safe;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) Log("Could not create the directory for writing: %s", toUtf8(relative).c_str());
    return path;
}

std::optional<CData> CRunApp::loadResourceData(const std::u16string& name) {
    std::u16string relative = getRelativePath(name);
    std::optional<std::string> safe = safeRelativePath(relative);
    if (safe) {
        std::vector<std::string> folders = {getDocumentsFolder(), getCachesFolder()};
        for (const auto& f : getBundleFolders()) folders.push_back(f);
        for (const auto& folder : folders) {
            std::string path = folder + "/" + *safe;
            // The first regular file found decides: if reading it fails, the later folders are not
            // tried.
            if (isRegularFile(path)) return readWholeFile(path);
        }
        // Embedded files are compared with the name as getRelativePath gave it, not with the
        // normalised path.
        for (const auto& e : embeddedFiles)
            if (e->path == relative) return e->open();
    }
    Log("Could not open the file: %s", toUtf8(relative).c_str());
    return std::nullopt;
}

bool CRunApp::resourceFileExists(const std::u16string& name) {
    std::u16string relative = getRelativePath(name);
    std::optional<std::string> safe = safeRelativePath(relative);
    if (!safe) return false;
    if (isRegularFile(getDocumentsFolder() + "/" + *safe) || isRegularFile(getCachesFolder() + "/" + *safe))
        return true;
    for (const auto& folder : getBundleFolders())
        if (isRegularFile(folder + "/" + *safe)) return true;
    for (const auto& e : embeddedFiles)
        if (e->path == relative) return true;
    return false;
}

std::optional<std::u16string> CRunApp::stringGuessingEncoding(const CData& data) {
    return guessTextEncoding(data.data(), data.size());
}
