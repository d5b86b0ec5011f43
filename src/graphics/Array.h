/*
 * Stores values in a buffer inside the object until more than N are needed, then in a heap block.
 * The elements pointer tells which is in use: push() may move the values out through grow(), and
 * pop() may bring them back through shrink(). Either can move the storage, so a reference from
 * operator[] does not outlast them.
 */
#pragma once
// Small array of plain values with room for N inline: grows to
// min(2 x capacity, capacity + 1024) and shrinks when a pop leaves it under a
// quarter full. Popping an empty array stops the program ("numElements > 0").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "services/Log.h"

template <typename T, size_t N = 8>
class Array {
    // Values are moved with memcpy and realloc, without running constructors or destructors.
    static_assert(std::is_trivially_copyable_v<T>, "Array holds plain values");

public:
    Array() = default;
    ~Array() {
        if (elements != inlineElements()) std::free(elements);
    }
    // A member-wise copy would share the heap block, or point into the other object's inline room.
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    uint64_t size() const { return count; }
    uint64_t getCapacity() const { return capacity; }
    bool isInline() const { return elements == inlineElements(); }
    // The index is not checked against count.
    T& operator[](uint64_t index) { return elements[index]; }

    void push(const T& value) {
        if (count == capacity) grow();
        std::memcpy(static_cast<void*>(&elements[count]), &value, sizeof(T));
        count++;
    }

    T pop() {
        if (count == 0) {
            Log("Assertion failed: numElements > 0");
            std::abort();
        }
        T value;
        std::memcpy(static_cast<void*>(&value), &elements[count - 1], sizeof(T));
        count--;
        if (capacity > N && count < capacity / 4) shrink();
        return value;
    }

private:
    T* inlineElements() const { return const_cast<T*>(reinterpret_cast<const T*>(inlineRoom)); }

    void grow() {
        // Doubles up to 1024, then adds 1024: 8 becomes 16, 2048 becomes 3072.
        uint64_t newCapacity = capacity * 2 < capacity + 1024 ? capacity * 2 : capacity + 1024;
        T* grown;
        if (isInline()) {
            grown = static_cast<T*>(std::calloc(newCapacity, sizeof(T)));
            if (!grown) throw std::bad_alloc();
            std::memcpy(static_cast<void*>(grown), elements, sizeof(T) * count);
        } else {
            grown = static_cast<T*>(std::realloc(elements, newCapacity * sizeof(T)));
            if (!grown) throw std::bad_alloc();
            // realloc leaves the added part unset; it is zeroed to match the calloc branch.
            std::memset(static_cast<void*>(grown + capacity), 0, (newCapacity - capacity) * sizeof(T));
        }
        elements = grown;
        capacity = newCapacity;
    }

    void shrink() {
        uint64_t newCapacity = capacity / 4;
        if (capacity >= 4 * N) {
            T* shrunk = static_cast<T*>(std::realloc(elements, newCapacity * sizeof(T)));
            // If realloc fails, the old block and capacity simply stay in use.
            if (shrunk) {
                elements = shrunk;
                capacity = newCapacity;
            }
        } else {
            T* heap = elements;
            elements = inlineElements();
            // Here capacity is under 4 x N, so a quarter of it fits inline: with N = 8, capacity
            // 16 copies 4 values, of which at most 3 are live.
            std::memcpy(static_cast<void*>(elements), heap, sizeof(T) * newCapacity);
            std::free(heap);
            capacity = N;
        }
    }

    alignas(T) unsigned char inlineRoom[sizeof(T) * N] = {};
    T* elements = inlineElements();
    uint64_t capacity = N;
    uint64_t count = 0;
};
