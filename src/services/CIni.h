#pragma once
// One INI file held in memory: groups of keys with string values. Group and
// key names are case-insensitive (kept lower-cased); values keep their case.
// A registry shares one CIni per writable path among all its users, who own
// it together: it stays open while any of them holds it.
//
// Where files are read from and written to is given by the caller (the
// application's places: see application/IniPlaces.h). A missing or undecodable file reads as an empty INI;
// invalid lines are logged and skipped. A save writes a temporary file beside
// the target and renames it, so a failed save leaves the old file whole.
// Names that cannot be written without breaking the file (a newline or "="
// in a group or key) are refused; newlines in values are written as spaces.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Where INI files live.
struct CIniPlaces {
    // The path a name is written to; empty when it cannot be written.
    std::function<std::string(const std::u16string& name)> pathForWriting;
    // The text of the name's existing file; nullopt when there is none.
    std::function<std::optional<std::u16string>(const std::u16string& name)> readText;
};

class CIni {
public:
    using Group = std::map<std::u16string, std::u16string>;

    // initWithFilename: reads the file from the places when it exists. Without
    // places (or without a writable path) the file is never saved.
    explicit CIni(const std::u16string& fileName, const CIniPlaces& places = {});
    // The same with the writable path already resolved (empty: never saved).
    CIni(const std::u16string& fileName, std::string path, const CIniPlaces& places);
    CIni(const CIni&) = delete;
    CIni& operator=(const CIni&) = delete;

    // The open file for the name's writable path, read when no user holds
    // it. A name that has no writable path gives an unregistered file that
    // never saves.
    static std::shared_ptr<CIni> getINIforFile(const std::u16string& fileName, const CIniPlaces& places);
    // Saves the file. It leaves the registry once its last user has let it
    // go; the next user then reads it afresh.
    static void closeIni(const std::shared_ptr<CIni>& ini);
    static void saveAllOpenINIfiles();
    // Test support: forgets every registered file without saving.
    static void clearRegistryForTests();

    // Writes the file when it has unsaved changes; on failure logs and keeps
    // the changes pending. Answers whether the file is saved.
    bool saveIni();

    // The stored value, else the default, else "".
    std::u16string getValueFromGroup(const std::u16string& group, const std::u16string& key,
                                     const std::optional<std::u16string>& defaultValue) const;
    void writeValueToGroup(const std::u16string& group, const std::u16string& key, const std::u16string& value);
    void deleteItemFromGroup(const std::u16string& group, const std::u16string& key);
    void deleteGroup(const std::u16string& group);

    // Interprets the text of a file, line by line, into the groups.
    void parseText(const std::u16string& text);
    // The whole file as it is written.
    std::u16string writtenText() const;

    std::map<std::u16string, Group> groups;
    std::u16string currentFileName;
    // Where the file is written; empty when it cannot be.
    std::string writablePath;
    bool hasUnsavedChanges = false;
};
