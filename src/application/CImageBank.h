#pragma once
// The application's images: where each handle's record lies in the data
// file, the images the current frame needs (headers read at the frame load,
// pixels on first need), and images added at run time under new handles.
//
// preLoad() answers false when a record runs past the bank chunk. Handles
// outside the tables are ignored: lookups answer nullptr, marks are dropped.
#include <cstdint>
#include <memory>
#include <vector>

#include "application/IEnum.h"

class CImage;
class CRunApp;

struct ImageInfo {
    bool found = false;
    int16_t width = 0;
    int16_t height = 0;
    int16_t xSpot = 0;
    int16_t ySpot = 0;
    int16_t xAP = 0;
    int16_t yAP = 0;
};

class CImageBank : public IEnum {
public:
    explicit CImageBank(CRunApp* app);
    ~CImageBank() override;
    CImageBank(const CImageBank&) = delete;
    CImageBank& operator=(const CImageBank&) = delete;

    // Reads the bank chunk at the application reader's position; `size` is
    // the chunk's size.
    bool preLoad(int32_t size);
    void resetToLoad();
    void setToLoad(int handle);
    // Keeps the marked images already loaded (same objects), reads the
    // headers of the other marked ones, releases the rest with their
    // textures and every run-time addition; then clears the marks.
    void load();
    CImage* getImageFromHandle(int handle) const;
    CImage* getImageFromIndex(int index) const;
    void cleanMemory();

    // Marks the handle; -1: the caller keeps its handle.
    int16_t enumerate(int16_t handle) override;
    // Loads the images of a list at once (whole, pixels included).
    void loadImageList(const int16_t* handles, int count);
    // A copy of the image under a new handle; -1 when no handle is left.
    int16_t addImage(CImage* image, int16_t xSpot, int16_t ySpot, int16_t xAP, int16_t yAP, int16_t count);
    int16_t addImageCompare(CImage* image, int16_t xSpot, int16_t ySpot, int16_t xAP, int16_t yAP);
    void delImage(int handle);
    ImageInfo getImageInfoEx(int handle, float angle, float scaleX, float scaleY) const;

    // Threads that inflate the pixels of a frame's new images at its load;
    // 0 (the default): one per core.
    static unsigned decodeThreadCount;

    CRunApp* runApp;
    int nHandlesReel = 0;
    std::vector<uint64_t> offsetsToImages;
    std::vector<int16_t> useCount;
    std::vector<std::unique_ptr<CImage>> images;
    int nImages = 0;
    std::vector<int16_t> handleToIndex;
    int nHandlesTotal = 0;

private:
    bool hasRecord(int handle) const;
    int slotOf(int handle) const;
    // The first handle from nHandlesReel without an image (the table grows
    // by 10); -1 when every 16-bit handle is taken.
    int newHandle();
    // The first empty slot (the array grows by 10).
    int newSlot();
    void release(std::unique_ptr<CImage>& image);
};
