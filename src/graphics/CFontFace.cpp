/*
 * Looks up installed fonts through fontconfig, opens them with FreeType at one pixel size, and
 * measures and draws their characters. named and systemFont choose a file and hand it to open,
 * which shares one face per file, index and size; fallbackFor also goes through open for
 * characters a face lacks. The faces belong to a single FontSystem until the process ends, so
 * callers do not free the pointers they get. advance and drawGlyph load into the face's one glyph
 * slot, so each load replaces the glyph before it.
 */
#include "graphics/CFontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "graphics/CBitmap.h"
#include "services/Strings.h"

namespace {

// Where the DejaVu faces of fonts-dejavu-core live when fontconfig cannot
// list them.
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr int kMaxFaceSize = 2048;
// Characters whose face a face remembers; past it, it starts again (a text
// of stray code points must not grow it without end).
constexpr size_t kMaxRememberedCharacters = 4096;

struct FontEntry {
    std::string family;
    std::string fullName;
    std::string psName;
    std::string file;
    int index = 0;
};

std::string lower(const std::string& s) { return toUtf8(toLower(fromUtf8(s))); }

// Copies the first value of a property, because the string belongs to the pattern and goes away
// with it. A missing property gives an empty string.
std::string patternString(FcPattern* p, const char* object) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, 0, &s) != FcResultMatch || s == nullptr) return {};
    return reinterpret_cast<const char*>(s);
}

class FontSystem {
public:
    ~FontSystem() {
        // FT_Done_FreeType also destroys faces that are still open. Members are destroyed only
        // after this body, so without the clear FT_Done_Face would run on freed faces.
        faces.clear();
        if (library != nullptr) FT_Done_FreeType(library);
    }

    FT_Library lib() {
        // A failed start leaves library null, and the next call tries again.
        if (library == nullptr && FT_Init_FreeType(&library) != 0) library = nullptr;
        return library;
    }

