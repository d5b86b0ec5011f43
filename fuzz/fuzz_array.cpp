// Feeds arbitrary bytes to the array-file reader as a file's content, then
// writes the loaded array and reads it back: the write must give a file the
// reader takes whole, with the same sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzDefaults.h"
#include "extensions/QxArrayData.h"
#include "extensions/QxArrayFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::addDefaultFlags(argc, argv, 1024);
    // An array's elements are bound by the machine's memory, far above the
    // allocation limit just set (a file of a few bytes may name an array of
    // a billion zeros): a file's sizes must stay below it.
    QxArrayData::setMemoryLimit(uint64_t(32) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputMemory memory(256);
    QxArrayData array;
    array.initWithFlags(QXARRAY_NUMERIC, 1, 1, 1);
    // The global bit of the array that loads is carried over.
    const int32_t carried = size > 0 && (data[0] & 1) ? QXARRAY_GLOBAL : 0;
    if (readArrayFile(data, size, carried, array)) {
        // Texts are written as 8-bit characters, so a wide file's characters
        // may change; the sizes and kind must not.
        std::vector<uint8_t> saved = arrayFileBytes(array);
        QxArrayData again;
        if (!readArrayFile(saved.data(), saved.size(), 0, again)) abort();
        if (again.lDimensionX != array.lDimensionX || again.lDimensionY != array.lDimensionY ||
            again.lDimensionZ != array.lDimensionZ || again.kind != array.kind)
            abort();
        if (again.kind == QxArrayData::Kind::Numbers && again.numberArray != array.numberArray) abort();
    }
    memory.check();
    return 0;
}
