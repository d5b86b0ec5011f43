#pragma once
// Rendered glyphs (one coverage byte a pixel) kept by face and glyph, so that
// text drawn again is not rendered again. Each face has its own budget of
// coverage bytes: a face that reaches it drops its own glyphs and starts
// again; the glyphs of other faces stay.
//
// A glyph FreeType cannot load or render as grey or mono coverage answers
// null. An answer stays valid until the next get() for the same face.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

class GlyphCache {
public:
    struct Glyph {
        int width = 0;
        int rows = 0;
        int left = 0;  // from the pen to the first column
        int top = 0;   // from the baseline up to the first row
        std::vector<uint8_t> coverage;
    };

    explicit GlyphCache(size_t bytesPerFace) : bytesPerFace_(bytesPerFace) {}

    const Glyph* get(FT_FaceRec_* face, unsigned id);

    // What a face holds now.
    size_t bytes(FT_FaceRec_* face) const;
    size_t glyphs(FT_FaceRec_* face) const;

    // The cache text drawing uses.
    static GlyphCache& shared();

private:
    struct Face {
        std::unordered_map<unsigned, Glyph> glyphs;
        size_t bytes = 0;
    };
    size_t bytesPerFace_;
    std::unordered_map<FT_FaceRec_*, Face> faces_;
};
