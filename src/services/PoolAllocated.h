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

// A block of the given pools, or of the heap under AddressSanitizer. Decided
// where the library is compiled, so that every caller agrees, whatever the
// caller itself was compiled with.
void* poolAllocate(std::pmr::memory_resource& pools, std::size_t size);
void poolDeallocate(std::pmr::memory_resource& pools, void* p, std::size_t size) noexcept;

template <class Family>
class PoolAllocated {
public:
    static void* operator new(std::size_t size) { return poolAllocate(pools(), size); }
    // The size is the one the object was made with: a class whose objects
    // are deleted through a base has a virtual destructor.
    static void operator delete(void* p, std::size_t size) noexcept { poolDeallocate(pools(), p, size); }

private:
    static std::pmr::memory_resource& pools() {
        // Never destroyed: objects kept in statics may outlive the others.
        static auto* resource = new std::pmr::synchronized_pool_resource(
            std::pmr::pool_options{.max_blocks_per_chunk = 4096, .largest_required_pool_block = 1024});
        return *resource;
    }
};