    // Installed fonts by family, then PostScript name: the order in which
    // names are looked up.
    const std::vector<FontEntry>& list() {
        if (listed) return fonts;
        // Set before the work, so a failed configuration leaves an empty list that is not retried.
        listed = true;
        FcConfig* config = FcInitLoadConfigAndFonts();
        if (config == nullptr) return fonts;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX,
                                                static_cast<char*>(nullptr));
        FcFontSet* set = FcFontList(config, pattern, objects);
        if (set != nullptr) {
            for (int i = 0; i < set->nfont; i++) {
                FcPattern* p = set->fonts[i];
                FontEntry e;
                e.family = patternString(p, FC_FAMILY);
                e.fullName = patternString(p, FC_FULLNAME);
                e.psName = patternString(p, FC_POSTSCRIPT_NAME);
                e.file = patternString(p, FC_FILE);
                int index = 0;
                if (FcPatternGetInteger(p, FC_INDEX, 0, &index) == FcResultMatch) e.index = index;
                if (!e.file.empty()) fonts.push_back(std::move(e));
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
        // named takes the first match, so this order decides between fonts that share a name;
        // equal keys keep fontconfig's order.
        std::stable_sort(fonts.begin(), fonts.end(), [](const FontEntry& a, const FontEntry& b) {
            return std::tie(a.family, a.psName) < std::tie(b.family, b.psName);
        });
        return fonts;
    }

    // Owns the open faces by path, index and pixel size. Entries are not erased while the process
    // runs, which keeps the pointers in CFont::font and byCharacter valid.
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<CFontFace>> faces;

private:
    FT_Library library = nullptr;
    bool listed = false;
    std::vector<FontEntry> fonts;
};

FontSystem& fontSystem() {
    static FontSystem s;
    return s;
}

int clampSize(int size) { return std::clamp(size, 1, kMaxFaceSize); }

// FreeType's 26.6 values count 64ths of a pixel, and adding 32 rounds to the nearest: 100 (1.56)
// gives 2, 95 (1.48) gives 1.
int round26_6(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

// A face fontconfig proposes for another, with the characters it has (pages
// of 256, each a bit map), copied out of fontconfig: nothing of fontconfig's
// is kept between calls.
struct StandIn {
    std::string file;
    int index = 0;
    std::string psName;
    std::vector<FcChar32> pages;  // ascending
    std::vector<std::array<FcChar32, FC_CHARSET_MAP_SIZE>> maps;

    bool has(char32_t c) const {
        // The page is the code with its low byte cleared; the low byte then picks a 32-bit word
        // and a bit in it. U+4E2D looks in page 0x4E00, word 1, bit 13.
        auto it = std::lower_bound(pages.begin(), pages.end(), static_cast<FcChar32>(c & ~0xFFu));
        if (it == pages.end() || *it != (c & ~0xFFu)) return false;
        const auto& map = maps[static_cast<size_t>(it - pages.begin())];
        return ((map[(c & 0xFF) >> 5] >> (c & 31)) & 1) != 0;
    }
};

// Fontconfig's faces for a face, best first: its family's stand-ins, then
// the others, each sorted for the face's weight, slant and width at its
// size; those that add no character to the ones before are left out.
std::vector<StandIn> sortedStandIns(FT_Face face, const std::string& path, int index, int size) {
    std::vector<StandIn> out;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return out;
    FcPattern* want = FcPatternCreate();
    if (FcPattern* own = FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>(path.c_str()), index, nullptr)) {
        // Only the first value of each of these is carried over, so the face's other properties,
        // such as its character set, do not steer the search.
        for (const char* object : {FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_WIDTH}) {
            FcValue v;
            if (want != nullptr && FcPatternGet(own, object, 0, &v) == FcResultMatch)
                FcPatternAdd(want, object, v, FcTrue);
        }
        FcPatternDestroy(own);
    }
    FcFontSet* set = nullptr;
    if (want != nullptr) {
        FcPatternAddDouble(want, FC_PIXEL_SIZE, size);
        // FcFontSort expects both substitutions to have run: the configuration's rules first, then
        // defaults for what is still unset.
        FcConfigSubstitute(config, want, FcMatchPattern);
        FcDefaultSubstitute(want);
        FcResult result = FcResultNoMatch;
        set = FcFontSort(config, want, FcTrue, nullptr, &result);
        FcPatternDestroy(want);
    }
    for (int i = 0; set != nullptr && i < set->nfont; i++) {
        FcPattern* p = set->fonts[i];
        StandIn s;
        s.file = patternString(p, FC_FILE);
        FcPatternGetInteger(p, FC_INDEX, 0, &s.index);
        s.psName = patternString(p, FC_POSTSCRIPT_NAME);
        FcCharSet* chars = nullptr;
        if (s.file.empty() || FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) != FcResultMatch) continue;
        std::array<FcChar32, FC_CHARSET_MAP_SIZE> map{};
        FcChar32 next = 0;
        // Pages come in ascending order, which the binary search in has depends on; next carries
        // the position from call to call.
        for (FcChar32 page = FcCharSetFirstPage(chars, map.data(), &next); page != FC_CHARSET_DONE;
             page = FcCharSetNextPage(chars, map.data(), &next)) {
            s.pages.push_back(page);
            s.maps.push_back(map);
        }
        out.push_back(std::move(s));
    }
    if (set != nullptr) FcFontSetDestroy(set);
    // The set's patterns can be shared with the configuration, so it goes only after names and
    // character sets have been copied.
    FcConfigDestroy(config);
    return out;
}

}  // namespace

// Owns the FreeType face, which has to be closed while the library still exists. The pointers in
// byCharacter are borrowed from FontSystem::faces.
struct CFontFace::Impl {
    FT_Face face = nullptr;
    // Made on the first character the face lacks.
    std::vector<StandIn> standIns;
    bool sorted = false;
    std::unordered_map<char32_t, CFontFace*> byCharacter;
    ~Impl() {
        if (face != nullptr) FT_Done_Face(face);
    }
};

