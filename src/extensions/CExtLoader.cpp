#include "extensions/CExtLoader.h"

#include <cstdlib>

#include "application/CRunApp.h"
#include "application/ObjectKinds.h"
#include "services/CFile.h"
#include "services/Strings.h"

namespace {
struct BuiltIn {
    const char16_t* name;
    int conditions;
};
const BuiltIn kBuiltIns[] = {
    {u"QXARRAY", 3}, {u"QXEDIT", 7}, {u"QXINI", 0}, {u"QXWCTRL", 6}, {u"LAYER", 12}, {u"MULTIPLETOUCH", 11},
};
}  // namespace

void CExtLoad::loadInfo(CFile& file) {
    uint64_t start = file.getFilePointer();
    int16_t size = file.readAShort();
    handle = file.readAShort();
    file.skipBytes(12);
    name = file.readAString();
    size_t dot = name.find(u'.');
    if (dot != std::u16string::npos) name.resize(dot);
    subType = file.readAString();
    file.seek(start + static_cast<uint64_t>(std::abs(static_cast<int>(size))));
}

int CExtLoad::builtInConditions() const {
    std::u16string upper = toUpper(name);
    for (const auto& b : kBuiltIns)
        if (upper == b.name) return b.conditions;
    return -1;
}

void CExtLoader::loadList() {
    CFile& f = *runApp->file;
    int16_t n = f.readAShort();
    int16_t m = f.readAShort();
    extMaxHandles = m > 0 ? m : 0;
    extensions.clear();
    extensions.resize(static_cast<size_t>(extMaxHandles));
    numOfConditions.assign(static_cast<size_t>(extMaxHandles), 0);
    for (int i = 0; i < n && !f.isOverrun(); i++) {
        auto e = std::make_unique<CExtLoad>();
        e->loadInfo(f);
        // A handle outside the tables has no place in them.
        if (e->handle < 0 || e->handle >= extMaxHandles) continue;
        auto h = static_cast<size_t>(e->handle);
        extensions[h].reset();
        int conditions = e->builtInConditions();
        if (conditions >= 0) {
            numOfConditions[h] = static_cast<int16_t>(conditions);
            extensions[h] = std::move(e);
        }
    }
}

const CExtLoad* CExtLoader::extensionForType(int type) const {
    if (type < OBJ_EXTENSION || type - OBJ_EXTENSION >= extMaxHandles) return nullptr;
    return extensions[static_cast<size_t>(type - OBJ_EXTENSION)].get();
}

int CExtLoader::getNumberOfConditions(int type) const {
    if (type < OBJ_EXTENSION || type - OBJ_EXTENSION >= extMaxHandles) return 0;
    return numOfConditions[static_cast<size_t>(type - OBJ_EXTENSION)];
}
