#pragma once
// The growable list used wherever a count is not known in advance, over a
// std::vector. T is an int type, a raw pointer or a std::unique_ptr:
// - int and raw-pointer lists own nothing; dropping an entry leaves it alone.
// - unique_ptr lists own their entries and destroy whatever they drop
//   (removals, clear and the release forms, set over an entry, the list's end);
//   take() hands an entry back out. get() and indexOf() use plain pointers.
// Out-of-range reads answer nil or 0; out-of-range writes and removals do
// nothing; searches that find nothing answer -1. Indices are unsigned: a
// negative index is a huge one and is out of range.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "services/CListItem.h"

template <typename T>
struct CArrayListSlot {
    static_assert(std::is_integral_v<T> || std::is_pointer_v<T>, "CArrayList holds ints, pointers or unique_ptrs");
    using Handle = T;
    static constexpr bool owning = false;
    static Handle handle(const T& slot) { return slot; }
};

template <typename U, typename D>
struct CArrayListSlot<std::unique_ptr<U, D>> {
    using Handle = U*;
    static constexpr bool owning = true;
    static Handle handle(const std::unique_ptr<U, D>& slot) { return slot.get(); }
};

template <typename T>
class CArrayList {
    using Slot = CArrayListSlot<T>;

public:
    using Handle = typename Slot::Handle;
    static constexpr bool kOwning = Slot::owning;
    static constexpr bool kIntegral = std::is_integral_v<T>;
    static constexpr bool kListItems = std::is_same_v<std::remove_cv_t<std::remove_pointer_t<Handle>>, CListItem>;
    // setAtGrow refuses indices at and beyond this: size() answers an int.
    static constexpr uint64_t kMaxGrowIndex = 0x7FFFFFFE;

    CArrayList() = default;

    // Growth: the capacity becomes n + 5 when storage is first made or n
    // reaches the capacity.
    void getArray(uint64_t n) {
        if (length == 0 || n >= length) {
            length = n + 5;
            pArray.resize(length);
        }
    }
    void ensureCapacity(uint64_t n) { getArray(n); }

    uint64_t add(T entry) {
        getArray(numberOfEntries);
        pArray[numberOfEntries] = std::move(entry);
        return numberOfEntries++;
    }
    uint64_t addInt(int32_t value) requires kIntegral { return add(static_cast<T>(value)); }

    // An index beyond the count appends.
    void addIndex(uint64_t index, T entry) {
        if (index > numberOfEntries) index = numberOfEntries;
        getArray(numberOfEntries);
        std::move_backward(pArray.begin() + static_cast<std::ptrdiff_t>(index),
                           pArray.begin() + static_cast<std::ptrdiff_t>(numberOfEntries),
                           pArray.begin() + static_cast<std::ptrdiff_t>(numberOfEntries + 1));
        pArray[index] = std::move(entry);
        numberOfEntries++;
    }

    Handle get(uint64_t index) const {
        if (index >= numberOfEntries) return Handle{};
        return Slot::handle(pArray[index]);
    }
    int32_t getInt(uint64_t index) const requires kIntegral {
        if (index >= numberOfEntries) return 0;
        return static_cast<int32_t>(pArray[index]);
    }

    void set(uint64_t index, T entry) {
        if (index >= numberOfEntries) return;
        pArray[index] = std::move(entry);
    }

    // Fills with nil (or 0) up to the index, then sets it.
    void setAtGrow(uint64_t index, T entry) {
        if (index >= kMaxGrowIndex) return;
        if (index >= numberOfEntries) {
            ensureCapacity(index + 1);
            while (numberOfEntries <= index) add(T{});
        }
        set(index, std::move(entry));
    }

    void removeIndex(uint64_t index) {
        if (index >= numberOfEntries) return;
        std::move(pArray.begin() + static_cast<std::ptrdiff_t>(index + 1),
                  pArray.begin() + static_cast<std::ptrdiff_t>(numberOfEntries),
                  pArray.begin() + static_cast<std::ptrdiff_t>(index));
        numberOfEntries--;
        pArray[numberOfEntries] = T{};
    }
    void removeClearIndex(uint64_t index) requires kOwning { removeIndex(index); }
    void removeIndexRelease(uint64_t index) requires kOwning { removeIndex(index); }
    void removeIndexFree(uint64_t index) requires kOwning { removeIndex(index); }