CFontFace::~CFontFace() = default;

// The key leaves out the PostScript name, so a face already open keeps the name it first got.
// Failures are not stored and are tried anew on the next call. size is used as given; callers
// clamp it.
CFontFace* CFontFace::open(const std::string& path, int index, const std::string& psName, int size) {
    FontSystem& fs = fontSystem();
    auto key = std::make_tuple(path, index, size);
    auto it = fs.faces.find(key);
    if (it != fs.faces.end()) return it->second.get();
    FT_Library lib = fs.lib();
    if (lib == nullptr) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(lib, path.c_str(), index, &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    // Width 0 means the same as the height. A font with only fixed bitmap sizes can refuse the
    // size, and impl then closes the face on return.
    if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(size)) != 0) return nullptr;
    std::unique_ptr<CFontFace> f(new CFontFace());
    const FT_Size_Metrics& m = impl->face->size->metrics;
    f->ascent_ = round26_6(m.ascender);
    // FreeType's descender is negative below the baseline; here it is kept as a positive distance.
    f->descent_ = -round26_6(m.descender);
    f->lineHeight_ = round26_6(m.height);
    f->path_ = path;
    f->index_ = index;
    f->size_ = size;
    f->postScriptName_ = psName;
    if (f->postScriptName_.empty()) {
        const char* ps = FT_Get_Postscript_Name(impl->face);
        if (ps != nullptr) f->postScriptName_ = ps;
    }
    f->impl_ = std::move(impl);
    CFontFace* raw = f.get();
    fs.faces.emplace(key, std::move(f));
    return raw;
}

// Compares whole PostScript or full names, not families. The first match is final: if its file
// does not open, the result is null and later entries are not tried. A size of 0 opens at 1.
CFontFace* CFontFace::named(const std::string& name, bool ignoreCase, int size) {
    if (name.empty()) return nullptr;
    std::string want = ignoreCase ? lower(name) : name;
    for (const FontEntry& e : fontSystem().list()) {
        std::string ps = ignoreCase ? lower(e.psName) : e.psName;
        std::string full = ignoreCase ? lower(e.fullName) : e.fullName;
        if (want == ps || want == full) return open(e.file, e.index, e.psName, clampSize(size));
    }
    return nullptr;
}

// Bold wins when both styles are asked for. The installed list comes first, then the fixed folder;
// the retry asks for no style, so it happens at most once.
CFontFace* CFontFace::systemFont(bool bold, bool italic, int size) {
    std::string ps = bold ? "DejaVuSans-Bold" : italic ? "DejaVuSans-Oblique" : "DejaVuSans";
    if (CFontFace* f = named(ps, false, size)) return f;
    std::string file = std::string(kDejaVuFolder) + ps + ".ttf";
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        if (CFontFace* f = open(file, 0, ps, clampSize(size))) return f;
    // Without the styled face, the regular one.
    if (bold || italic) return systemFont(false, false, size);
    return nullptr;
}

FT_FaceRec_* CFontFace::ftFace() const { return impl_->face; }

// A character the face lacks maps to glyph 0, the font's missing-glyph shape, whose width is then
// counted. A glyph that fails to load counts 0.
int CFontFace::advance(char32_t c) const {
    FT_Face face = impl_->face;
    FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) return 0;
    return round26_6(face->glyph->advance.x);
}

bool CFontFace::hasGlyph(char32_t c) const { return FT_Get_Char_Index(impl_->face, c) != 0; }

