/*
 * Finds the objects near a box through a hashed grid of 64-pixel cells. An object enters with
 * insert, which files it under the cells of its box; later changes are only noted by moved, and
 * flush files the changed objects again at the start of candidates. Taking an object out and
 * growing the table both rely on the cells and layer saved in hoGrid at filing time, not on its
 * current box. Objects too big or too far out sit in a list per object info and join a query's
 * result without a box check.
 */
#include "runtime/ObjectGrid.h"

#include <algorithm>
#include <cmath>

#include "runtime/CObject.h"
#include "runtime/CRun.h"

namespace {
// Boxes further out than this from the origin are kept apart, so that cell
// numbers and the sums below stay far from the limits of their types.
constexpr int64_t kFar = int64_t{1} << 30;
// A test whose box covers more cells than this walks the chain instead.
constexpr int64_t kMaxQueryCells = 1024;
constexpr size_t kFirstBuckets = 1024;

// The shift rounds down for negatives too: 130 gives cell 2 and -1 gives cell -1, so no cell
// straddles the origin.
int32_t cellOf(int64_t v) { return static_cast<int32_t>(v >> ObjectGrid::kCellShift); }

// What separates a layer's coordinates from the frame's along one axis, as
// the object accessors reckon it; false when it is not a usable number.
bool layerShift(double coef, int window, int offset, int64_t& shift) {
    // With a coefficient of 0.5, a window at 100 and no offset this gives 50, so candidates turns
    // a frame x of 200 into a layer x of 150. The isfinite test is needed because a NaN would pass
    // the comparison with kFar.
    double d = static_cast<double>(window) - std::round(coef * window) - offset;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(kFar)) return false;
    shift = static_cast<int64_t>(d);
    return true;
}
}  // namespace

ObjectGrid::ObjectGrid(CRun* r) : run(r) {}

bool ObjectGrid::cellsOf(const CObject* o, Cells& c) {
    int64_t ax = int64_t{o->hoX} - o->hoImgXSpot;
    int64_t bx = ax + o->hoImgWidth;
    int64_t ay = int64_t{o->hoY} - o->hoImgYSpot;
    int64_t by = ay + o->hoImgHeight;
    int64_t lx = std::min(ax, bx), hx = std::max(ax, bx);
    int64_t ly = std::min(ay, by), hy = std::max(ay, by);
    if (lx < -kFar || hx > kFar || ly < -kFar || hy > kFar) return false;
    // The far edge counts as covered: a box from 0 to 64 takes cells 0 and 1.
    c = {cellOf(lx), cellOf(ly), cellOf(hx), cellOf(hy)};
    return c.x1 - c.x0 < kMaxSpan && c.y1 - c.y0 < kMaxSpan;
}

size_t ObjectGrid::bucket(int oil, int32_t layer, int32_t cx, int32_t cy) const {
    uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u ^
                 static_cast<uint32_t>(oil) * 83492791u ^ static_cast<uint32_t>(layer) * 2654435761u;
    h ^= h >> 15;
    // The mask needs a power of two as the number of buckets. Unrelated cells can share a bucket,
    // so a reader must check the object's own info, layer and cells.
    return h & (buckets.size() - 1);
}

ObjectGrid::OilCells& ObjectGrid::oilCells(int oil) {
    if (static_cast<size_t>(oil) >= oils.size()) oils.resize(static_cast<size_t>(oil) + 1);
    return oils[static_cast<size_t>(oil)];
}

