#pragma once
// A sprite manager over a bank of images made in the test, and sprites named
// by a letter: the collision tests describe their scenes as tables.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "application/CImageBank.h"
#include "graphics/CImage.h"
#include "graphics/CSpriteGen.h"

// A format-0 image whose pixels are opaque where opaque(x, y) says, added to
// the bank with its hot spot; answers the handle.
inline int16_t addTestImage(CImageBank& bank, int w, int h, int hx, int hy,
                            const std::function<bool(int, int)>& opaque) {
    auto img = CImage::initWithWidth(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* p =
                img->data.get() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            if (opaque(x, y)) p[0] = p[3] = 255;
        }
    return bank.addImage(img.get(), static_cast<int16_t>(hx), static_cast<int16_t>(hy), 0, 0, 1);
}

struct SpriteSpec {
    char name;
    int16_t image;
    int x, y;
    int layer;
    int flags;
    float angle = 0;
    float scale = 1;
};

struct SpriteScene {
    CImageBank bank{nullptr};
    CSpriteGen gen{&bank, nullptr};
    std::map<char, CSprite*> sprites;
    int nextZ = 1;

    // Added in order, made current at once; the z-order follows the calls.
    void add(const std::vector<SpriteSpec>& specs) {
        for (const auto& s : specs) {
            CSprite* spr =
                gen.addSprite(s.x, s.y, s.image, static_cast<int16_t>(s.layer), nextZ++, 0, s.flags, nullptr);
            gen.modifSpriteEx(spr, s.x, s.y, s.image, s.scale, s.scale, false, s.angle, false);
            sprites[s.name] = spr;
        }
        gen.spriteUpdate();
    }
    CSprite* operator[](char name) { return sprites.at(name); }
    std::string nameOf(const CSprite* s) const {
        if (s == nullptr) return "-";
        for (const auto& [n, p] : sprites)
            if (p == s) return std::string(1, n);
        return "?";
    }
};
