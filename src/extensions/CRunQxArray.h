#pragma once
// The array extension ("QxArray"): an object holding a 1- to 3-dimensional
// array of integers or texts, indexed from 0 or 1, with a current position.
// A global array is shared by name, through the application's extension
// storage, by every array object of the same kind and survives the frame.
#include <memory>
#include <string>
#include <vector>

#include "extensions/CExtStorage.h"
#include "extensions/CRunExtension.h"
#include "extensions/QxArrayData.h"

// The global blocks of one kind of array object, by object name.
class QxArrayCGlobalDataList : public CExtStorage {
public:
    // The block of the first entry of that name (case respected), or null.
    QxArrayData* FindObject(const std::u16string& name) const;
    QxArrayData* AddObject(std::unique_ptr<QxArrayData> block, const std::u16string& name);

    std::vector<std::unique_ptr<QxArrayData>> dataList;
    std::vector<std::u16string> names;
};

class CRunQxArray : public CRunExtension {
public:
    int getNumberOfConditions() override { return 3; }
    bool createRunObject(CFile* file, CCreateObjectInfo* cob, int version) override;
    int handleRunObject() override { return REFLAG_ONESHOT; }
    void destroyRunObject(bool fast) override;
    bool condition(int num, CCndExtension* cnd) override;
    void action(int num, CActExtension* act) override;
    CValue* expression(int num) override;

    void saveArray(const std::u16string& name);
    void loadArray(const std::u16string& name);

    // The block in use: the object's own, or the storage list's for a
    // global array (never released here).
    QxArrayData* pArray = nullptr;
    std::unique_ptr<QxArrayData> ownArray;

private:
    std::u16string objectName() const;
    int base() const { return pArray->oneBased(); }
};
