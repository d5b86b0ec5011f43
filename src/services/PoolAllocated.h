#pragma once
// Memory for the objects a frame makes by the thousand and walks every loop
// (objects, their parts, movements, sprites). Each class derived from
// PoolAllocated<Family> takes its blocks from the family's own pools, one per
// size, so that objects made one after another lie one after another and the
// loop's passes read memory in order instead of hopping over everything else
// the heap holds. Freed blocks go back to their pool for the next object.
//
// Under AddressSanitizer the heap is used as it is, so that a use after free
// is still caught.
#include <cstddef>
#include <memory_resource>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DWZ_POOLS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DWZ_POOLS_OFF 1
#endif
#endif

template <class Family>
class PoolAllocated {
public:
    static void* operator new(std::size_t size) {
#ifdef DWZ_POOLS_OFF
        return ::operator new(size);
#else
        return pools().allocate(size, alignof(std::max_align_t));
#endif
    }
    // The size is the one the object was made with: a class whose objects
    // are deleted through a base has a virtual destructor.
    static void operator delete(void* p, std::size_t size) noexcept {
#ifdef DWZ_POOLS_OFF
        ::operator delete(p, size);
#else
        pools().deallocate(p, size, alignof(std::max_align_t));
#endif
    }

private:
    static std::pmr::memory_resource& pools() {
        // Never destroyed: objects kept in statics may outlive the others.
        static auto* resource = new std::pmr::synchronized_pool_resource(
            std::pmr::pool_options{.max_blocks_per_chunk = 4096, .largest_required_pool_block = 1024});
        return *resource;
    }
};
