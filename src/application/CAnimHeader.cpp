/*
 * Reads a tree of animations, their directions and each direction's list of image frames, where a
 * parent finds its children by offsets counted from its own start. A child that fails to load is
 * left out instead of failing its parent. Once all are read, gaps are filled: a missing direction
 * refers to its loaded neighbours, a missing animation shares a loaded one. Enumeration walks down
 * the loaded parts only.
 */
#include "application/CAnimHeader.h"

#include "application/CDefReading.h"
#include "application/IEnum.h"
#include "services/CFile.h"

namespace {

// Candidates tried, in order, for a missing animation 0 to 11.
constexpr int kSubstitutes[12][4] = {
    {3, 1, 2, 0}, {2, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 2, 0}, {0, 0, 0, 0}, {0, 1, 2, 0},
    {0, 1, 2, 0}, {1, 2, 0, 0}, {0, 1, 2, 0}, {1, 2, 0, 0}, {0, 1, 2, 0}, {0, 1, 2, 0},
};

// Animations played at a fixed speed: 0, 3, 4 and 6.
constexpr int kFixedSpeedMask = 0x59;

}  // namespace

bool CAnimDir::load(CFile& file) {
    adMinSpeed = file.readAByte();
    adMaxSpeed = file.readAByte();
    adRepeat = file.readAShort();
    adRepeatFrame = file.readAShort();
    adNumberOfFrame = file.readAShort();
    // The count is checked before the resize: a negative one cast to size_t would ask for a huge
    // vector.
    if (file.isOverrun() || !countFits(file, adNumberOfFrame, 2)) return false;
    adFrames.resize(static_cast<size_t>(adNumberOfFrame));
    for (auto& f : adFrames) f = file.readAShort();
    return !file.isOverrun();
}

void CAnimDir::enumElements(IEnum* imageEnum) {
    if (imageEnum == nullptr) return;
    for (auto& f : adFrames) enumerateHandle(imageEnum, f);
}

// Fails only when the offset table is cut short; an animation with no readable direction still
// counts as loaded.
bool CAnim::load(CFile& file) {
    uint64_t start = file.getFilePointer();
    int16_t offsets[kDirs];
    for (auto& o : offsets) o = file.readAShort();
    if (file.isOverrun()) return false;
    for (int d = 0; d < kDirs; d++) {
        anTrigo[d] = 0;
        anAntiTrigo[d] = 0;
        if (!subRecordInside(file, start, offsets[d])) continue;
        file.seek(start + static_cast<uint64_t>(offsets[d]));
        auto dir = std::make_unique<CAnimDir>();
        if (dir->load(file))
            anDirs[d] = std::move(dir);
        else
            file.clearOverrun();
    }
    return true;
}

// n and p count the empty slots before the nearest loaded direction on either side, and 0x40 marks
// the nearer one. With only 0 and 4 loaded, direction 1 gets o = 4, n = 2 and cw = 0, p = 0, so
// anAntiTrigo is flagged; direction 2 ties at 1 and neither is. A single loaded direction flags
// anTrigo.
void CAnim::approximate(int nAnim) {
    for (int d = 0; d < kDirs; d++) {
        if (anDirs[d]) continue;
        int o = -1, n = 0;
        for (int k = 1; k < kDirs; k++) {
            int c = (d + k) % kDirs;
            if (anDirs[c]) {
                o = c;
                n = k - 1;
                break;
            }
        }
        int cw = -1, p = 0;
        for (int k = 1; k < kDirs; k++) {
            int c = (d - k + kDirs) % kDirs;
            if (anDirs[c]) {
                cw = c;
                p = k - 1;
                break;
            }
        }
        if (o < 0 || cw < 0) continue;  // no direction at all
        anTrigo[d] = static_cast<uint8_t>(o);
        anAntiTrigo[d] = static_cast<uint8_t>(cw);
        if (n < p || o == cw)
            anTrigo[d] |= 0x40;
        else if (p < n)
            anAntiTrigo[d] |= 0x40;
    }
    if (nAnim >= 0 && nAnim < 16 && ((kFixedSpeedMask >> nAnim) & 1) != 0) {
        for (auto& dir : anDirs)
            if (dir) dir->adMinSpeed = dir->adMaxSpeed;
    }
}

void CAnim::enumElements(IEnum* imageEnum) {
    for (auto& dir : anDirs)
        if (dir) dir->enumElements(imageEnum);
}

bool CAnimHeader::load(CFile& file) {
    uint64_t start = file.getFilePointer();
    file.skipBytes(2);
    int16_t n = file.readAShort();
    if (file.isOverrun() || !countFits(file, n, 2)) return false;
    std::vector<int16_t> offsets(static_cast<size_t>(n));
    for (auto& o : offsets) o = file.readAShort();
    if (file.isOverrun()) return false;

    ahAnimMax = n;
    ahAnims.assign(offsets.size(), nullptr);
    ahAnimExists.assign(offsets.size(), 0);
    owned_.clear();
    for (size_t i = 0; i < offsets.size(); i++) {
        if (!subRecordInside(file, start, offsets[i])) continue;
        file.seek(start + static_cast<uint64_t>(offsets[i]));
        auto anim = std::make_unique<CAnim>();
        if (!anim->load(file)) {
            // An overrun left set would make the next animation's load fail too.
            file.clearOverrun();
            continue;
        }
        ahAnims[i] = anim.get();
        ahAnimExists[i] = 1;
        owned_.push_back(std::move(anim));
    }

    // This needs a second pass because a substitute may come later in the table: a missing 0 tries
    // 3 first. ahAnimExists stays 0 for a shared entry, which keeps enumElements from visiting one
    // animation twice.
    for (int i = 0; i < n; i++) {
        if (ahAnimExists[i] != 0) {
            ahAnims[i]->approximate(i);
            continue;
        }
        CAnim* sub = nullptr;
        if (i < 12) {
            for (int c : kSubstitutes[i]) {
                if (c < n && ahAnimExists[c] != 0) {
                    sub = ahAnims[c];
                    break;
                }
            }
        }
        // Last resort is the lowest loaded index; with none loaded the entry stays null.
        for (int j = 0; sub == nullptr && j < n; j++)
            if (ahAnimExists[j] != 0) sub = ahAnims[j];
        ahAnims[i] = sub;
    }
    return true;
}

void CAnimHeader::enumElements(IEnum* imageEnum) {
    for (size_t i = 0; i < ahAnims.size(); i++)
        if (ahAnimExists[i] != 0) ahAnims[i]->enumElements(imageEnum);
}
