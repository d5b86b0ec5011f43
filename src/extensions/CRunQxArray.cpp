/*
 * Gives the game a three-dimensional array of numbers or strings, with three current indexes that
 * actions and expressions can use or override. The block behind pArray belongs either to this
 * object or, when marked global, to a list in the run's storage, where objects of the same name
 * share it and it outlives them. Indexes lose the base on the way in and regain it on the way out,
 * so the block counts from 0. Loading replaces the block's contents and not the block, so shared
 * pointers stay valid.
 */
#include "extensions/CRunQxArray.h"

#include "application/CRunApp.h"
#include "events/CValue.h"
#include "extensions/CActExtension.h"
#include "extensions/CExtension.h"
#include "extensions/QxArrayFile.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRun.h"
#include "services/AtomicFile.h"
#include "services/CFile.h"
#include "services/CRect.h"
#include "services/Log.h"
#include "services/Strings.h"

QxArrayData* QxArrayCGlobalDataList::FindObject(const std::u16string& name) const {
    // Names and blocks sit in two vectors at matching positions. The first match wins, and the
    // pointer returned is borrowed from the list.
    for (size_t i = 0; i < names.size() && i < dataList.size(); i++)
        if (names[i] == name) return dataList[i].get();
    return nullptr;
}

QxArrayData* QxArrayCGlobalDataList::AddObject(std::unique_ptr<QxArrayData> block, const std::u16string& name) {
    // The two vectors must grow together, or names would point at the wrong blocks. Growth moves
    // only the owning pointers, so block addresses given out earlier stay good. Nothing here tests
    // for a name already present; the caller looks it up first.
    dataList.push_back(std::move(block));
    names.push_back(name);
    return dataList.back().get();
}

namespace {
// A block from the definition's values; sizes that cannot be allocated are
// refused (and logged) and give a block of one element, of the same kind.
std::unique_ptr<QxArrayData> newBlock(int32_t flags, int32_t x, int32_t y, int32_t z) {
    auto block = std::make_unique<QxArrayData>();
    if (!block->initWithFlags(flags, x, y, z)) block->initWithFlags(flags, 1, 1, 1);
    return block;
}

}  // namespace

// This is the key under which a global block is shared. An object without a name gives an empty
// string instead of failing.
std::u16string CRunQxArray::objectName() const {
    if (ho == nullptr || ho->hoOiList == nullptr || !ho->hoOiList->oilName) return std::u16string();
    return *ho->hoOiList->oilName;
}

bool CRunQxArray::createRunObject(CFile* file, CCreateObjectInfo*, int) {
    int32_t x = 0, y = 0, z = 0, flags = 0;
    if (file != nullptr) {
        x = file->readAInt();
        y = file->readAInt();
        z = file->readAInt();
        flags = file->readAInt();
    }
    // Without a run there is no storage to share through, so even an array marked global gets a
    // block of its own. ownArray owns it, and pArray is the plain pointer the other methods use.
    if ((flags & QXARRAY_GLOBAL) == 0 || rh == nullptr) {
        ownArray = newBlock(flags, x, y, z);
        pArray = ownArray.get();
        return true;
    }
    auto* list = dynamic_cast<QxArrayCGlobalDataList*>(rh->getStorage(ho->hoIdentifier));
    // The cast gives null both when nothing is stored under the identifier and when something of
    // another type is. The first global object then makes the list.
    if (list == nullptr) {
        auto made = std::make_unique<QxArrayCGlobalDataList>();
        // pArray is taken before the list is moved into storage. The move hands over ownership and
        // leaves the block at its address.
        pArray = made->AddObject(newBlock(flags, x, y, z), objectName());
        rh->addStorage(std::move(made), ho->hoIdentifier);
        return true;
    }
    // A block already stored under the name is used as it is, so the sizes from this object's
    // definition count only when it is the first of its name.
    pArray = list->FindObject(objectName());
    if (pArray == nullptr) pArray = list->AddObject(newBlock(flags, x, y, z), objectName());
    return true;
}

