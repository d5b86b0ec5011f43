#pragma once
// Base of everything the renderer draws as a texture (bank and run-time
// images, render targets): the GL texture, its sizes, filtering and wrapping,
// the draw count the renderer's pruning reads and the texture matrix that maps
// the unit quad onto the image's pixels inside its power-of-two texture.
//
// Subclasses make, upload and free the texture; the base versions of those
// operations do nothing and answer 0. Texture calls need a current context.
#include <cstdint>

#include "services/CVector.h"

class CRenderer;

class CTexture {
public:
    CTexture();
    // Leaves the renderer's used-texture set and prune list; deletes the GL
    // texture when a subclass left one.
    virtual ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // Makes the GL texture when there is none; answers its size in bytes.
    virtual int uploadTexture();
    virtual int deleteTexture();
    virtual int generateMipMaps();
    // Frees what can be rebuilt (pixel copies, masks).
    virtual int cleanMemory();
    // Prepares the texture to be repeated (GL_REPEAT wraps).
    virtual int expectTilableImage();

    // Width and height equal the texture's; never for a texture not yet sized.
    bool imageIsPOT() const;
    // When the flag changes: stores it and sends updateFilter.
    virtual void setResampling(bool resample);
    // Binds the texture and sets its filters from resample and hasMipMaps;
    // nothing without a texture.
    void updateFilter();
    // textureMatrix for the image inside its texture, flipped vertically when
    // coordsAreSwapped.
    void updateTextureMatrix();
    // glBindTexture(GL_TEXTURE_2D) that keeps the current renderer's cache of
    // the bound texture true. Subclasses bind through it.
    void bindTexture() const;

    int32_t handle = -1;     // image-bank handle; -1 for run-time images and targets
    int32_t textureId = -1;  // GL name; -1 when there is no texture
    int32_t width = 0;
    int32_t height = 0;
    int32_t originalWidth = 0;  // pattern period and sprite draw size
    int32_t originalHeight = 0;
    int32_t textureWidth = 0;  // power of two; 0 until computed
    int32_t textureHeight = 0;
    int32_t usageCount = 0;  // draws since the renderer's last collection
    bool resample = false;   // linear filtering instead of nearest
    bool hasMipMaps = false;
    uint32_t wrapS;  // GL_CLAMP_TO_EDGE unless tiled
    uint32_t wrapT;
    Mat3f textureMatrix;
    bool coordsAreSwapped = false;  // rows stored bottom-up

    // The renderer whose used-texture set holds this texture (set and
    // cleared by the renderer only).
    CRenderer* trackingRenderer = nullptr;
};
