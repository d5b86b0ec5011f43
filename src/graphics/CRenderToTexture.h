#pragma once
// An off-screen drawing target: a framebuffer whose colour is a texture, so
// what is drawn into it can be drawn again (with the renderer's flipped
// operations: its rows are stored bottom-up). Binds nest; each bind is paired
// with one unbind, and an unbind without a bind stops the program.
// An incomplete framebuffer is logged; drawing into it then shows nothing.
#include <cstdint>

#include "graphics/CTexture.h"

class CRunApp;
class CRenderer;

class CRenderToTexture : public CTexture {
public:
    // The renderer is the application's.
    CRenderToTexture(int width, int height, CRunApp* app);
    CRenderToTexture(int width, int height, CRenderer* renderer);
    ~CRenderToTexture() override;

    // An RGBA texture with linear filtering, its storage not yet cleared;
    // answers its GL name.
    static uint32_t newEmptyTextureWithWidth(int width, int height);

    void bindFrameBuffer();
    void unbindFrameBuffer();
    // Colours are 0xRRGGBB; each clear covers the whole target.
    void fillWithColor(int32_t color);
    void fillWithColor(int32_t color, uint8_t alpha);
    void clearColorChannelWithColor(int32_t color);
    void clearAlphaChannel(float alpha);
    void clearWithAlpha(float alpha);
    void clearWithAlphaDontBind(float alpha);
    void copyAlphaFrom(CRenderToTexture* other);

    // The texture lives as long as the target; these only keep the flag.
    int uploadTexture() override;
    int deleteTexture() override;
    int expectTilableImage() override { return 0; }
    int generateMipMaps() override { return 0; }
    int cleanMemory() override { return 0; }
    // Stores the flag and updates the filter every time.
    void setResampling(bool resample) override;

    uint32_t framebuffer = 0;
    CRunApp* app = nullptr;         // not owned
    CRenderer* renderer = nullptr;  // not owned
    bool isUploaded = false;

private:
    void create(int width, int height);
    // Clears the whole target, binding it first unless told not to.
    void clearTarget(float r, float g, float b, float a, bool maskColor, bool maskAlpha, bool bind);
};
