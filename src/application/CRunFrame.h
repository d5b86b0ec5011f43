#pragma once
// The definition of the frame being played: size, colours, flags, layers,
// level objects, fades, virtual rectangle, seed and options, read from the
// frame's chunk by loadFullFrame(), which also loads the frame's event program
// into the application's and then brings the application's banks to what the
// frame and its events need.
//
// loadFullFrame() refuses (answers false, loads no bank) a frame index that
// load() did not record and a frame whose sub-chunks are damaged (sizes past
// the end of the file, counts that do not fit their sub-chunk).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/CLOList.h"
#include "graphics/CColMask.h"
#include "graphics/CTransitionData.h"
#include "services/CRect.h"

class CLayer;
class CRunApp;
class CSprite;
class CTrans;

class CRunFrame {
public:
    explicit CRunFrame(CRunApp* app);
    ~CRunFrame();
    CRunFrame(const CRunFrame&) = delete;
    CRunFrame& operator=(const CRunFrame&) = delete;

    bool loadFullFrame(int index);
    // Reads the 16-byte frame header at the reader's position.
    void loadHeader();
    // Reads the layers sub-chunk of `size` bytes at the reader's position;
    // false, with no layer kept, when its count is negative or a record does
    // not fit the sub-chunk.
    bool loadLayers(int32_t size);
    // Background collision planes the frame needs: 1 obstacles, 2 platforms.
    int getMaskBits() const;
    // The frame name, "" when there is none.
    std::u16string description() const;

    // Background collision tests in frame coordinates (CRunFrameCollisions).
    // Plane 0 tests obstacles; any other plane obstacles and the top rows of
    // platforms. Layer 0 is read from colMask (false without one); the other
    // layers from their backdrop sprites or, with leFlags 0x20, from their
    // level objects and pasted backdrops. Layer -1 tests every layer; a layer
    // the frame does not have answers false.
    bool bkdCol_TestPoint(int x, int y, int layer, int plane);
    bool bkdCol_TestRect(int x, int y, int width, int height, int layer, int plane);
    // The sprite shown with the image (0: its own) at (x, y), turned and
    // scaled, in its own layer; foot > 0 keeps its lowest foot rows.
    bool bkdCol_TestSprite(CSprite* sprite, int16_t image, int x, int y, float angle, float scaleX, float scaleY,
                           int foot, int plane);
    bool colMask_TestSprite(CSprite* sprite, int16_t image, int x, int y, float angle, float scaleX, float scaleY,
                            int foot, int plane);
    bool bkdLevObjCol_TestPoint(int x, int y, int layer, int plane);
    bool bkdLevObjCol_TestRect(int x, int y, int width, int height, int layer, int plane);
    bool bkdLevObjCol_TestSprite(CSprite* sprite, int16_t image, int x, int y, float angle, float scaleX, float scaleY,
                                 int foot, int plane);

    CRunApp* app;

    // Frame header.
    int leWidth = 0;
    int leHeight = 0;
    int leBackground = 0;
    int leFlags = 0;
    CRect leVirtualRect;
    int leEditWinWidth = 0;
    int leEditWinHeight = 0;
    int originalWinWidth = 0;
    int originalWinHeight = 0;

    std::optional<std::u16string> frameName;
    int nLayers = 0;
    std::vector<std::unique_ptr<CLayer>> layers;
    std::unique_ptr<CLOList> LOList;
    int16_t maxObjects = 0;
    std::unique_ptr<CTransitionData> fadeIn;
    std::unique_ptr<CTransitionData> fadeOut;
    int16_t joystick = 0;
    int16_t iPhoneOptions = 0;
    int16_t m_wRandomSeed = -1;
    int32_t m_dwMvtTimerBase = 0;

    // Run-time state kept by the frame runtime.
    int leX = 0;
    int leY = 0;
    int leLastScrlX = 0;
    int leLastScrlY = 0;
    int startLeX = 0;
    int startLeY = 0;
    bool fade = false;
    int fadeTimerDelta = 0;
    int fadeVblDelta = 0;
    std::unique_ptr<CTrans> pTrans;
    int levelQuit = 0;
    int rhOK = 0;
    int dwColMaskBits = 0;
    // The background collision mask, when the frame needs background tests.
    std::unique_ptr<CColMask> colMask;

private:
    bool readSubChunks();
    void setUpWindow();
    void adjustVirtualRect();
    // Whether the frame read has an event program of its own.
    bool hasEvents = false;

    // The header's size, kept for the virtual rectangle of a frame that takes
    // the run view's size.
    int headerWidth = 0;
    int headerHeight = 0;
};
