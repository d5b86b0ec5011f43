#pragma once
// Animation definitions of an object: animations by number, each of up to 32
// directions, each direction a list of image frames. Loading fills missing
// animations from a substitution table and missing directions with the
// nearest present ones.
//
// Offsets outside the data, negative or oversized frame counts and records
// cut short make the animation or direction absent, so they are filled like
// any missing one.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CFile;
class IEnum;

class CAnimDir {
public:
    uint8_t adMinSpeed = 0;
    uint8_t adMaxSpeed = 0;
    int16_t adRepeat = 0;
    int16_t adRepeatFrame = 0;
    int16_t adNumberOfFrame = 0;
    std::vector<int16_t> adFrames;  // image handles

    // False when the frame count is negative or the frames run past the data.
    bool load(CFile& file);
    void enumElements(IEnum* imageEnum);
};

class CAnim {
public:
    static constexpr int kDirs = 32;
    std::array<std::unique_ptr<CAnimDir>, kDirs> anDirs;
    // For a missing direction: the nearest present direction counter-clockwise
    // (anTrigo) and clockwise (anAntiTrigo); 0x40 marks the nearer.
    std::array<uint8_t, kDirs> anTrigo{};
    std::array<uint8_t, kDirs> anAntiTrigo{};

    // False when the direction table runs past the data. Directions whose
    // records are unusable are left missing.
    bool load(CFile& file);
    void approximate(int nAnim);
    void enumElements(IEnum* imageEnum);
};

class CAnimHeader {
public:
    int16_t ahAnimMax = 0;
    // Slot i: the animation played for number i; a substituted slot shares
    // the substitute, owned by its own slot. Null when nothing exists at all.
    std::vector<CAnim*> ahAnims;
    std::vector<uint8_t> ahAnimExists;  // 1 where the data file defines it

    // False (nothing kept) when the count is negative or the offset table
    // runs past the data.
    bool load(CFile& file);
    void enumElements(IEnum* imageEnum);

    CAnim* getAnim(int n) const { return n >= 0 && n < ahAnimMax ? ahAnims[static_cast<size_t>(n)] : nullptr; }

private:
    std::vector<std::unique_ptr<CAnim>> owned_;
};
