#include "extensions/CRunQxArray.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "application/CRunApp.h"
#include "events/CValue.h"
#include "extensions/CActExtension.h"
#include "extensions/CExtension.h"
#include "extensions/QxArrayFile.h"
#include "runtime/CObjInfo.h"
#include "runtime/CRun.h"
#include "services/CFile.h"
#include "services/Log.h"
#include "services/Strings.h"

QxArrayData* QxArrayCGlobalDataList::FindObject(const std::u16string& name) const {
    for (size_t i = 0; i < names.size() && i < dataList.size(); i++)
        if (names[i] == name) return dataList[i].get();
    return nullptr;
}

QxArrayData* QxArrayCGlobalDataList::AddObject(std::unique_ptr<QxArrayData> block, const std::u16string& name) {
    dataList.push_back(std::move(block));
    names.push_back(name);
    return dataList.back().get();
}

namespace {
// A block from the definition's values; sizes past the cap give a block of
// one element, of the same kind.
std::unique_ptr<QxArrayData> newBlock(int32_t flags, int32_t x, int32_t y, int32_t z) {
    auto block = std::make_unique<QxArrayData>();
    if (!block->initWithFlags(flags, x, y, z)) block->initWithFlags(flags, 1, 1, 1);
    return block;
}

// Writes beside the target and renames over it, so that a failed save
// leaves the previous file whole. An error text, empty on success.
std::string writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string tmp = path + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return std::strerror(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    int err = done == bytes.size() ? 0 : (errno ? errno : EIO);
    // mkstemp makes the file private; an array file is an ordinary document.
    if (!err && fchmod(fd, 0644) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && rename(name.data(), path.c_str()) != 0) err = errno;
    if (err) {
        unlink(name.data());
        return std::strerror(err);
    }
    return std::string();
}
}  // namespace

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
    if ((flags & QXARRAY_GLOBAL) == 0 || rh == nullptr) {
        ownArray = newBlock(flags, x, y, z);
        pArray = ownArray.get();
        return true;
    }
    auto* list = dynamic_cast<QxArrayCGlobalDataList*>(rh->getStorage(ho->hoIdentifier));
    if (list == nullptr) {
        auto made = std::make_unique<QxArrayCGlobalDataList>();
        pArray = made->AddObject(newBlock(flags, x, y, z), objectName());
        rh->addStorage(std::move(made), ho->hoIdentifier);
        return true;
    }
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
    auto t = [&](int n) { return act->getParamExpString(rh, n); };
    switch (num) {
        case 0:
            a.lIndexA = i(0) - b;
            break;
        case 1:
            a.lIndexB = i(0) - b;
            break;
        case 2:
            a.lIndexC = i(0) - b;
            break;
        case 3:
            a.lIndexA++;
            break;
        case 4:
            a.lIndexB++;
            break;
        case 5:
            a.lIndexC++;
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
            int32_t v = i(0);
            a.WriteValueXYZ(v, i(1) - b, a.lIndexB, a.lIndexC);
            break;
        }
        case 14: {
            int32_t v = i(0), x = i(1) - b;
            a.WriteValueXYZ(v, x, i(2) - b, a.lIndexC);
            break;
        }
        case 15: {
            int32_t v = i(0), x = i(1) - b, y = i(2) - b;
            a.WriteValueXYZ(v, x, y, i(3) - b);
            break;
        }
        case 16: {
            std::u16string s = t(0);
            a.WriteStringXYZ(s, i(1) - b, a.lIndexB, a.lIndexC);
            break;
        }
        case 17: {
            std::u16string s = t(0);
            int32_t x = i(1) - b;
            a.WriteStringXYZ(s, x, i(2) - b, a.lIndexC);
            break;
        }
        case 18: {
            std::u16string s = t(0);
            int32_t x = i(1) - b, y = i(2) - b;
            a.WriteStringXYZ(s, x, y, i(3) - b);
            break;
        }
        default:
            Log("No action found!");
            break;
    }
}

CValue* CRunQxArray::expression(int num) {
    if (rh == nullptr) return nullptr;
    if (pArray == nullptr || ho == nullptr) return rh->getTempValue(0);
    const QxArrayData& a = *pArray;
    const int b = base();
    // Arguments in order, each read once.
    auto arg = [&]() {
        CValue* v = ho->getExpParam();
        return v != nullptr ? v->getInt() : 0;
    };
    switch (num) {
        case 0:
            return rh->getTempValue(a.lIndexA + b);
        case 1:
            return rh->getTempValue(a.lIndexB + b);
        case 2:
            return rh->getTempValue(a.lIndexC + b);
        case 3:
            return rh->getTempValue(a.ReadValueXYZ(a.lIndexA, a.lIndexB, a.lIndexC));
        case 4:
            return rh->getTempString(a.ReadStringXYZ(a.lIndexA, a.lIndexB, a.lIndexC));
        case 5: {
            int32_t x = arg() - b;
            return rh->getTempValue(a.ReadValueXYZ(x, a.lIndexB, a.lIndexC));
        }
        case 6: {
            int32_t x = arg() - b;
            int32_t y = arg() - b;
            return rh->getTempValue(a.ReadValueXYZ(x, y, a.lIndexC));
        }
        case 7: {
            int32_t x = arg() - b;
            int32_t y = arg() - b;
            int32_t z = arg() - b;
            return rh->getTempValue(a.ReadValueXYZ(x, y, z));
        }
        case 8: {
            int32_t x = arg() - b;
            return rh->getTempString(a.ReadStringXYZ(x, a.lIndexB, a.lIndexC));
        }
        case 9: {
            int32_t x = arg() - b;
            int32_t y = arg() - b;
            return rh->getTempString(a.ReadStringXYZ(x, y, a.lIndexC));
        }
        case 10: {
            int32_t x = arg() - b;
            int32_t y = arg() - b;
            int32_t z = arg() - b;
            return rh->getTempString(a.ReadStringXYZ(x, y, z));
        }
        case 11:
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
    std::string err = writeAtomically(path, arrayFileBytes(*pArray));
    if (!err.empty()) Log("Could not save the array: %s (%s)", path.c_str(), err.c_str());
}

void CRunQxArray::loadArray(const std::u16string& name) {
    if (pArray == nullptr || rh == nullptr || rh->rhApp == nullptr) return;
    std::optional<CData> bytes = rh->rhApp->loadResourceData(name);
    if (!bytes || bytes->size() == 0) return;
    QxArrayData loaded;
    if (!readArrayFile(bytes->data(), bytes->size(), pArray->lFlags, loaded)) return;
    // A global block is replaced in place: every live object of the name
    // keeps using it, and the storage list keeps it under the name.
    *pArray = std::move(loaded);
}
