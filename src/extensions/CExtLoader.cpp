/*
 * Matches the extensions listed in the application's file with the built-in ones and makes their
 * run objects. loadList fills two tables indexed by handle, the records and the numbers of
 * conditions, and must run before the lookups, which turn an object type into a handle. Making a
 * run object then goes from the type to its record, from the record's name to the built-in entry,
 * and from there to the maker.
 */
#include "extensions/CExtLoader.h"

#include <cstdlib>

#include "application/CRunApp.h"
#include "application/ObjectKinds.h"
#include "extensions/CRunLayer.h"
#include "extensions/CRunMultipleTouch.h"
#include "extensions/CRunQxArray.h"
#include "extensions/CRunStencilMask.h"
#include "extensions/CRunqxedit.h"
#include "extensions/CRunqxini.h"
#include "extensions/CRunqxwctrl.h"
#include "services/CFile.h"
#include "services/Strings.h"

namespace {
// Gives each class a function of one common signature, so the table can hold plain function
// pointers.
template <typename T>
std::unique_ptr<CRunExtension> make() {
    return std::make_unique<T>();
}
}  // namespace

// An extension without a maker would be listed but never made. The
// stencil mask, which no name of the original list selects, is found by its
// class's name as the others are.
const std::array<BuiltInExtension, 7> builtInExtensions = {{
    {u"QxArray", 3, make<CRunQxArray>},
    {u"qxedit", 7, make<CRunqxedit>},
    {u"qxini", 0, make<CRunqxini>},
    {u"qxwctrl", 6, make<CRunqxwctrl>},
    {u"Layer", 12, make<CRunLayer>},
    {u"MultipleTouch", 11, make<CRunMultipleTouch>},
    {u"StencilMask", 0, make<CRunStencilMask>},
}};

void CExtLoad::loadInfo(CFile& file) {
    // Taken before the size is read, because the size counts from the record's first byte.
    uint64_t start = file.getFilePointer();
    int16_t size = file.readAShort();
    handle = file.readAShort();
    file.skipBytes(12);
    name = file.readAString();
    size_t dot = name.find(u'.');
    // Only the part before the first dot is compared: "qxini.abc" becomes "qxini".
    if (dot != std::u16string::npos) name.resize(dot);
    subType = file.readAString();
    // Moves by the stored size, however much was read: a record at 100 of size 40 or -40 ends at
    // 140. Widening to int first lets even -32768 be negated.
    file.seek(start + static_cast<uint64_t>(std::abs(static_cast<int>(size))));
}

const BuiltInExtension* CExtLoad::builtIn() const {
    std::u16string upper = toUpper(name);
    // Both sides are upper-cased, so the table may keep any spelling; the first match wins.
    for (const auto& b : builtInExtensions)
        if (upper == toUpper(b.name)) return &b;
    return nullptr;
}

std::unique_ptr<CRunExtension> CExtLoad::loadRunObject() const {
    const BuiltInExtension* b = builtIn();
    if (b == nullptr || b->make == nullptr) return nullptr;
    return b->make();
}

void CExtLoader::loadList() {
    CFile& f = *runApp->file;
    int16_t n = f.readAShort();
    int16_t m = f.readAShort();
    // n counts the records and m the handles. A negative m becomes 0, as it would turn into a huge
    // size in resize.
    extMaxHandles = m > 0 ? m : 0;
    extensions.clear();
    extensions.resize(static_cast<size_t>(extMaxHandles));
    numOfConditions.assign(static_cast<size_t>(extMaxHandles), 0);
    // The overrun test stops a count larger than the data.
    for (int i = 0; i < n && !f.isOverrun(); i++) {
        auto e = std::make_unique<CExtLoad>();
        e->loadInfo(f);
        // A handle outside the tables has no place in them.
        if (e->handle < 0 || e->handle >= extMaxHandles) continue;
        auto h = static_cast<size_t>(e->handle);
        // When two records share a handle, the later one decides the slot, even if it names no
        // built-in extension.
        extensions[h].reset();
        // The table holds what each run object answers, so none is made
        // just to count.
        if (const BuiltInExtension* b = e->builtIn()) {
            numOfConditions[h] = static_cast<int16_t>(b->conditions);
            extensions[h] = std::move(e);
        }
    }
}

const CExtLoad* CExtLoader::extensionForType(int type) const {
    // The lower test keeps the index from going negative. With 5 handles, types 32 to 36 pass and
    // map to slots 0 to 4.
    if (type < OBJ_EXTENSION || type - OBJ_EXTENSION >= extMaxHandles) return nullptr;
    return extensions[static_cast<size_t>(type - OBJ_EXTENSION)].get();
}

std::unique_ptr<CRunExtension> CExtLoader::loadRunObject(int type) const {
    const CExtLoad* e = extensionForType(type);
    return e != nullptr ? e->loadRunObject() : nullptr;
}

int CExtLoader::getNumberOfConditions(int type) const {
    if (type < OBJ_EXTENSION || type - OBJ_EXTENSION >= extMaxHandles) return 0;
    return numOfConditions[static_cast<size_t>(type - OBJ_EXTENSION)];
}