void CRunQxArray::destroyRunObject(bool) {
    // A global block stays with the storage list.
    ownArray.reset();
    pArray = nullptr;
}

bool CRunQxArray::condition(int num, CCndExtension*) {
    if (pArray == nullptr) return false;
    switch (num) {
        case 0:
            // True on the last index and beyond it: with a dimension of 5, from index 4 upwards.
            return pArray->lIndexA >= pArray->lDimensionX - 1;
        case 1:
            return pArray->lIndexB >= pArray->lDimensionY - 1;
        case 2:
            return pArray->lIndexC >= pArray->lDimensionZ - 1;
        default:
            return false;
    }
}

void CRunQxArray::action(int num, CActExtension* act) {
    if (pArray == nullptr || act == nullptr) return;
    QxArrayData& a = *pArray;
    const int b = base();
    auto i = [&](int n) { return act->getParamExpression(rh, n); };
    // An index the game gives, counted from 0; the int's ends hold.
    auto at = [&](int n) { return clampToInt(int64_t{i(n)} - b); };
    auto t = [&](int n) { return act->getParamExpString(rh, n); };
    switch (num) {
        case 0:
            a.lIndexA = at(0);
            break;
        case 1:
            a.lIndexB = at(0);
            break;
        case 2:
            a.lIndexC = at(0);
            break;
        case 3:
            // The step does not stop at the dimension, only at the int limit. The game can ask
            // conditions 0 to 2 whether the end is reached.
            a.lIndexA = clampToInt(int64_t{a.lIndexA} + 1);
            break;
        case 4:
            a.lIndexB = clampToInt(int64_t{a.lIndexB} + 1);
            break;
        case 5:
            a.lIndexC = clampToInt(int64_t{a.lIndexC} + 1);
            break;
        case 6:
            a.WriteValueXYZ(i(0), a.lIndexA, a.lIndexB, a.lIndexC);
            break;
        case 7:
            a.WriteStringXYZ(t(0), a.lIndexA, a.lIndexB, a.lIndexC);
            break;
        case 8:
            a.Clean();
            break;
        case 9:
            loadArray(act->getParamFilename(rh, 0));
            break;
        case 10:
        case 12:
            break;
        case 11:
            saveArray(act->getParamFilename(rh, 0));
            break;
        case 13: {
            // C++ leaves the order of call arguments open, so parameters are read into locals
            // first. The last one can stay in the call, since by then nothing else is left to
            // evaluate. The cases below do the same.
            int32_t v = i(0);
            a.WriteValueXYZ(v, at(1), a.lIndexB, a.lIndexC);
            break;
        }
        case 14: {
            int32_t v = i(0), x = at(1);
            a.WriteValueXYZ(v, x, at(2), a.lIndexC);
            break;
        }
        case 15: {
            int32_t v = i(0), x = at(1), y = at(2);
            a.WriteValueXYZ(v, x, y, at(3));
            break;
        }
        case 16: {
            std::u16string s = t(0);
            a.WriteStringXYZ(s, at(1), a.lIndexB, a.lIndexC);
            break;
        }
        case 17: {
            std::u16string s = t(0);
            int32_t x = at(1);
            a.WriteStringXYZ(s, x, at(2), a.lIndexC);
            break;
        }
        case 18: {
            std::u16string s = t(0);
            int32_t x = at(1), y = at(2);
            a.WriteStringXYZ(s, x, y, at(3));
            break;
        }
        default:
            Log("No action found!");
            break;
    }
}

