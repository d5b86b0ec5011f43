// Feeds arbitrary bytes to the object-info bank reader as a bank chunk, then
// loads, marks and releases every definition it found.
// fuzz/corpus/objectinfos/ holds written banks of every definition kind (the
// first byte is the string mode): give a copy of it as the corpus folder.
#include <cstddef>
#include <cstdint>

#include "FuzzDefaults.h"
#include "application/COIList.h"
#include "application/IEnum.h"
#include "services/CFile.h"

namespace {

struct Marker : IEnum {
    int16_t enumerate(int16_t handle) override { return handle & 1 ? -1 : handle; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::addDefaultFlags(argc, argv, 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::InputMemory memory(64);
    // The first byte chooses the string mode.
    auto file = CFile::initWithBytes(data + 1, size - 1);
    file->setUnicode((data[0] & 1) != 0);
    COIList list;
    list.preLoad(*file);
    // A second bank read from where the first ended, as a file with both chunks.
    list.preLoad(*file);
    list.resetToLoad();
    for (int h = 0; h < list.oiMaxHandle; h++) list.setToLoad(static_cast<int16_t>(h));
    list.load(*file);
    Marker images, fonts;
    list.enumElements(&images, &fonts);
    list.resetOICurrent();
    for (int h = 0; h < list.oiMaxHandle; h += 2) list.setOICurrent(static_cast<int16_t>(h));
    for (COI* oi = list.getFirstOI(); oi != nullptr; oi = list.getNextOI()) {
    }
    list.resetToLoad();
    list.load(*file);
    memory.check();
    return 0;
}
