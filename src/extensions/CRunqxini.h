#pragma once
// The INI extension ("qxini"): reads and writes one INI file through CIni,
// with a current group and item. Changes are saved 50 frame loops after the
// last one, when the file is switched and when the object goes; the file is
// shared with every other INI object naming it. A file name that would leave
// the documents folder gives a file that is read as empty and never saved.
#include <cstdint>
#include <memory>
#include <string>

#include "extensions/CRunExtension.h"

class CIni;
class CObject;

class CRunqxini : public CRunExtension {
public:
    // Frame loops between the last change and the save.
    static constexpr int kSaveDelay = 50;

    int getNumberOfConditions() override { return 0; }
    bool createRunObject(CFile* file, CCreateObjectInfo* cob, int version) override;
    int handleRunObject() override;
    void destroyRunObject(bool fast) override;
    void action(int num, CActExtension* act) override;
    CValue* expression(int num) override;

    // The part of a path after its last backslash.
    static std::u16string cleanPCPath(const std::u16string& path);
    // The integer that begins the text, after white space and a sign; 0
    // when there is none.
    static int32_t leadingInt(const std::u16string& text);

    int saveCounter = 0;
    // Held together with the other users of the file.
    std::shared_ptr<CIni> ini;
    int16_t iniFlags = 0;
    std::u16string iniName;
    std::u16string iniCurrentGroup;
    std::u16string iniCurrentItem;

private:
    void openFile();
    void changed() { saveCounter = kSaveDelay; }
    void write(const std::u16string& group, const std::u16string& item, const std::u16string& value);
    std::u16string read(const std::u16string& group, const std::u16string& item, const std::u16string& def) const;
    void savePosition(CObject* object);
    void loadPosition(CObject* object);
    // The item of an object's position: "pos." and its object name.
    static std::u16string positionItem(CObject* object);
};
