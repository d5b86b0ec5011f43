/*
 * Maps image handles to records in the data file and owns the loaded images in an array of slots
 * reached through handleToIndex. preLoad() scans the records for their positions; setToLoad() and
 * enumerate() count the uses of a frame; load() then keeps, reads or releases images to match and
 * clears the counts. Between loads, images are added, shared and dropped one at a time, with each
 * image's useCount deciding when it goes. Handles from nHandlesReel on are made at run time and
 * end with the next load().
 */
#include "application/CImageBank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "application/CRunApp.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "services/CFile.h"
#include "services/ParallelFor.h"

namespace {
constexpr int IMAGE_HEADER = 2 + 16 + 4;  // handle, header, data size
constexpr int MAX_HANDLES = 0x7FFF;       // handles are 16-bit, -1 is none

unsigned decodeThreads() {
    if (CImageBank::decodeThreadCount != 0) return CImageBank::decodeThreadCount;
    // hardware_concurrency() may answer 0 when the number is unknown; at least one thread is used.
    return std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

// 0 leaves the choice to the hardware; another value fixes the number of threads.
unsigned CImageBank::decodeThreadCount = 0;

CImageBank::CImageBank(CRunApp* app) : runApp(app) {}

// An image's own destructor frees its texture.
CImageBank::~CImageBank() = default;

// The renderer is given the image while it still exists, so the texture call must come before the
// reset. An empty slot is ignored, which lets callers sweep the whole array.
void CImageBank::release(std::unique_ptr<CImage>& image) {
    if (!image) return;
    renderer_delete_texture(runApp->renderer, image.get(), false);
    image.reset();
}

bool CImageBank::preLoad(int32_t size) {
    CFile& f = *runApp->file;
    uint64_t end = f.getFilePointer() + static_cast<uint64_t>(size > 0 ? size : 0);
    for (auto& image : images) release(image);
    images.clear();
    nImages = 0;
    int16_t n = f.readAShort();
    nHandlesReel = n > 0 ? n : 0;
    offsetsToImages.assign(static_cast<size_t>(nHandlesReel), 0);
    useCount.assign(static_cast<size_t>(nHandlesReel), 0);
    handleToIndex.assign(static_cast<size_t>(nHandlesReel), -1);
    nHandlesTotal = nHandlesReel;
    int16_t nRecords = f.readAShort();
    // From here on the position never exceeds end, which the unsigned subtractions in the loop
    // rely on.
    if (f.getFilePointer() > end) return false;
    for (int i = 0; i < nRecords; i++) {
        uint64_t pos = f.getFilePointer();
        if (end - pos < IMAGE_HEADER) return false;
        int16_t handle = f.readAShort();
        f.skipBytes(16);
        int32_t dataSize = f.readAInt();
        // A record with 100 bytes of data spans 22 + 100 = 122 bytes. The length is checked before
        // the skip, so the next round starts at or before end.
        if (dataSize < 0 || static_cast<uint64_t>(dataSize) > end - f.getFilePointer()) return false;
        f.skipBytes(dataSize);
        // Records whose handle lies outside the table are stepped over. If a handle occurs twice,
        // the later record wins.
        if (handle >= 0 && handle < nHandlesReel) offsetsToImages[static_cast<size_t>(handle)] = pos;
    }
    return !f.isOverrun();
}

bool CImageBank::hasRecord(int handle) const {
    return handle >= 0 && handle < nHandlesReel && offsetsToImages[static_cast<size_t>(handle)] != 0;
}

// The array may hold empty slots, so the entry is tested too: any result but -1 leads to an
// existing image.
int CImageBank::slotOf(int handle) const {
    if (handle < 0 || handle >= static_cast<int>(handleToIndex.size())) return -1;
    int slot = handleToIndex[static_cast<size_t>(handle)];
    return slot >= 0 && slot < nImages && images[static_cast<size_t>(slot)] ? slot : -1;
}

void CImageBank::resetToLoad() { std::fill(useCount.begin(), useCount.end(), 0); }

void CImageBank::setToLoad(int handle) {
    // The count stays positive however many uses a frame marks.
    if (hasRecord(handle) && useCount[static_cast<size_t>(handle)] < INT16_MAX) useCount[static_cast<size_t>(handle)]++;
}

int16_t CImageBank::enumerate(int16_t handle) {
    setToLoad(handle);
    return -1;
}

// Slots are handed out in handle order with no gaps: marks on handles 3 and 8 give slots 0 and 1.
// Images kept from before are moved, not read again, so pointers to them stay valid.
void CImageBank::load() {
    size_t count = 0;
    for (int16_t c : useCount)
        if (c > 0) count++;
    std::vector<std::unique_ptr<CImage>> loaded;
    loaded.reserve(count);
    std::vector<int16_t> table(static_cast<size_t>(nHandlesReel), -1);
    std::vector<CImage*> fresh;
    CFile& f = *runApp->file;
    for (int h = 0; h < nHandlesReel; h++) {
        int old = slotOf(h);
        int16_t marks = useCount[static_cast<size_t>(h)];
        if (marks <= 0) {
            if (old >= 0) release(images[static_cast<size_t>(old)]);
            continue;
        }
        table[static_cast<size_t>(h)] = static_cast<int16_t>(loaded.size());
        if (old >= 0) {
            loaded.push_back(std::move(images[static_cast<size_t>(old)]));
        } else {
            auto image = CImage::initWithApp(runApp);
            // Records are read one after another here because the seeks share a single reader
            // position. Only the list of new images goes to the worker threads.
            f.seek(offsetsToImages[static_cast<size_t>(h)]);
            image->preload(f);
            fresh.push_back(image.get());
            loaded.push_back(std::move(image));
        }
        // The marks of the frame become the image's own count, which delImage() later counts down.
        loaded.back()->useCount = marks;
    }
    // The new images' pixels are inflated now, on every core, rather than
    // one by one when first drawn; textures are still made on this thread.
    parallelFor(fresh.size(), decodeThreads(), [&](size_t i) { fresh[i]->reload(); });
    // Run-time additions (handles from nHandlesReel on) go too.
    for (auto& image : images) release(image);
    images = std::move(loaded);
    nImages = static_cast<int>(images.size());
    // Until this point slotOf() has to see the old table, since the loop above looks up the old
    // slots with it.
    handleToIndex = std::move(table);
    nHandlesTotal = nHandlesReel;
    resetToLoad();
}

CImage* CImageBank::getImageFromHandle(int handle) const {
    int slot = slotOf(handle);
    return slot >= 0 ? images[static_cast<size_t>(slot)].get() : nullptr;
}

CImage* CImageBank::getImageFromIndex(int index) const {
    if (index < 0 || index >= nImages) return nullptr;
    return images[static_cast<size_t>(index)].get();
}

void CImageBank::cleanMemory() {
    for (auto& image : images)
        if (image) image->cleanMemory();
}

// Does not reserve the handle: it stays free until the caller writes its slot into handleToIndex,
// so two calls in a row give the same one. Handles below nHandlesReel are left to the records of
// the data file.
int CImageBank::newHandle() {
    for (int h = nHandlesReel; h < nHandlesTotal; h++)
        if (handleToIndex[static_cast<size_t>(h)] == -1) return h;
    if (nHandlesTotal >= MAX_HANDLES) return -1;
    int h = nHandlesTotal;
    // With 40 handles in all, 40 is returned and 41 to 49 are found by the search above on later
    // calls.
    nHandlesTotal = std::min(nHandlesTotal + 10, MAX_HANDLES);
    handleToIndex.resize(static_cast<size_t>(nHandlesTotal), -1);
    return h;
}

// Reuses a slot emptied by delImage() before growing. nImages counts slots, not images, so loops
// over the array must test for null. Growing moves the owning pointers only; a reference to an
// array element does not survive it, a CImage pointer does.
int CImageBank::newSlot() {
    for (int i = 0; i < nImages; i++)
        if (!images[static_cast<size_t>(i)]) return i;
    int slot = nImages;
    nImages += 10;
    images.resize(static_cast<size_t>(nImages));
    return slot;
}

namespace {
// Makes `to` a copy of `from`: size, spots, format and pixels. The copy keeps
// its pixels: it has no record to read them again from.
void copyImage(CImage& to, CImage& from) {
    // The source may have given up its pixels, so they are brought back before the copy.
    from.reload();
    to.width = from.width;
    to.height = from.height;
    to.originalWidth = from.originalWidth;
    to.originalHeight = from.originalHeight;
    to.xSpot = from.xSpot;
    to.ySpot = from.ySpot;
    to.xAP = from.xAP;
    to.yAP = from.yAP;
    to.format = from.format;
    to.bytesPrPixel = from.bytesPrPixel;
    to.setLineWidths();
    to.data.reset();
    to.dataLength = 0;
    if (from.data) {
        // The extra byte is not counted in dataLength.
        to.data = std::make_unique<uint8_t[]>(from.dataLength + 1);
        std::memcpy(to.data.get(), from.data.get(), from.dataLength);
        to.dataLength = from.dataLength;
    }
    to.bCanRelease = false;
}
}  // namespace

// The source may itself be an image of this bank, since growing the array leaves the images in
// place. Without a free handle or a source the answer is -1 and no image is made.
int16_t CImageBank::addImage(CImage* source, int16_t xSpot, int16_t ySpot, int16_t xAP, int16_t yAP, int16_t count) {
    int h = newHandle();
    if (h < 0 || source == nullptr) return -1;
    int slot = newSlot();
    auto image = CImage::initWithApp(runApp);
    copyImage(*image, *source);
    image->handle = h;
    // These replace the spots that copyImage() took from the source.
    image->xSpot = xSpot;
    image->ySpot = ySpot;
    image->xAP = xAP;
    image->yAP = yAP;
    image->useCount = count;
    images[static_cast<size_t>(slot)] = std::move(image);
    handleToIndex[static_cast<size_t>(h)] = static_cast<int16_t>(slot);
    return static_cast<int16_t>(h);
}

namespace {
// The first width x height 32-bit words of both images' pixels; images whose
// pixels are shorter than that (16-bit formats) are compared by their bytes.
bool samePixels(CImage* a, CImage* b) {
    a->reload();
    b->reload();
    // For two 10 x 10 images n is 400. If one has only 200 bytes, both must have 200 and the same
    // format, and those 200 are compared.
    uint64_t n = static_cast<uint64_t>(a->width) * static_cast<uint64_t>(a->height) * 4;
    if (!a->data || !b->data) return false;
    if (a->dataLength < n || b->dataLength < n) {
        if (a->dataLength != b->dataLength || a->format != b->format) return false;
        n = a->dataLength;
    }
    return std::memcmp(a->data.get(), b->data.get(), n) == 0;
}
}  // namespace

// Shares an existing image when size, spots and pixels agree, otherwise adds a copy. Each
// successful call counts as one use, to be given back by one delImage().
int16_t CImageBank::addImageCompare(CImage* source, int16_t xSpot, int16_t ySpot, int16_t xAP, int16_t yAP) {
    if (source == nullptr) return -1;
    for (int i = 0; i < nImages; i++) {
        CImage* image = images[static_cast<size_t>(i)].get();
        if (!image || image->xSpot != xSpot || image->ySpot != ySpot || image->xAP != xAP || image->yAP != yAP ||
            image->width != source->width || image->height != source->height)
            continue;
        // The cheap tests come first, as comparing pixels may reload both images. Images without
        // area have no pixels to compare and match by size and spots alone.
        if (image->width * image->height > 0 && !samePixels(image, source)) continue;
        if (image->useCount < INT16_MAX) image->useCount++;
        return static_cast<int16_t>(image->handle);
    }
    return addImage(source, xSpot, ySpot, xAP, yAP, 1);
}

void CImageBank::delImage(int handle) {
    int slot = slotOf(handle);
    if (slot < 0) return;
    auto& image = images[static_cast<size_t>(slot)];
    // With two uses the first call only lowers the count to 1; the second releases the image.
    if (--image->useCount > 0) return;
    release(image);
    // Frees the handle: a run-time one can be given out again by newHandle(), and one with a
    // record can be read again from its kept position.
    handleToIndex[static_cast<size_t>(handle)] = -1;
}

// Adds images outside the marking of a frame. A handle listed twice is read once and ends with a
// count of 2; handles without a record are skipped.
void CImageBank::loadImageList(const int16_t* handles, int count) {
    if (handles == nullptr) return;
    CFile& f = *runApp->file;
    for (int i = 0; i < count; i++) {
        int16_t h = handles[i];
        if (!hasRecord(h)) continue;
        int slot = slotOf(h);
        if (slot >= 0) {
            if (images[static_cast<size_t>(slot)]->useCount < INT16_MAX) images[static_cast<size_t>(slot)]->useCount++;
            continue;
        }
        slot = newSlot();
        auto image = CImage::initWithApp(runApp);
        image->useCount = 1;
        f.seek(offsetsToImages[static_cast<size_t>(h)]);
        image->load(f);
        images[static_cast<size_t>(slot)] = std::move(image);
        handleToIndex[static_cast<size_t>(h)] = static_cast<int16_t>(slot);
    }
}

namespace {
// Sine and cosine of an angle in degrees, exact at the right angles.
void sinCos(float angle, float& s, float& c) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below. The exact values matter because
    // the spots are truncated later: at 90 degrees a cosine of -0.00000004 would turn 1000 c + 1 s
    // into 0.99996, and so 0 instead of 1.
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    if (a == 0.0f) {
        s = 0, c = 1;
    } else if (a == 90.0f) {
        s = 1, c = 0;
    } else if (a == 180.0f) {
        s = 0, c = -1;
    } else if (a == 270.0f) {
        s = -1, c = 0;
    } else {
        float r = angle * 3.14159265358979f / 180.0f;
        s = std::sin(r);
        c = std::cos(r);
    }
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundAway(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace

// Computes the size and spots an image has after scaling and then turning, without touching its
// pixels. An unknown handle gives back the info as constructed.
ImageInfo CImageBank::getImageInfoEx(int handle, float angle, float scaleX, float scaleY) const {
    ImageInfo info;
    CImage* image = getImageFromHandle(handle);
    if (image == nullptr) return info;
    float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    float xs = image->xSpot, ys = image->ySpot, xa = image->xAP, ya = image->yAP;
    if (scaleX != 1.0f) {
        // Fractions are dropped: a width of 25 at scale 0.5 becomes 12.
        w = std::trunc(w * scaleX);
        xs = std::trunc(xs * scaleX);
        xa = std::trunc(xa * scaleX);
    }
    if (scaleY != 1.0f) {
        h = std::trunc(h * scaleY);
        ys = std::trunc(ys * scaleY);
        ya = std::trunc(ya * scaleY);
    }
    info.found = true;
    if (angle == 0.0f) {
        info.width = static_cast<int16_t>(w);
        info.height = static_cast<int16_t>(h);
        info.xSpot = static_cast<int16_t>(xs);
        info.ySpot = static_cast<int16_t>(ys);
        info.xAP = static_cast<int16_t>(xa);
        info.yAP = static_cast<int16_t>(ya);
        return info;
    }
    float s, c;
    sinCos(angle, s, c);
    // (x, y) turns into (x c + y s, y c - x s).
    int x1 = roundAway(w * c), y1 = roundAway(-w * s);
    // The first pair is the turned corner (w, 0), this one (0, h), and their sum the corner (w,
    // h); the origin stays at 0.
    int x2 = roundAway(h * s), y2 = roundAway(h * c);
    int x3 = x1 + x2, y3 = y1 + y2;
    // The box around the four corners gives the new size. A 40 x 20 image turned by 90 degrees has
    // corners (0, 0), (0, -40), (20, 0) and (20, -40), so it becomes 20 wide and 40 high.
    int minX = std::min({0, x1, x2, x3}), maxX = std::max({0, x1, x2, x3});
    int minY = std::min({0, y1, y2, y3}), maxY = std::max({0, y1, y2, y3});
    info.width = static_cast<int16_t>(maxX - minX);
    info.height = static_cast<int16_t>(maxY - minY);
    // Subtracting the minimum makes the spot relative to the new top left corner. In the same
    // example the spot (10, 5) turns into (5, -10), and with minX = 0 and minY = -40 ends at (5,
    // 30).
    info.xSpot = static_cast<int16_t>(static_cast<int>(xs * c + ys * s) - minX);
    info.ySpot = static_cast<int16_t>(static_cast<int>(ys * c - xs * s) - minY);
    info.xAP = static_cast<int16_t>(static_cast<int>(xa * c + ya * s) - minX);
    info.yAP = static_cast<int16_t>(static_cast<int>(ya * c - xa * s) - minY);
    return info;
}
