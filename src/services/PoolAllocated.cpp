/*
 * Sends allocation and release to the same source, pools or heap, chosen once by the preprocessor
 * for both functions.
 */
#include "services/PoolAllocated.h"

#if defined(__SANITIZE_ADDRESS__)
#define DWZ_POOLS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through the macro tested above.
#define DWZ_POOLS_OFF 1
#endif
#endif

void* poolAllocate(std::pmr::memory_resource& pools, std::size_t size) {
#ifdef DWZ_POOLS_OFF
    (void)pools;
    return ::operator new(size);
#else
    return pools.allocate(size, alignof(std::max_align_t));
#endif
}

void poolDeallocate(std::pmr::memory_resource& pools, void* p, std::size_t size) noexcept {
#ifdef DWZ_POOLS_OFF
    (void)pools;
    ::operator delete(p, size);
#else
    // Size and alignment must equal those given to allocate.
    pools.deallocate(p, size, alignof(std::max_align_t));
#endif
}
