#pragma once
// The platform font that CFont and CFontInfo make on request: one FreeType
// face at one pixel size (a point is a pixel). Faces are found by name
// through fontconfig; the system font is DejaVu Sans, taken from fontconfig
// or, without it, from the DejaVu files of the system.
//
// A character a face lacks is drawn with the face fontconfig proposes for it
// (fallbackFor), as the platform's text drawing does.
//
// Faces are shared and cached for the life of the process; the pointers that
// createFont answers stay valid. Lookups that find nothing answer null.
#include <cstdint>
#include <memory>
#include <string>

class CBitmap;
struct FT_FaceRec_;

class CFontFace {
public:
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    // The face whose PostScript or full name equals the name (exactly, or
    // ignoring case); null when no installed font has that name.
    static CFontFace* named(const std::string& name, bool ignoreCase, int size);
    // The system font, bold taking precedence over italic.
    static CFontFace* systemFont(bool bold, bool italic, int size);

    const std::string& path() const { return path_; }
    const std::string& postScriptName() const { return postScriptName_; }
    int size() const { return size_; }
    // Line metrics in pixels; descent is positive (below the baseline).
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineHeight() const { return lineHeight_; }
    // Horizontal advance of a character in pixels (0 when the face has no
    // glyph and no replacement for it).
    int advance(char32_t c) const;
    bool hasGlyph(char32_t c) const;
    // The face that draws c: this one when it has a glyph for it, else the
    // first of fontconfig's faces for this one (sorted for its family, weight,
    // slant and width) that has one, at this size; null when no face has one.
    // Answers are kept per character.
    CFontFace* fallbackFor(char32_t c);
    int textWidth(const std::u16string& s) const;
    // Draws a character with its origin on the baseline at (x, baseline) of
    // the bitmap (y downward), in colour 0xRRGGBB, its coverage composited
    // over the pixels (the fourth byte is the alpha); cut to the bitmap's
    // clip. Answers the advance.
    int drawGlyph(CBitmap& bitmap, char32_t c, int x, int baseline, int color) const;
    // The FreeType face at this size, for shaping and drawing by glyph.
    FT_FaceRec_* ftFace() const;

private:
    struct Impl;
    CFontFace() = default;
    static CFontFace* open(const std::string& path, int index, const std::string& psName, int size);

    std::unique_ptr<Impl> impl_;
    std::string path_;
    int index_ = 0;
    std::string postScriptName_;
    int size_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int lineHeight_ = 0;
};