    // Removes the entry and gives its ownership to the caller; nil when out of range.
    T take(uint64_t index) requires kOwning {
        if (index >= numberOfEntries) return T{};
        T entry = std::move(pArray[index]);
        removeIndex(index);
        return entry;
    }

    // Identity search from 0 upward.
    int64_t indexOf(Handle entry) const {
        for (uint64_t n = 0; n < numberOfEntries; n++) {
            if (Slot::handle(pArray[n]) == entry) return static_cast<int64_t>(n);
        }
        return -1;
    }
    int64_t indexOfInt(int32_t value) const requires kIntegral { return indexOf(static_cast<T>(value)); }

    void removeObject(Handle entry) {
        int64_t n = indexOf(entry);
        if (n >= 0) removeIndex(static_cast<uint64_t>(n));
    }
    void removeInt(int64_t value) requires kIntegral {
        for (uint64_t n = 0; n < numberOfEntries; n++) {
            if (static_cast<int64_t>(pArray[n]) == value) {
                removeIndex(n);
                return;
            }
        }
    }
    void removeObjectRelease(Handle entry) requires kOwning { removeObject(entry); }

    int size() const { return static_cast<int>(numberOfEntries); }
    uint64_t capacity() const { return length; }

    // Storage is kept by every emptying form. An owning list destroys its
    // entries here too: nothing else could.
    void clear() {
        if constexpr (kOwning) {
            clearRelease();
        } else {
            numberOfEntries = 0;
        }
    }
    void clearRelease() requires kOwning {
        for (uint64_t n = 0; n < numberOfEntries; n++) pArray[n].reset();
        numberOfEntries = 0;
    }
    void freeRelease() requires kOwning { clearRelease(); }

    // From the start upward, the first item whose string begins with the
    // argument, ignoring case.
    int64_t findString(const std::u16string& string, uint64_t start) const requires kListItems {
        for (uint64_t n = start; n < numberOfEntries; n++) {
            Handle item = Slot::handle(pArray[n]);
            if (item != nullptr && hasPrefixIgnoringCase(item->string, string)) return static_cast<int64_t>(n);
        }
        return -1;
    }
    // From the start upward, the first item whose whole string equals the
    // argument, ignoring case.
    int64_t findStringExact(const std::u16string& string, uint64_t start) const requires kListItems {
        for (uint64_t n = start; n < numberOfEntries; n++) {
            Handle item = Slot::handle(pArray[n]);
            if (item != nullptr && caseInsensitiveCompare(item->string, string) == 0) return static_cast<int64_t>(n);
        }
        return -1;
    }

    // Ascending by string, ignoring case; equal strings keep their order.
    // A nil entry sorts first.
    void sortCListItems() requires kListItems {
        std::vector<std::u16string> keys(numberOfEntries);
        for (uint64_t n = 0; n < numberOfEntries; n++) {
            Handle item = Slot::handle(pArray[n]);
            if (item != nullptr) keys[n] = caseInsensitiveKey(item->string);
        }
        std::vector<uint64_t> order(numberOfEntries);
        std::iota(order.begin(), order.end(), uint64_t{0});
        std::stable_sort(order.begin(), order.end(), [&](uint64_t x, uint64_t y) {
            bool nx = Slot::handle(pArray[x]) == nullptr;
            bool ny = Slot::handle(pArray[y]) == nullptr;
            if (nx || ny) return nx && !ny;
            return keys[x] < keys[y];
        });
        std::vector<T> sorted;
        sorted.reserve(numberOfEntries);
        for (uint64_t n : order) sorted.push_back(std::move(pArray[n]));
        for (uint64_t n = 0; n < numberOfEntries; n++) pArray[n] = std::move(sorted[n]);
    }

    // Every entry in order; nil pointers are left out.
    std::vector<Handle> getNSArray() const {
        std::vector<Handle> out;
        out.reserve(numberOfEntries);
        for (uint64_t n = 0; n < numberOfEntries; n++) {
            Handle h = Slot::handle(pArray[n]);
            if constexpr (!kIntegral) {
                if (h == nullptr) continue;
            }
            out.push_back(h);
        }
        return out;
    }

private:
    std::vector<T> pArray;         // length slots once grown
    uint64_t length = 0;           // capacity
    uint64_t numberOfEntries = 0;  // count
};
