/*
 * Handles the GL state that textures share: filtering, binding, the texture matrix and the final
 * deletion. Binding and deletion are reported to the renderer, whose record of the bound texture
 * would otherwise go out of step with GL.
 */
#include "graphics/CTexture.h"

#include <GLES2/gl2.h>

#include "graphics/CRenderer.h"

CTexture::CTexture() : wrapS(GL_CLAMP_TO_EDGE), wrapT(GL_CLAMP_TO_EDGE) {}

CTexture::~CTexture() {
    if (trackingRenderer) renderer_forget_texture(trackingRenderer, this);
    // The subclass part is already gone here, so a call to deleteTexture() would reach the base
    // version and free nothing; the GL name is deleted directly.
    if (textureId != -1) {
        renderer_texture_deleting(textureId);
        GLuint name = static_cast<GLuint>(textureId);
        glDeleteTextures(1, &name);
        renderer_texture_deleted(textureId);
    }
}

int CTexture::uploadTexture() { return 0; }
int CTexture::deleteTexture() { return 0; }
int CTexture::generateMipMaps() { return 0; }
int CTexture::cleanMemory() { return 0; }
int CTexture::expectTilableImage() { return 0; }

bool CTexture::imageIsPOT() const { return textureWidth != 0 && width == textureWidth && height == textureHeight; }

void CTexture::setResampling(bool r) {
    if (r == resample) return;
    resample = r;
    updateFilter();
}

void CTexture::updateFilter() {
    if (textureId == -1) return;
    bindTexture();
    GLint mag = resample ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    // Only minification can use mipmaps; magnification takes plain linear or nearest.
    if (hasMipMaps) min = resample ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

// An image 100 wide in a texture 128 wide covers 100/128 = 0.78125 of it, so a change to either
// size needs a new matrix.
void CTexture::updateTextureMatrix() {
    float w = static_cast<float>(width), h = static_cast<float>(height);
    float tw = static_cast<float>(textureWidth), th = static_cast<float>(textureHeight);
    textureMatrix = coordsAreSwapped ? mat3f_texture_matrix_flipped(0, 0, w, h, h, tw, th)
                                     : mat3f_texture_matrix(0, 0, w, h, tw, th);
}

void CTexture::bindTexture() const {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
    renderer_texture_bound(textureId);
}
