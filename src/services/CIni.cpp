#include "services/CIni.h"

#include <utility>

#include "services/AtomicFile.h"
#include "services/Log.h"
#include "services/Strings.h"

namespace {

// The open files by writable path. The users own a file together; it leaves
// the registry when the last of them lets it go, so every user of a path
// always works on the same object.
std::map<std::string, std::weak_ptr<CIni>>& registry() {
    static std::map<std::string, std::weak_ptr<CIni>> files;
    return files;
}

// The characters that end a line when a file is read.
bool isNewline(char16_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string trim(const std::u16string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) b++;
    while (e > b && isBlank(s[e - 1])) e--;
    return s.substr(b, e - b);
}

// A group or key name survives a write and a read only without these.
bool isWritableName(const std::u16string& name) {
    for (char16_t c : name)
        if (c == u'=' || isNewline(c)) return false;
    return true;
}

}  // namespace

CIni::CIni(const std::u16string& fileName, const CIniPlaces& places)
    : CIni(fileName, places.pathForWriting ? places.pathForWriting(fileName) : std::string(), places) {}

CIni::CIni(const std::u16string& fileName, std::string path, const CIniPlaces& places)
    : currentFileName(fileName), writablePath(std::move(path)) {
    groups[u""];
    std::optional<std::u16string> text = places.readText ? places.readText(fileName) : std::nullopt;
    if (text) parseText(*text);
}

void CIni::parseText(const std::u16string& text) {
    std::u16string current;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !isNewline(text[end])) end++;
        std::u16string line;
        line.reserve(end - start);
        for (size_t i = start; i < end; i++)
            if (text[i] != u'\r') line.push_back(text[i]);
        start = end + 1;

        if (trim(line).empty()) continue;
        size_t eq = line.find(u'=');
        if (eq != std::u16string::npos) {
            groups[current][toLower(trim(line.substr(0, eq)))] = trim(line.substr(eq + 1));
        } else if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            current = toLower(line.substr(1, line.size() - 2));
            groups[current];
        } else {
            Log("Invalid INI data: '%s'", toUtf8(line).c_str());
        }
    }
}

std::u16string CIni::writtenText() const {
    std::u16string out;
    out.reserve(512);
    for (const auto& [name, keys] : groups) {
        out += u"\n[" + name + u"]\n";
        for (const auto& [key, value] : keys) out += key + u" = " + value + u"\n";
    }
    return out;
}

std::shared_ptr<CIni> CIni::getINIforFile(const std::u16string& fileName, const CIniPlaces& places) {
    std::string path = places.pathForWriting ? places.pathForWriting(fileName) : std::string();
    // The path is resolved once: resolving makes its folders and logs a
    // failure, which must not happen twice for one opening.
    if (path.empty()) return std::make_shared<CIni>(fileName, path, places);
    auto& files = registry();
    auto it = files.find(path);
    if (it != files.end())
        if (std::shared_ptr<CIni> open = it->second.lock()) return open;
    auto ini = std::make_shared<CIni>(fileName, path, places);
    files[path] = ini;
    return ini;
}

void CIni::closeIni(const std::shared_ptr<CIni>& ini) {
    if (!ini) return;
    ini->saveIni();
    // Another user may still hold the file: it stays registered until the
    // last one lets it go, so that a later user never reads a stale copy and
    // saves over the changes of the first.
    auto& files = registry();
    auto it = files.find(ini->writablePath);
    if (it != files.end() && it->second.expired()) files.erase(it);
}

void CIni::saveAllOpenINIfiles() {
    auto& files = registry();
    for (auto it = files.begin(); it != files.end();) {
        if (std::shared_ptr<CIni> ini = it->second.lock()) {
            ini->saveIni();
            ++it;
        } else {
            it = files.erase(it);
        }
    }
}

void CIni::clearRegistryForTests() { registry().clear(); }

bool CIni::saveIni() {
    if (!hasUnsavedChanges) return true;
    if (writablePath.empty()) {
        Log("INI file write error: %s", ("no writable path for " + toUtf8(currentFileName)).c_str());
        return false;
    }
    const std::string text = toUtf8(writtenText());
    std::string error = writeFileAtomically(writablePath, text.data(), text.size());
    if (!error.empty()) {
        Log("INI file write error: %s", error.c_str());
        return false;
    }
    hasUnsavedChanges = false;
    return true;
}

std::u16string CIni::getValueFromGroup(const std::u16string& group, const std::u16string& key,
                                       const std::optional<std::u16string>& defaultValue) const {
    auto g = groups.find(toLower(group));
    if (g != groups.end()) {
        auto k = g->second.find(toLower(key));
        if (k != g->second.end()) return k->second;
    }
    return defaultValue ? *defaultValue : std::u16string();
}

void CIni::writeValueToGroup(const std::u16string& group, const std::u16string& key, const std::u16string& value) {
    // Such names would read back as other lines: refuse them rather than
    // corrupt the file.
    if (!isWritableName(group) || !isWritableName(key)) return;
    std::u16string v = value;
    for (auto& c : v)
        if (isNewline(c)) c = u' ';
    Group& g = groups[toLower(group)];
    std::u16string k = toLower(key);
    auto it = g.find(k);
    if (it != g.end() && it->second == v) return;
    g[k] = v;
    hasUnsavedChanges = true;
}

void CIni::deleteItemFromGroup(const std::u16string& group, const std::u16string& key) {
    auto g = groups.find(toLower(group));
    if (g == groups.end()) return;
    g->second.erase(toLower(key));
    hasUnsavedChanges = true;
}

void CIni::deleteGroup(const std::u16string& group) {
    groups.erase(toLower(group));
    hasUnsavedChanges = true;
}