CValue* CRunQxArray::expression(int num) {
    if (rh == nullptr) return nullptr;
    // With no array or host object, every expression answers the number 0, even those that
    // otherwise give a string.
    if (pArray == nullptr || ho == nullptr) return rh->getTempValue(0);
    const QxArrayData& a = *pArray;
    const int b = base();
    // Arguments in order, each read once: indexes, counted from 0.
    auto arg = [&]() {
        // A missing argument counts as 0 before the base is taken off. With a base of 1, an
        // argument of 3 becomes index 2.
        CValue* v = ho->getExpParam();
        return clampToInt(int64_t{v != nullptr ? v->getInt() : 0} - b);
    };
    // A stored index as the game counts it.
    auto shown = [&](int32_t index) { return rh->getTempValue(clampToInt(int64_t{index} + b)); };
    switch (num) {
        case 0:
            return shown(a.lIndexA);
        case 1:
            return shown(a.lIndexB);
        case 2:
            return shown(a.lIndexC);
        case 3:
            return rh->getTempValue(a.ReadValueXYZ(a.lIndexA, a.lIndexB, a.lIndexC));
        case 4:
            return rh->getTempString(a.ReadStringXYZ(a.lIndexA, a.lIndexB, a.lIndexC));
        case 5: {
            int32_t x = arg();
            return rh->getTempValue(a.ReadValueXYZ(x, a.lIndexB, a.lIndexC));
        }
        case 6: {
            // Separate statements fix the order in which the arguments are taken; inside one call
            // x and y could be swapped.
            int32_t x = arg();
            int32_t y = arg();
            return rh->getTempValue(a.ReadValueXYZ(x, y, a.lIndexC));
        }
        case 7: {
            int32_t x = arg();
            int32_t y = arg();
            int32_t z = arg();
            return rh->getTempValue(a.ReadValueXYZ(x, y, z));
        }
        case 8: {
            int32_t x = arg();
            return rh->getTempString(a.ReadStringXYZ(x, a.lIndexB, a.lIndexC));
        }
        case 9: {
            int32_t x = arg();
            int32_t y = arg();
            return rh->getTempString(a.ReadStringXYZ(x, y, a.lIndexC));
        }
        case 10: {
            int32_t x = arg();
            int32_t y = arg();
            int32_t z = arg();
            return rh->getTempString(a.ReadStringXYZ(x, y, z));
        }
        case 11:
            // Dimensions are sizes and not indexes, so the base is not added.
            return rh->getTempValue(a.lDimensionX);
        case 12:
            return rh->getTempValue(a.lDimensionY);
        case 13:
            return rh->getTempValue(a.lDimensionZ);
        default:
            return rh->getTempValue(0);
    }
}

void CRunQxArray::saveArray(const std::u16string& name) {
    if (pArray == nullptr || rh == nullptr || rh->rhApp == nullptr) return;
    std::string path = rh->rhApp->getPathForWriting(name);
    // A name that would leave the documents folder gives no path.
    if (path.empty()) {
        Log("Could not save the array: %s", toUtf8(name).c_str());
        return;
    }
    // The whole file is built in memory before anything is written. A failed write is only logged,
    // and the array itself is not changed.
    const std::vector<uint8_t> bytes = arrayFileBytes(*pArray);
    std::string err = writeFileAtomically(path, bytes.data(), bytes.size());
    if (!err.empty()) Log("Could not save the array: %s", err.c_str());
}

void CRunQxArray::loadArray(const std::u16string& name) {
    if (pArray == nullptr || rh == nullptr || rh->rhApp == nullptr) return;
    std::optional<CData> bytes = rh->rhApp->loadResourceData(name);
    // A missing or empty file leaves the array as it was, without a log line.
    if (!bytes || bytes->size() == 0) return;
    // The file is read into a separate block first, so one that is refused halfway cannot leave
    // the live array partly overwritten. The current flags are passed along for the reader to use.
    QxArrayData loaded;
    if (!readArrayFile(bytes->data(), bytes->size(), pArray->lFlags, loaded)) return;
    // A global block is replaced in place: every live object of the name
    // keeps using it, and the storage list keeps it under the name.
    *pArray = std::move(loaded);
}
