#pragma once
// A layer of a frame: options, scroll coefficients and offsets, the range of
// the frame's level objects that form its background, its ladder zones, a
// grid of collision zones over its background objects, and the rectangles
// derived from the window position.
//
// The level-object range read from the file is never trusted: once the
// frame's level objects are read, fitLevelObjectRange() narrows it (and its
// backup) to them, and the loops over it go through levelObjectRange(),
// which keeps it within the list they walk.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/CBkd2.h"
#include "services/CRect.h"
#include "services/CVector.h"

class CFile;
class CLOList;
class COIList;
class CRunFrame;

// What a layer reads of its run header and application to place itself.
struct CLayerContext {
    int rhWindowX = 0;
    int rhWindowY = 0;
    int rh3WindowSx = 0;
    int rh3WindowSy = 0;
    int gaCxWin = 0;
    int gaCyWin = 0;
    // rh3XMinimumKill, rh3YMinimumKill, rh3XMaximumKill, rh3YMaximumKill.
    CRect kill;
    int rhLevelSx = 0;
    int rhLevelSy = 0;
    // The application's display fit.
    float scXSpot = 0, scYSpot = 0;
    float scXDest = 0, scYDest = 0;
    float scScaleX = 1, scScaleY = 1;
    float scAngle = 0;
};

class CLayer {
public:
    // dwOptions bits.
    static constexpr int32_t FLOPT_XCOEF = 0x1;
    static constexpr int32_t FLOPT_YCOEF = 0x2;
    static constexpr int32_t FLOPT_NOSAVEBKD = 0x4;
    static constexpr int32_t FLOPT_VISIBLE = 0x10;
    static constexpr int32_t FLOPT_WRAP_HORZ = 0x20;
    static constexpr int32_t FLOPT_WRAP_VERT = 0x40;
    static constexpr int32_t FLOPT_REDRAW = 0x10000;
    static constexpr int32_t FLOPT_TOHIDE = 0x20000;
    static constexpr int32_t FLOPT_TOSHOW = 0x40000;

    // Zones of 512 x 512 pixels, for frames at least 1024 wide or high.
    static constexpr int kZoneSize = 512;
    static constexpr int kZonedFrameSize = 1024;
    // A larger grid is not built (the frame is then tested without zones).
    static constexpr int64_t kMaxZoneCells = 65536;

    using ZoneGrid = std::vector<std::vector<int>>;  // an empty cell has no entry
    // Finds the live object of a level-object handle and answers its box
    // (hoX - hoImgXSpot, hoY - hoImgYSpot, width hoImgWidth, height hoImgHeight).
    using ObjectBox = std::function<bool(int16_t loHandle, CRect& box)>;

    explicit CLayer(CRunFrame* frame) : frame(frame) {}

    // Reads the layer record, then keeps the values read as the backups.
    // False when the record runs past the end of the data.
    bool load(CFile& file);
    void scrollToX(int x, int y);
    void updateVisibleRect(const CLayerContext& ctx);
    Mat3f getTransformMatrix(const CLayerContext& ctx) const;
    void resetZones() { m_loZones.reset(); }

    // The layer's backdrop level objects as list indexes [first, end), within
    // 0 .. nLevelObjects; empty when the file's range lies outside.
    std::pair<int, int> levelObjectRange(int nLevelObjects) const;
    // Narrows nFirstLOIndex and nBkdLOs, and their backups, to that range,
    // so that an index within the layer is one of a level object of the
    // frame: a range outside the list becomes 0 objects from index 0.
    void fitLevelObjectRange(int nLevelObjects);

    // The collision zone grid of the layer, built on first use: null for a
    // frame under 1024 x 1024 or one too large for a grid. frameWidth and
    // frameHeight are the frame's leWidth and leHeight.
    const ZoneGrid* getZones(int frameWidth, int frameHeight, const CLOList& los, const COIList& ois,
                             const ObjectBox& findObject);
    // Column (or row) of a coordinate in a grid of n zones across the frame.
    static int zoneIndex(int64_t v, int n);

    std::u16string pName;
    int x = 0, y = 0;
    int dx = 0, dy = 0;
    int xOff = 0, yOff = 0;
    // Backdrops pasted at run time; empty when there are none.
    std::vector<std::unique_ptr<CBkd2>> pBkd2;
    // Ladder zones, rebuilt at every background redraw.
    std::vector<CRect> pLadders;
    int nZOrderMax = 0;
    int32_t dwOptions = 0;
    double xCoef = 1.0, yCoef = 1.0;
    int32_t nBkdLOs = 0, nFirstLOIndex = 0;
    int32_t backUp_dwOptions = 0;
    double backUp_xCoef = 1.0, backUp_yCoef = 1.0;
    int32_t backUp_nBkdLOs = 0, backUp_nFirstLOIndex = 0;
    std::optional<ZoneGrid> m_loZones;
    CRunFrame* frame;
    float angle = 0;
    float scale = 1;
    float scaleX = 1, scaleY = 1;
    float xDest = 0, yDest = 0;
    float xSpot = 0, ySpot = 0;
    CRect visibleRect;
    CRect handleRect;
    CRect killRect;

private:
    int zoneColumns = 0;  // C + 2 of the grid built
};
