#pragma once
// Where the objects of a frame are, for the object collision tests: each
// object in the chain of an object info is filed in the square cells its box
// covers, by object info and layer, in the layer's own coordinates (so that
// scrolling a layer moves nothing in the grid). A test asks the cells under
// a box for the candidates of one object info and gets them in chain order;
// it still checks each candidate exactly, so the grid only spares the walk
// over the objects far away.
//
// Objects tell the grid when their box or layer changes (CObject's box
// fields do it on every write); the grid files them again just before the
// next test. Nothing allocates once the cells have grown to the scene.
#include <cstddef>
#include <cstdint>
#include <vector>

class CObject;
class CRun;

class ObjectGrid {
public:
    // Cells are 2^kCellShift pixels a side.
    static constexpr int kCellShift = 6;
    // An object covering more cells than this a side is kept apart and met
    // by every test of its object info.
    static constexpr int kMaxSpan = 16;

    explicit ObjectGrid(CRun* run);

    // Files an object just put at the head of the chain of object info
    // `oil`; removes one taken out of its chain.
    void insert(CObject* o, int oil);
    void remove(CObject* o);
    // Called once per change by the object's box fields.
    void moved(CObject* o);
    // Forgets everything (the object list is being emptied).
    void clear();

    // The objects of object info `oil` whose box may meet the frame box
    // x1..x2, y1..y2 (edges in either order), in chain order, into `out`.
    // False when the box or a layer's placement is too far out for the grid,
    // or when the grid holds no object of the info (a chain it never saw is
    // walked): the caller walks the chain instead.
    bool candidates(int oil, int64_t x1, int64_t y1, int64_t x2, int64_t y2, std::vector<CObject*>& out);

private:
    struct Layered {
        int32_t layer;
        int count;
    };
    struct OilCells {
        std::vector<Layered> layers;
        std::vector<CObject*> large;
        int count = 0;  // objects filed
    };
    struct Cells {
        int32_t x0, y0, x1, y1;
    };

    // The cells of an object's box in its layer, or false when it goes apart.
    static bool cellsOf(const CObject* o, Cells& c);
    size_t bucket(int oil, int32_t layer, int32_t cx, int32_t cy) const;
    void file(CObject* o);
    void unfile(CObject* o);
    void flush();
    void grow(const CObject* filing);
    OilCells& oilCells(int oil);

    CRun* run;
    std::vector<std::vector<CObject*>> buckets;
    std::vector<OilCells> oils;
    // Object numbers whose box changed since the last test.
    std::vector<int16_t> changed;
    uint64_t serial = 0;
    // Cell entries filed; the buckets grow with them.
    size_t filed = 0;
    uint32_t stamp = 0;
};
