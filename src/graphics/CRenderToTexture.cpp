/*
 * Makes a texture that can be drawn into, and clears parts of it, while keeping the renderer's
 * idea of the bound framebuffer true. Construction pads the size to powers of two, makes the
 * texture, attaches it to a framebuffer and clears it to transparent. The renderer batches quads,
 * so pending ones are flushed before the framebuffer, the colour mask or the clip changes under
 * them. Drawing goes between bindFrameBuffer and unbindFrameBuffer, which push and pop the
 * renderer's state; the clears mostly bind and restore by themselves.
 */
#include "graphics/CRenderToTexture.h"

#include <GLES2/gl2.h>

#include "application/CRunApp.h"
#include "graphics/CRenderer.h"
#include "services/Log.h"

namespace {

// The smallest power of two not below side, and at least 16: 17 gives 32, 640 gives 1024, zero or
// less gives 16. Doubling stops at 1 << 30, since one more would overflow an int.
int powerOfTwoFrom16(int side) {
    int size = 16;
    while (size < side && size < (1 << 30)) size *= 2;
    return size;
}

// One byte of the colour as 0 to 1: for 0xFF8000, shift 16 gives 1.0 and shift 8 gives 128 / 255,
// about 0.5.
float channel(int32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255.0f; }

}  // namespace

CRenderToTexture::CRenderToTexture(int w, int h, CRunApp* application)
    : app(application), renderer(application ? application->renderer : nullptr) {
    create(w, h);
}

CRenderToTexture::CRenderToTexture(int w, int h, CRenderer* r) : renderer(r) { create(w, h); }

void CRenderToTexture::create(int w, int h) {
    handle = -1;
    width = originalWidth = w;
    height = originalHeight = h;
    // The texture may be larger than the area drawn: 640 x 480 is held in 1024 x 512. width and
    // height keep the size asked for.
    textureWidth = powerOfTwoFrom16(w);
    textureHeight = powerOfTwoFrom16(h);
    wrapS = wrapT = GL_CLAMP_TO_EDGE;
    textureId = static_cast<int32_t>(newEmptyTextureWithWidth(textureWidth, textureHeight));
    // What is queued goes to the target it was queued for, before the clear.
    if (renderer) renderer_flush_batch(renderer);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(textureId), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log("Error: Could not create framebuffer!");
    else
        clearTarget(0, 0, 0, 0, false, false, false);  // transparent, as a new target starts
    // Construction may happen in the middle of a frame, so drawing is sent back to the renderer's
    // current target.
    glBindFramebuffer(GL_FRAMEBUFFER, renderer ? renderer->currentState.framebuffer : 0);
    coordsAreSwapped = true;
    updateTextureMatrix();
}

CRenderToTexture::~CRenderToTexture() {
    if (textureId != -1) {
        // Quads still queued with this texture must be drawn while it exists; the cached name is
        // dropped only after GL has deleted it.
        renderer_texture_deleting(textureId);
        GLuint name = static_cast<GLuint>(textureId);
        glDeleteTextures(1, &name);
        renderer_texture_deleted(textureId);
        textureId = -1;
    }
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
}

uint32_t CRenderToTexture::newEmptyTextureWithWidth(int w, int h) {
    // GL refuses a texture above its maximum size (the target then reports
    // an incomplete framebuffer). The storage is cleared by GL, not filled
    // from a copy of zeros as large as itself.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    bool fits = w > 0 && h > 0 && w <= maxSize && h <= maxSize;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // May flush the batch and then bind this name again, so the parameter calls below still reach
    // the new texture.
    renderer_texture_bound(static_cast<int>(name));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Non-power-of-two-safe wraps: GLES 2 needs them for NPOT, harmless for POT.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (fits) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return name;
}

void CRenderToTexture::bindFrameBuffer() {
    // Must come before the bind: the flush inside renderer_push_state would be too late and send
    // older quads into this target.
    if (renderer) renderer_flush_batch(renderer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!renderer) return;
    // Saves the outer target before its fields are overwritten; unbindFrameBuffer brings it back.
    renderer_push_state(renderer);
    renderer->currentState.framebuffer = framebuffer;
    // targetSize is the padded texture and bounds a clip's size; targetSizeF is the drawn area,
    // from whose height a clip's rows are flipped.
    renderer->currentState.targetSize = vec2i_make(textureWidth, textureHeight);
    renderer->currentState.targetSizeF = vec2f_make(static_cast<float>(width), static_cast<float>(height));
    renderer_set_viewport(renderer, 0, 0, width, height);
    renderer_reset_state_cache(renderer);
}

void CRenderToTexture::unbindFrameBuffer() {
    if (renderer) renderer_pop_state(renderer);
}

// A true mask flag protects its channels from the clear. The viewport does not limit glClear, so
// the padding is cleared too.
void CRenderToTexture::clearTarget(float r, float g, float b, float a, bool maskColor, bool maskAlpha, bool bind) {
    if (renderer) renderer_flush_batch(renderer);
    if (bind) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // A clip in force would cut the clear short.
    bool scissor = renderer && renderer->scissorEnabled;
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glColorMask(!maskColor, !maskColor, !maskColor, !maskAlpha);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The renderer's flag was left alone, so the test comes back on with the same rectangle.
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (bind) glBindFramebuffer(GL_FRAMEBUFFER, renderer ? renderer->currentState.framebuffer : 0);
}

void CRenderToTexture::fillWithColor(int32_t color) {
    clearTarget(channel(color, 16), channel(color, 8), channel(color, 0), 1, false, false, true);
}

void CRenderToTexture::fillWithColor(int32_t color, uint8_t alpha) {
    clearTarget(channel(color, 16), channel(color, 8), channel(color, 0), static_cast<float>(alpha) / 255.0f, false,
                false, true);
}

// The alpha of 1 is masked out and never written; the target's own alpha stays.
void CRenderToTexture::clearColorChannelWithColor(int32_t color) {
    clearTarget(channel(color, 16), channel(color, 8), channel(color, 0), 1, false, true, true);
}

void CRenderToTexture::clearAlphaChannel(float alpha) { clearTarget(0, 0, 0, alpha, true, false, true); }

void CRenderToTexture::clearWithAlpha(float alpha) { clearTarget(0, 0, 0, alpha, false, false, true); }

// Acts on whichever framebuffer is bound, so this target has to be bound already.
void CRenderToTexture::clearWithAlphaDontBind(float alpha) { clearTarget(0, 0, 0, alpha, false, false, false); }

void CRenderToTexture::copyAlphaFrom(CRenderToTexture* other) {
    if (!other || !renderer) return;
    // A copy: into this target whatever is bound, unblended, untransformed,
    // unclipped; everything is put back after.
    bindFrameBuffer();
    // Replaces only the pushed copy's successor; unbindFrameBuffer restores the caller's
    // transform.
    renderer->currentState.transform = mat3f_identity();
    renderer_reset_state_cache(renderer);
    bool blending = renderer->blendingEnabled, scissor = renderer->scissorEnabled;
    renderer_set_blending(renderer, false);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    renderer_render_flipped_image(renderer, other);
    // The quad has to be drawn while only alpha can be written; flushed after the mask is lifted,
    // it would overwrite the colours as well.
    renderer_flush_batch(renderer);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    renderer_set_blending(renderer, blending);
    unbindFrameBuffer();
}

int CRenderToTexture::uploadTexture() {
    isUploaded = true;
    return 0;
}

int CRenderToTexture::deleteTexture() {
    isUploaded = false;
    return 0;
}

void CRenderToTexture::setResampling(bool r) {
    resample = r;
    updateFilter();
}