// A null result, no face having the character, is remembered like a found one, so the search is
// not repeated for each draw.
CFontFace* CFontFace::fallbackFor(char32_t c) {
    if (hasGlyph(c)) return this;
    Impl& impl = *impl_;
    auto known = impl.byCharacter.find(c);
    if (known != impl.byCharacter.end()) return known->second;
    if (!impl.sorted) {
        impl.sorted = true;
        impl.standIns = sortedStandIns(impl.face, path_, index_, size_);
    }
    CFontFace* found = nullptr;
    for (const StandIn& s : impl.standIns) {
        if (!s.has(c) || (s.file == path_ && s.index == index_)) continue;
        CFontFace* f = open(s.file, s.index, s.psName, size_);
        // The character set is what fontconfig read; the face decides.
        if (f != nullptr && f->hasGlyph(c)) {
            found = f;
            break;
        }
    }
    // Clearing drops only remembered answers; the faces stay open in FontSystem.
    if (impl.byCharacter.size() >= kMaxRememberedCharacters) impl.byCharacter.clear();
    impl.byCharacter.emplace(c, found);
    return found;
}

// Adds up this face's own advances, without kerning or fallback faces.
int CFontFace::textWidth(const std::u16string& s) const {
    int w = 0;
    for (size_t i = 0; i < s.size(); i++) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone
            // surrogate goes on as its own code.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            i++;
        }
        w += advance(c);
    }
    return w;
}

// Returns the advance even when clipping hides the whole glyph, so the caller can place the next
// character.
int CFontFace::drawGlyph(CBitmap& bitmap, char32_t c, int x, int baseline, int color) const {
    FT_Face face = impl_->face;
    FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) return 0;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    float cr = static_cast<float>((color >> 16) & 0xFF), cg = static_cast<float>((color >> 8) & 0xFF),
          cb = static_cast<float>(color & 0xFF);
    bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY || mono) {
        for (unsigned r = 0; r < bm.rows; r++) {
            // bitmap_top counts rows from the baseline up to the glyph's top: baseline 20 and top
            // 9 start at row 11.
            long long py = static_cast<long long>(baseline) - slot->bitmap_top + r;
            // CBitmap::row checks nothing, so the clip rectangle, which must lie inside the
            // bitmap, is what bounds these accesses.
            if (py < bitmap.clipY1 || py >= bitmap.clipY2) continue;
            const unsigned char* src = bm.buffer + static_cast<long>(r) * bm.pitch;
            uint32_t* row = bitmap.row(static_cast<int>(py));
            for (unsigned k = 0; k < bm.width; k++) {
                long long px = static_cast<long long>(x) + slot->bitmap_left + k;
                if (px < bitmap.clipX1 || px >= bitmap.clipX2) continue;
                // One-bit glyphs keep the leftmost pixel in the top bit, so k = 10 is bit 5 of
                // byte 1; a set bit counts as full coverage.
                unsigned cov = mono ? ((src[k >> 3] >> (7 - (k & 7))) & 1) * 255u : src[k];
                // Skipping zero coverage also keeps outA above 0 for the division in mix.
                if (cov == 0) continue;
                // Straight-alpha "over": the glyph's coverage over the pixel.
                uint32_t d = row[px];
                float a = cov / 255.f, da = static_cast<float>(d >> 24) / 255.f;
                // Coverage 128 makes a about 0.502. Over a fully transparent pixel the glyph's
                // colour stays unmixed with alpha 128; white over opaque black gives 128 in each
                // colour and alpha 255.
                float outA = a + da * (1 - a);
                auto mix = [&](float s, int shift) {
                    float dc = static_cast<float>((d >> shift) & 0xFF);
                    return static_cast<uint32_t>(std::lround((s * a + dc * da * (1 - a)) / outA));
                };
                // color holds red in its third byte and blue in its lowest, the pixel the other
                // way round, so the two trade places here.
                row[px] = mix(cr, 0) | mix(cg, 8) << 8 | mix(cb, 16) << 16 |
                          static_cast<uint32_t>(std::lround(outA * 255)) << 24;
            }
        }
    }
    return round26_6(slot->advance.x);
}
