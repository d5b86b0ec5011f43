/*
 * Looks a glyph up by face and index, and on a miss has FreeType render it, copies the bitmap into
 * tightly packed 8-bit coverage and stores that. The size is not part of the key, so a face is
 * expected to keep one size while its glyphs are cached.
 */
#include "graphics/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Enough for a few thousand glyphs of body text, or a few hundred of large
// titles, in every face.
constexpr size_t kSharedBytesPerFace = size_t{4} << 20;

// What a glyph costs besides its coverage.
constexpr size_t kGlyphOverhead = sizeof(GlyphCache::Glyph) + 32;

}  // namespace

GlyphCache& GlyphCache::shared() {
    static GlyphCache cache(kSharedBytesPerFace);
    return cache;
}

const GlyphCache::Glyph* GlyphCache::get(FT_Face face, unsigned id) {
    Face& f = faces_[face];
    auto it = f.glyphs.find(id);
    if (it != f.glyphs.end()) return &it->second;
    if (FT_Load_Glyph(face, id, FT_LOAD_RENDER) != 0) return nullptr;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && !mono) return nullptr;
    Glyph g;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    for (int r = 0; r < g.rows; r++) {
        const unsigned char* src = bm.buffer + static_cast<long>(r) * bm.pitch;
        // Mono rows hold eight pixels a byte, leftmost in the highest bit: pixel 10 is bit 5 of
        // byte 1, and becomes 0 or 255.
        for (int k = 0; k < g.width; k++)
            g.coverage[static_cast<size_t>(r) * static_cast<size_t>(g.width) + static_cast<size_t>(k)] =
                mono ? static_cast<uint8_t>(((src[k >> 3] >> (7 - (k & 7))) & 1) * 255u) : src[k];
    }
    size_t cost = g.coverage.size() + kGlyphOverhead;
    // Checked before the insertion, so the new glyph survives the clearing, and one larger than
    // the whole budget is still stored and returned.
    if (f.bytes + cost > bytesPerFace_) {
        f.glyphs.clear();
        f.bytes = 0;
    }
    f.bytes += cost;
    return &f.glyphs.emplace(id, std::move(g)).first->second;
}

size_t GlyphCache::bytes(FT_Face face) const {
    auto it = faces_.find(face);
    return it != faces_.end() ? it->second.bytes : 0;
}

size_t GlyphCache::glyphs(FT_Face face) const {
    auto it = faces_.find(face);
    return it != faces_.end() ? it->second.glyphs.size() : 0;
}