void ObjectGrid::file(CObject* o) {
    GridEntry& g = o->hoGrid;
    OilCells& oc = oilCells(g.oil);
    g.dirty = false;
    g.layer = o->hoLayer;
    Cells c{};
    g.large = !cellsOf(o, c);
    if (g.large) {
        oc.large.push_back(o);
        return;
    }
    g.x0 = c.x0;
    g.y0 = c.y0;
    g.x1 = c.x1;
    g.y1 = c.y1;
    if (buckets.empty()) buckets.resize(kFirstBuckets);
    filed += static_cast<size_t>(c.x1 - c.x0 + 1) * static_cast<size_t>(c.y1 - c.y0 + 1);
    // Past two entries per bucket on average the table grows. The new cells are already saved in
    // the object but it is in no bucket yet, so grow must skip it or the loop below would file it
    // twice.
    if (filed > buckets.size() * 2) grow(o);
    for (int32_t cy = c.y0; cy <= c.y1; cy++)
        for (int32_t cx = c.x0; cx <= c.x1; cx++) buckets[bucket(g.oil, g.layer, cx, cy)].push_back(o);
    auto it = std::find_if(oc.layers.begin(), oc.layers.end(), [&](const Layered& l) { return l.layer == g.layer; });
    if (it == oc.layers.end())
        oc.layers.push_back({g.layer, 1});
    else
        it->count++;
}

void ObjectGrid::unfile(CObject* o) {
    GridEntry& g = o->hoGrid;
    OilCells& oc = oilCells(g.oil);
    auto drop = [o](std::vector<CObject*>& v) {
        auto it = std::find(v.begin(), v.end(), o);
        if (it == v.end()) return;
        *it = v.back();
        v.pop_back();
    };
    if (g.large) {
        drop(oc.large);
        return;
    }
    filed -= static_cast<size_t>(g.x1 - g.x0 + 1) * static_cast<size_t>(g.y1 - g.y0 + 1);
    // Two cells of one object may hash to the same bucket. It was then pushed there twice, and
    // dropping one entry per cell takes both out.
    for (int32_t cy = g.y0; cy <= g.y1; cy++)
        for (int32_t cx = g.x0; cx <= g.x1; cx++) drop(buckets[bucket(g.oil, g.layer, cx, cy)]);
    auto it = std::find_if(oc.layers.begin(), oc.layers.end(), [&](const Layered& l) { return l.layer == g.layer; });
    if (it != oc.layers.end() && --it->count == 0) {
        *it = oc.layers.back();
        oc.layers.pop_back();
    }
}

// Four times the buckets, every filed object (but the one being filed)
// filed again in them under the cells it was filed in.
void ObjectGrid::grow(const CObject* filing) {
    buckets.assign(buckets.size() * 4, {});
    for (const auto& slot : run->rhObjectList) {
        if (!slot || slot.get() == filing) continue;
        const GridEntry& g = slot->hoGrid;
        if (g.oil < 0 || g.large) continue;
        for (int32_t cy = g.y0; cy <= g.y1; cy++)
            for (int32_t cx = g.x0; cx <= g.x1; cx++) buckets[bucket(g.oil, g.layer, cx, cy)].push_back(slot.get());
    }
}

void ObjectGrid::insert(CObject* o, int oil) {
    if (oil < 0 || oil > INT16_MAX) return;
    if (o->hoGrid.oil >= 0) remove(o);
    o->hoGrid.oil = static_cast<int16_t>(oil);
    o->hoGrid.serial = ++serial;
    o->hoGrid.stamp = 0;
    oilCells(oil).count++;
    file(o);
}

void ObjectGrid::remove(CObject* o) {
    if (o->hoGrid.oil < 0) return;
    unfile(o);
    oilCells(o->hoGrid.oil).count--;
    o->hoGrid.oil = -1;
    o->hoGrid.dirty = false;
}

void ObjectGrid::moved(CObject* o) {
    o->hoGrid.dirty = true;
    // The number is kept instead of the pointer, so flush can look it up and skip an object that
    // has gone. A number listed twice does no harm, as handling the first clears dirty.
    changed.push_back(o->hoNumber);
}

void ObjectGrid::clear() {
    for (const auto& slot : run->rhObjectList)
        if (slot) slot->hoGrid = GridEntry{};
    for (auto& b : buckets) b.clear();
    filed = 0;
    oils.clear();
    changed.clear();
}

void ObjectGrid::flush() {
    for (int16_t n : changed) {
        CObject* o = run->objectAt(n);
        if (o == nullptr || !o->hoGrid.dirty || o->hoGrid.oil < 0) continue;
        const GridEntry& g = o->hoGrid;
        Cells c{};
        bool large = !cellsOf(o, c);
        // A move within the same cells needs no refiling: a box from 10 to 40 shifted to 20 to 50
        // stays in cell 0.
        if (large == g.large && g.layer == o->hoLayer &&
            (large || (c.x0 == g.x0 && c.y0 == g.y0 && c.x1 == g.x1 && c.y1 == g.y1))) {
            o->hoGrid.dirty = false;
            continue;
        }
        unfile(o);
        file(o);
    }
    changed.clear();
}

bool ObjectGrid::candidates(int oil, int64_t x1, int64_t y1, int64_t x2, int64_t y2, std::vector<CObject*>& out) {
    out.clear();
    flush();
    if (oil < 0 || static_cast<size_t>(oil) >= oils.size() || oils[static_cast<size_t>(oil)].count == 0) return false;
    const OilCells& oc = oils[static_cast<size_t>(oil)];
    // The stamp keeps an object that lies in several visited cells from being added twice. When
    // the counter wraps to 0 the old stamps are wiped, or a stale one could equal a later value
    // and hide its object.
    if (++stamp == 0) {
        for (const auto& slot : run->rhObjectList)
            if (slot) slot->hoGrid.stamp = 0;
        stamp = 1;
    }
    // A pixel of margin on each side: the test itself decides.
    int64_t lx = std::min(x1, x2) - 1, hx = std::max(x1, x2) + 1;
    int64_t ly = std::min(y1, y2) - 1, hy = std::max(y1, y2) + 1;
    for (const Layered& l : oc.layers) {
        LayerPlacement p = run->layerPlacement(l.layer);
        int64_t sx = 0, sy = 0;
        if (!layerShift(p.xCoef, run->rhWindowX, p.x, sx) || !layerShift(p.yCoef, run->rhWindowY, p.y, sy))
            return false;
        int64_t qx0 = lx - sx, qx1 = hx - sx, qy0 = ly - sy, qy1 = hy - sy;
        // Boxes filed in cells lie within kFar, so a query wholly beyond it can meet none of them
        // on this layer.
        if (qx1 < -kFar || qx0 > kFar || qy1 < -kFar || qy0 > kFar) continue;
        qx0 = std::max(qx0, -kFar);
        qy0 = std::max(qy0, -kFar);
        qx1 = std::min(qx1, kFar);
        qy1 = std::min(qy1, kFar);
        int32_t cx0 = cellOf(qx0), cx1 = cellOf(qx1), cy0 = cellOf(qy0), cy1 = cellOf(qy1);
        // Objects of earlier layers may already be in the output here, so on false the caller must
        // ignore it.
        if ((int64_t{cx1} - cx0 + 1) * (int64_t{cy1} - cy0 + 1) > kMaxQueryCells) return false;
        for (int32_t cy = cy0; cy <= cy1; cy++)
            for (int32_t cx = cx0; cx <= cx1; cx++)
                for (CObject* p2 : buckets[bucket(oil, l.layer, cx, cy)]) {
                    GridEntry& g = p2->hoGrid;
                    if (g.oil != oil || g.layer != l.layer || g.stamp == stamp) continue;
                    if (cx < g.x0 || cx > g.x1 || cy < g.y0 || cy > g.y1) continue;
                    g.stamp = stamp;
                    out.push_back(p2);
                }
    }
    for (CObject* p2 : oc.large) out.push_back(p2);
    // The chain puts the newest object first.
    std::sort(out.begin(), out.end(),
              [](const CObject* a, const CObject* b) { return a->hoGrid.serial > b->hoGrid.serial; });
    return true;
}
