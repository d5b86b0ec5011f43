/*
 * Queues quads into one vertex buffer and draws them in as few calls as possible, with caches that
 * skip GL calls whose value is already in force. A setter that changes drawing state first flushes
 * the queue, so quads are drawn under the state they were queued with. currentState holds the
 * target, matrices and viewport in use, and a stack saves it around nested targets and
 * translations. renderer_construct comes first, then renderer_resize_from_layer, which supplies
 * the backing size. Code that calls GL directly reports texture changes through the
 * renderer_texture functions, or calls renderer_reset_state_cache afterwards. Textures are also
 * tracked by use, so that idle ones can be freed one at a time.
 */
#include "graphics/CRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>

#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "host/GLContext.h"
#include "services/Log.h"

namespace {

// The renderer last constructed or reset for an application. The renderer_texture functions take
// no renderer and find it here; it is null once that renderer is destroyed.
CRenderer*& currentRenderer() {
    static CRenderer* renderer = nullptr;
    return renderer;
}

bool ready(const CRenderer* r) { return r && r->contextReady; }

// The largest batch: 16-bit indices address 65536 vertices.
constexpr int kMaxBatchQuads = 16384;
// Four corners of x, y, u, v. A full batch is 16384 * 16 floats, or 1 MiB of vertices.
constexpr int kFloatsPerQuad = 16;

// Tells the shaders which of their matrices no longer match currentState. Projection and transform
// are flagged apart, since a viewport change leaves the transform as it was and a new layer leaves
// the projection.
void markShaders(CRenderer* r, bool projection, bool transform) {
    for (CShader* s : {r->defaultShader.get(), r->gradientShader.get(), r->effectsShader.get(), r->bitwiseShader.get(),
                       r->textureShader.get()}) {
        if (!s) continue;
        if (projection) s->projectionDirty = true;
        if (transform) s->transformDirty = true;
    }
}

bool viewportEquals(const Viewport& a, const Viewport& b) {
    return vec2i_equals(a.position, b.position) && vec2i_equals(a.size, b.size);
}

// Removes every occurrence; a texture that is not listed changes nothing.
void removeFrom(std::vector<CTexture*>& list, CTexture* t) {
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}

// A texture is tracked while it stands in the used set or the prune list, so
// that its destruction takes it out of both.
void updateTracking(CRenderer* r, CTexture* t) {
    // Asks both lists, because leaving one of them does not end the tracking while the other still
    // holds the texture.
    bool held = std::find(r->usedTextures.begin(), r->usedTextures.end(), t) != r->usedTextures.end() ||
                std::find(r->pruneList.begin(), r->pruneList.end(), t) != r->pruneList.end();
    t->trackingRenderer = held ? r : nullptr;
}

}  // namespace

CRenderer::~CRenderer() {
    // Textures can outlive the renderer, and a pointer left in them would dangle.
    for (CTexture* t : usedTextures) t->trackingRenderer = nullptr;
    for (CTexture* t : pruneList) t->trackingRenderer = nullptr;
    // GL names can be deleted only with their context current; when that fails the deletions are
    // skipped.
    if (contextReady && context && context->makeCurrent()) {
        // Drops what is pending, so a flush during the teardown below has nothing to draw.
        batchQuads = 0;
        defaultShader.reset();
        gradientShader.reset();
        effectsShader.reset();
        textureShader.reset();
        bitwiseShader.reset();
        if (quadBuffer) glDeleteBuffers(1, &quadBuffer);
        if (quadIndexBuffer) glDeleteBuffers(1, &quadIndexBuffer);
        if (screenFramebuffer) glDeleteFramebuffers(1, &screenFramebuffer);
        if (screenTexture) glDeleteTextures(1, &screenTexture);
        if (presentBuffer) glDeleteBuffers(1, &presentBuffer);
        if (presentProgram) glDeleteProgram(presentProgram);
        if (colorRenderbuffer) glDeleteRenderbuffers(1, &colorRenderbuffer);
        if (depthStencilRenderbuffer) glDeleteRenderbuffers(1, &depthStencilRenderbuffer);
    }
    if (currentRenderer() == this) currentRenderer() = nullptr;
}

// The result is never null. Without a usable context it is a renderer whose contextReady keeps its
// initial value, and the functions that test ready() then return without touching GL.
std::unique_ptr<CRenderer> renderer_construct(GLContext* context, float applicationWidth, float applicationHeight) {
    auto r = std::make_unique<CRenderer>();
    if (!context || !context->makeCurrent()) return r;
    r->context = context;
    r->contextReady = true;
    r->applicationSize = vec2f_make(applicationWidth, applicationHeight);
    r->viewportOrigin = vec2f_make(0, 0);
    // Puts the caches to unknown before the first GL work. The quad buffers do not exist yet, so
    // their setup is skipped here and done by the second reset further down.
    renderer_reset_state_cache(r.get());
    currentRenderer() = r.get();

    int appW = static_cast<int>(applicationWidth), appH = static_cast<int>(applicationHeight);
    if (!context->hasDefaultFramebuffer()) {
        // No window: the screen is a framebuffer object of ours.
        glGenFramebuffers(1, &r->screenFramebuffer);
        glGenRenderbuffers(1, &r->colorRenderbuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, r->screenFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
        // Only attached here: the colour storage is allocated in renderer_resize_from_layer, once
        // the drawable size is known.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, r->colorRenderbuffer);
        glGenRenderbuffers(1, &r->depthStencilRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, r->depthStencilRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, appW, appH);
        // The storage is packed depth and stencil, but only the stencil part is attached.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, r->depthStencilRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
    } else {
        // A window: the game is drawn at its own size into a texture that
        // the present scales into the window.
        glGenFramebuffers(1, &r->screenFramebuffer);
        glGenTextures(1, &r->screenTexture);
        glBindTexture(GL_TEXTURE_2D, r->screenTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // At least 1 x 1, since an attachment of zero size would leave the framebuffer incomplete.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, std::max(appW, 1), std::max(appH, 1), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, r->screenFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r->screenTexture, 0);
        glGenRenderbuffers(1, &r->depthStencilRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, r->depthStencilRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, std::max(appW, 1), std::max(appH, 1));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, r->depthStencilRenderbuffer);
    }

    glEnable(GL_BLEND);
    r->blendingEnabled = true;
    // The flag says off: make GL agree whatever the context went through.
    glDisable(GL_SCISSOR_TEST);
    r->scissorEnabled = false;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &r->maxTextureSize);

    r->currentState.framebuffer = r->screenFramebuffer;
    r->currentState.viewport.position = vec2i_make(0, 0);
    r->currentState.viewport.size = vec2i_make(appW, appH);

    glGenBuffers(1, &r->quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, r->quadBuffer);
    // Room for the largest batch is reserved once, so a flush only has to overwrite the front of
    // it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(float)) * kFloatsPerQuad * kMaxBatchQuads, nullptr,
                 GL_STREAM_DRAW);
    std::vector<uint16_t> indices(static_cast<size_t>(kMaxBatchQuads) * 6);
    for (int q = 0; q < kMaxBatchQuads; q++) {
        // The last quad starts at 16383 * 4 = 65532 and ends at vertex 65535, the largest value 16
        // bits hold.
        uint16_t v = static_cast<uint16_t>(q * 4);
        // Two triangles sharing the diagonal between corners 1 and 2; quad number 1 gets 4, 5, 6
        // and 6, 5, 7. The order must match the corners in renderer_draw_quad.
        const uint16_t quad[6] = {v,
                                  static_cast<uint16_t>(v + 1),
                                  static_cast<uint16_t>(v + 2),
                                  static_cast<uint16_t>(v + 2),
                                  static_cast<uint16_t>(v + 1),
                                  static_cast<uint16_t>(v + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q) * 6);
    }
    glGenBuffers(1, &r->quadIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Space for 1024 quads to begin with; the vector grows when a batch is longer.
    r->batchVertices.reserve(static_cast<size_t>(kFloatsPerQuad) * 1024);

    r->defaultShader = std::make_unique<CShader>(r.get());
    r->gradientShader = std::make_unique<CShader>(r.get());
    r->effectsShader = std::make_unique<CShader>(r.get());
    r->textureShader = std::make_unique<CShader>(r.get());
    r->bitwiseShader = std::make_unique<CShader>(r.get());
    r->defaultShader->loadFromBundle("default", true, false);
    r->gradientShader->loadFromBundle("gradient", false, true);
    r->effectsShader->loadFromBundle("effects", "default", true, false);
    r->textureShader->loadFromBundle("texture", "default", true, false);
    r->bitwiseShader->loadFromBundle("bitwise", "default", true, false);
    // Now that the quad buffers exist, this call also binds them and sets up the vertex
    // attributes. It clears whatever the caches held while the objects above were made with direct
    // GL calls.
    renderer_reset_state_cache(r.get());
    r->defaultShader->bind();

    r->originX = r->originY = 0;
    GLenum error = glGetError();
    // An error is only logged; the renderer is still returned as ready.
    if (error != GL_NO_ERROR) Log("Got OpenGL Error: %i", static_cast<int>(error));
    return r;
}

// Prepares the same renderer for another application, keeping the context, shaders and quad
// buffers. False when there is no usable context or GL reports an error at the end.
bool renderer_reset_for_application(CRenderer* r, float applicationWidth, float applicationHeight) {
    if (!ready(r) || !r->context->makeCurrent()) return false;
    // What the last application left pending or tracked goes; its textures
    // are gone with it.
    r->batchQuads = 0;
    // Thrown away rather than flushed: the quads belong to the old application and their texture
    // may be deleted.
    r->batchVertices.clear();
    r->batchTexture = -1;
    // The listed objects are written to here, so a texture destroyed earlier must have left the
    // lists through renderer_forget_texture.
    for (CTexture* t : r->usedTextures) t->trackingRenderer = nullptr;
    for (CTexture* t : r->pruneList) t->trackingRenderer = nullptr;
    r->usedTextures.clear();
    r->pruneList.clear();
    while (r->stateStack.size() > 0) r->stateStack.pop();
    r->currentLayer = nullptr;
    r->originX = r->originY = 0;
    r->viewportOrigin = vec2f_make(0, 0);
    r->stats = RendererStats{};

    // The old size is read before it is overwritten, to tell whether the stencil storage has to
    // change.
    const int oldW = static_cast<int>(r->applicationSize.x), oldH = static_cast<int>(r->applicationSize.y);
    r->applicationSize = vec2f_make(applicationWidth, applicationHeight);
    const int appW = static_cast<int>(applicationWidth), appH = static_cast<int>(applicationHeight);
    if (r->depthStencilRenderbuffer != 0 && (appW != oldW || appH != oldH)) {
        glBindRenderbuffer(GL_RENDERBUFFER, r->depthStencilRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, appW, appH);
        glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, r->screenFramebuffer);
    r->currentState = RenderingState{};
    r->currentState.framebuffer = r->screenFramebuffer;
    r->currentState.viewport.size = vec2i_make(appW, appH);
    // The backing size is still that of the last resize; renderer_resize_from_layer replaces it
    // when it runs for the new application.
    r->currentState.targetSize = vec2i_make(r->backingWidth, r->backingHeight);
    r->currentState.targetSizeF = vec2f_make(static_cast<float>(r->backingWidth), static_cast<float>(r->backingHeight));

    glEnable(GL_BLEND);
    r->blendingEnabled = true;
    glDisable(GL_SCISSOR_TEST);
    r->scissorEnabled = false;
    currentRenderer() = r;
    renderer_reset_state_cache(r);
    // currentState was replaced as a whole, so both matrices in the shaders are out of date.
    markShaders(r, true, true);
    r->currentShader = nullptr;
    r->defaultShader->bind();
    return glGetError() == GL_NO_ERROR;
}

CRenderer* renderer_get_current() { return currentRenderer(); }

// Asks the layer for a drawable of the application's size, then takes the size really obtained as
// the backing size. False when the renderer is not ready, the layer is null or the framebuffer
// stays incomplete.
bool renderer_resize_from_layer(CRenderer* r, GLContext* layer) {
    if (!ready(r) || !layer) return false;
    layer->setDrawableSize(static_cast<int>(r->applicationSize.x), static_cast<int>(r->applicationSize.y));
    layer->makeCurrent();
    if (!layer->hasDefaultFramebuffer()) {
        glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
        // Storage of the same size is kept: a new one would be allocated
        // and cleared for nothing (its contents start undefined either way).
        if (layer->drawableWidth() != r->backingWidth || layer->drawableHeight() != r->backingHeight) {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, layer->drawableWidth(), layer->drawableHeight());
            // Reads back what GL allocated instead of assuming the request was met; targets and
            // viewports are built from these numbers.
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &r->backingWidth);
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &r->backingHeight);
        }
    } else {
        // The window's screen texture keeps the application's size.
        r->backingWidth = std::max(static_cast<int>(r->applicationSize.x), 1);
        r->backingHeight = std::max(static_cast<int>(r->applicationSize.y), 1);
    }
    r->currentState.targetSize = vec2i_make(r->backingWidth, r->backingHeight);
    r->currentState.targetSizeF = vec2f_make(static_cast<float>(r->backingWidth), static_cast<float>(r->backingHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, r->currentState.framebuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log("Failed to make complete framebuffer object %x", static_cast<unsigned>(status));
        return false;
    }
    // Forgets the cached viewport, so the call below reaches GL even if the numbers are the same
    // as before.
    renderer_reset_state_cache(r);
    renderer_set_viewport(r, static_cast<int>(r->viewportOrigin.x), static_cast<int>(r->viewportOrigin.y),
                          static_cast<int>(r->currentState.targetSizeF.x),
                          static_cast<int>(r->currentState.targetSizeF.y));
    return true;
}

// Changes GL's binding only; currentState.framebuffer keeps its value. Pending quads are flushed
// first, into the target they were queued for.
void renderer_bind_main_framebuffer(CRenderer* r) {
    if (!ready(r)) return;
    renderer_flush_batch(r);
    r->context->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, r->screenFramebuffer);
    if (r->colorRenderbuffer) glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
}

// Sets GL's viewport to the whole backing area but leaves the projection alone, unlike
// renderer_set_viewport. The comparison comes before the flush, so an unchanged viewport does not
// break the batch.
void renderer_reset_viewport(CRenderer* r) {
    if (!ready(r)) return;
    Viewport v{vec2i_make(0, 0), vec2i_make(r->backingWidth, r->backingHeight)};
    if (viewportEquals(v, r->cachedViewport)) return;
    renderer_flush_batch(r);
    glViewport(0, 0, r->backingWidth, r->backingHeight);
    r->stats.viewportCalls++;
    r->cachedViewport = v;
}

void renderer_set_viewport(CRenderer* r, int x, int y, int w, int h) {
    if (!ready(r)) return;
    // Queued quads are drawn with the projection in force, so they must go before it is replaced.
    renderer_flush_batch(r);
    // Rebuilt even when the viewport is cached: the cache speaks for glViewport only, and
    // currentState may have come off the stack with another projection.
    r->currentState.projection = mat3f_orthographic(x, y, w, h);
    markShaders(r, true, false);
    Viewport v{vec2i_make(x, y), vec2i_make(w, h)};
    if (viewportEquals(v, r->cachedViewport)) return;
    glViewport(x, y, w, h);
    r->stats.viewportCalls++;
    r->cachedViewport = v;
}

// Makes the renderer assume nothing about GL's state, for use after direct GL calls or a change of
// target. The flush comes first, while the caches still describe the queued quads.
void renderer_reset_state_cache(CRenderer* r) {
    if (!ready(r)) return;
    renderer_flush_batch(r);
    // No texture name or GL constant used here is -1, so the next setter finds a difference and
    // makes its call.
    r->cachedBoundTexture = -1;
    r->cachedBlendEquationRGB = r->cachedBlendEquationAlpha = -1;
    r->cachedBlendSource = r->cachedBlendDestination = -1;
    r->cachedBlendSourceAlpha = r->cachedBlendDestinationAlpha = -1;
    r->cachedViewport = Viewport{};
    for (CShader* s : {r->defaultShader.get(), r->gradientShader.get(), r->effectsShader.get(), r->bitwiseShader.get(),
                       r->textureShader.get()})
        if (s) s->resetCache();
    // Direct GL users may have bound other buffers; every draw needs ours.
    if (r->quadBuffer) {
        glBindBuffer(GL_ARRAY_BUFFER, r->quadBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->quadIndexBuffer);
        glEnableVertexAttribArray(0);
        // A vertex is 16 bytes: the position at byte 0, the texture coordinate at byte 8.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
    }
    renderer_rebind_current_shader(r);
}

// Clears currentShader before binding the same shader again, so that bind starts as if no shader
// were in use.
void renderer_rebind_current_shader(CRenderer* r) {
    if (!ready(r)) return;
    CShader* shader = r->currentShader;
    r->currentShader = nullptr;
    if (shader) shader->bind();
}

// Saves a copy and leaves currentState in force for the caller to alter. Each push needs one
// renderer_pop_state.
void renderer_push_state(CRenderer* r) {
    if (!ready(r)) return;
    renderer_flush_batch(r);
    r->stateStack.push(r->currentState);
}

// Saves the state, then moves what is drawn next by dx, dy on top of the current transform;
// renderer_pop_state undoes it.
void renderer_push_translated(CRenderer* r, float dx, float dy) {
    if (!ready(r)) return;
    renderer_flush_batch(r);
    renderer_push_state(r);
    r->currentState.transform = mat3f_multiply(r->currentState.transform, mat3f_translation(dx, dy));
    markShaders(r, false, true);
}

void renderer_pop_state(CRenderer* r) {
    if (!ready(r)) return;
    // The last quads of the inner state must reach the inner target, so they go before the
    // framebuffer changes.
    renderer_flush_batch(r);
    r->currentState = r->stateStack.pop();
    glBindFramebuffer(GL_FRAMEBUFFER, r->currentState.framebuffer);
    // The viewport and projection are rebuilt from viewportOrigin and the restored target's size.
    // Leaving a 320 x 200 target for a 640 x 480 one sets 640 x 480 again.
    renderer_set_viewport(r, static_cast<int>(r->viewportOrigin.x), static_cast<int>(r->viewportOrigin.y),
                          static_cast<int>(r->currentState.targetSizeF.x),
                          static_cast<int>(r->currentState.targetSizeF.y));
    renderer_reset_state_cache(r);
}

// The layer's matrix replaces the transform and is not combined with it, so an earlier translation
// no longer applies. A null layer gives the identity.
void renderer_set_current_layer(CRenderer* r, RenderLayer* layer) {
    if (!ready(r)) return;
    renderer_flush_batch(r);
    r->currentLayer = layer;
    r->currentState.transform = layer ? layer->getTransformMatrix() : mat3f_identity();
    markShaders(r, false, true);
}

// Only stores the two numbers, so it needs no flush and works without a ready context.
void renderer_set_origin(CRenderer* r, int x, int y) {
    if (!r) return;
    r->originX = x;
    r->originY = y;
}

// Flushes only on a real change, so repeating the current setting keeps the batch together.
// Turning off counts in blendEnableCalls as well.
void renderer_set_blending(CRenderer* r, bool on) {
    if (!ready(r)) return;
    if (r->blendingEnabled != on) renderer_flush_batch(r);
    if (!r->blendingEnabled && on) {
        glEnable(GL_BLEND);
        r->stats.blendEnableCalls++;
        r->blendingEnabled = true;
    } else if (r->blendingEnabled && !on) {
        glDisable(GL_BLEND);
        r->stats.blendEnableCalls++;
        r->blendingEnabled = false;
    }
}

void renderer_set_blend_equation(CRenderer* r, uint32_t mode) {
    if (!ready(r)) return;
    // Both halves have to match: after a separate call that gave alpha another equation, the RGB
    // half alone would wrongly skip this one.
    if (static_cast<int>(mode) == r->cachedBlendEquationRGB && static_cast<int>(mode) == r->cachedBlendEquationAlpha)
        return;
    renderer_flush_batch(r);
    glBlendEquation(mode);
    r->stats.blendEquationCalls++;
    r->cachedBlendEquationRGB = static_cast<int>(mode);
    // glBlendEquation sets the alpha equation too.
    r->cachedBlendEquationAlpha = static_cast<int>(mode);
}

void renderer_set_blend_equation_separate(CRenderer* r, uint32_t rgbMode, uint32_t alphaMode) {
    if (!ready(r)) return;
    if (static_cast<int>(rgbMode) == r->cachedBlendEquationRGB &&
        static_cast<int>(alphaMode) == r->cachedBlendEquationAlpha)
        return;
    // The queued quads need the old equations, so they are drawn before GL is told the new ones.
    renderer_flush_batch(r);
    glBlendEquationSeparate(rgbMode, alphaMode);
    r->stats.blendEquationCalls++;
    r->cachedBlendEquationRGB = static_cast<int>(rgbMode);
    r->cachedBlendEquationAlpha = static_cast<int>(alphaMode);
}

// Uses the same two factors for colour and alpha, and shares the cache of the separate form.
void renderer_set_blend_function(CRenderer* r, uint32_t source, uint32_t destination) {
    renderer_set_blend_function_separate(r, source, destination, source, destination);
}

void renderer_set_blend_function_separate(CRenderer* r, uint32_t sourceRGB, uint32_t destinationRGB,
                                          uint32_t sourceAlpha, uint32_t destinationAlpha) {
    if (!ready(r)) return;
    // One differing factor is enough to need the call, since GL sets the four together.
    if (static_cast<int>(sourceRGB) == r->cachedBlendSource &&
        static_cast<int>(destinationRGB) == r->cachedBlendDestination &&
        static_cast<int>(sourceAlpha) == r->cachedBlendSourceAlpha &&
        static_cast<int>(destinationAlpha) == r->cachedBlendDestinationAlpha)
        return;
    renderer_flush_batch(r);
    glBlendFuncSeparate(sourceRGB, destinationRGB, sourceAlpha, destinationAlpha);
    r->stats.blendFunctionCalls++;
    r->cachedBlendSource = static_cast<int>(sourceRGB);
    r->cachedBlendDestination = static_cast<int>(destinationRGB);
    r->cachedBlendSourceAlpha = static_cast<int>(sourceAlpha);
    r->cachedBlendDestinationAlpha = static_cast<int>(destinationAlpha);
}

// Limits drawing to a rectangle given from the top left. The rectangle is not cached, so each call
// flushes and sets it again.
void renderer_set_clip_rect(CRenderer* r, int x, int y, int w, int h) {
    if (!ready(r)) return;
    renderer_flush_batch(r);
    // A negative origin cuts the part outside the target off the rectangle.
    int64_t left = std::max(x, 0), top = std::max(y, 0);
    // With x = -10 and w = 100, left is 0 and width 100 - 10 = 90. The sums are 64-bit, so extreme
    // coordinates do not overflow.
    int64_t width = int64_t{w} - (left - x), height = int64_t{h} - (top - y);
    // A rectangle wholly left of the target has a negative width here; it becomes 0, and a clip of
    // zero width draws nothing.
    width = std::clamp<int64_t>(width, 0, r->currentState.targetSize.x);
    height = std::clamp<int64_t>(height, 0, r->currentState.targetSize.y);
    if (!r->scissorEnabled) {
        glEnable(GL_SCISSOR_TEST);
        r->scissorEnabled = true;
    }
    // GL counts rows from the bottom of the current target's drawn area.
    int64_t targetHeight = static_cast<int64_t>(r->currentState.targetSizeF.y);
    // In a target 480 high, top 20 and height 100 give a lower edge of 480 - 120 = 360.
    glScissor(static_cast<GLint>(left), static_cast<GLint>(targetHeight - (top + height)), static_cast<GLsizei>(width),
              static_cast<GLsizei>(height));
}

void renderer_reset_clip(CRenderer* r) {
    if (!ready(r)) return;
    if (r->scissorEnabled) {
        // Quads queued under the clip must still be cut by it, so they are drawn before the test
        // goes off.
        renderer_flush_batch(r);
        glDisable(GL_SCISSOR_TEST);
        r->scissorEnabled = false;
    }
}

// Red is taken from the low byte, so 0x0000FF clears to red, the reverse of the colours
// CRenderToTexture takes. Alpha becomes 1. A clip in force limits the clear to its rectangle.
void renderer_clear_color(CRenderer* r, int32_t color) {
    if (!ready(r)) return;
    renderer_flush_batch(r);
    glClearColor(static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((color >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void renderer_clear_background(CRenderer* r, int32_t color) { renderer_clear_color(r, color); }

void renderer_present(CRenderer* r) {
    if (!ready(r)) return;
    // The frame's last quads have to be on the screen target before it is composed or presented.
    renderer_flush_batch(r);
    // Only a renderer with a window has a screen texture; without one the colour renderbuffer is
    // bound for the present instead.
    if (r->screenTexture) renderer_compose_window(r);
    if (r->colorRenderbuffer) glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
    r->context->present();
}

// Hands the queued quads and GL's own pending commands to the driver, without waiting for them to
// finish.
void renderer_flush(CRenderer* r) {
    if (!ready(r)) return;
    renderer_flush_batch(r);
    glFlush();
}

void renderer_end_stencil(CRenderer* r) {
    if (!r || !r->contextReady) return;
    renderer_flush_batch(r);
    // glClear obeys the stencil write mask, so it is opened for the clear and closed again below,
    // where later drawing can no longer change the stencil.
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0);
    r->stencilActive = false;
}

// Draws the queued quads in one call and empties the queue; with nothing queued it costs no GL
// call, so setters can call it freely.
void renderer_flush_batch(CRenderer* r) {
    if (!r || r->batchQuads == 0) return;
    int quads = r->batchQuads;
    // Zeroed before any GL work, so a nested flush would find an empty queue.
    r->batchQuads = 0;
    if (!r->contextReady) {
        // Without a context nothing can be drawn, and the vertices are dropped so they do not pile
        // up.
        r->batchVertices.clear();
        return;
    }
    // A texture bound directly since the batch started (an upload, a filter
    // change) is put back for the draw.
    bool rebind = r->batchTexture != -1 && r->batchTexture != r->cachedBoundTexture;
    if (rebind) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(r->batchTexture));
    // Direct GL users may have pointed the attributes elsewhere.
    glBindBuffer(GL_ARRAY_BUFFER, r->quadBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->quadIndexBuffer);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(r->batchVertices.size() * sizeof(float)),
                    r->batchVertices.data());
    // Six indices a quad, so 10 quads draw 60. The index buffer already holds the pattern for a
    // full batch.
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    r->stats.drawCalls++;
    r->batchVertices.clear();
    // Puts the caller's texture back, so that cachedBoundTexture remains true after the draw.
    if (rebind && r->cachedBoundTexture != -1) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(r->cachedBoundTexture));
}

// Queues the unit square as transformed by m. With a = 32, e = 16, c = 100, f = 50 and b = d = 0,
// the corners are (100, 50), (132, 50), (100, 66) and (132, 66); the untransformed corners serve
// as texture coordinates.
void renderer_draw_quad(CRenderer* r, const Mat3f& m) {
    if (!ready(r)) return;
    if (r->batchQuads == kMaxBatchQuads) renderer_flush_batch(r);
    // The first quad fixes the batch's texture. Later ones need no check, because
    // renderer_texture_bound flushes before another texture takes over.
    if (r->batchQuads == 0) r->batchTexture = r->cachedBoundTexture;
    // The unit square's corners in the order of the index buffer.
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    size_t at = r->batchVertices.size();
    r->batchVertices.resize(at + kFloatsPerQuad);
    // Taken after the resize, which may move the vector's storage.
    float* v = r->batchVertices.data() + at;
    for (const auto& p : corners) {
        *v++ = m.a * p[0] + m.b * p[1] + m.c;
        *v++ = m.d * p[0] + m.e * p[1] + m.f;
        *v++ = p[0];
        *v++ = p[1];
    }
    r->batchQuads++;
    r->stats.quads++;
    // With batching off, each quad is drawn as soon as it is queued.
    if (!r->batching) renderer_flush_batch(r);
}

// Frees the texture even without a renderer; clean also calls cleanMemory. It leaves the used set
// only, so one on the prune list stays tracked.
void renderer_delete_texture(CRenderer* r, CTexture* image, bool clean) {
    if (!image) return;
    image->deleteTexture();
    if (clean) image->cleanMemory();
    if (!r) return;
    removeFrom(r->usedTextures, image);
    updateTracking(r, image);
}

void renderer_delete_all_textures(CRenderer* r) {
    if (!r) return;
    std::vector<CTexture*> used;
    // The used set is emptied first, so updateTracking below keeps only the textures that the
    // prune list still holds.
    used.swap(r->usedTextures);
    for (CTexture* t : used) {
        t->deleteTexture();
        t->usageCount = 0;
        updateTracking(r, t);
    }
}

// Starts a new round: textures not used since the last call become candidates for pruning, and the
// counts restart at 0. Candidates remain in usedTextures until renderer_prune_one_texture takes
// them.
void renderer_collect_unused_textures(CRenderer* r) {
    if (!r) return;
    std::vector<CTexture*> old;
    old.swap(r->pruneList);
    // The prune list is empty at this point, so an old candidate stays tracked only if the used
    // set has it.
    for (CTexture* t : old) updateTracking(r, t);
    for (CTexture* t : r->usedTextures) {
        if (t->usageCount == 0) r->pruneList.push_back(t);
        t->usageCount = 0;
    }
}

// Frees at most one texture a call, from the end of the list, so the cost can be spread over
// frames.
void renderer_prune_one_texture(CRenderer* r) {
    if (!r || r->pruneList.empty()) return;
    CTexture* t = r->pruneList.back();
    r->pruneList.pop_back();
    // A candidate whose count has risen since the collection is in use again: it leaves the prune
    // list but keeps its texture.
    if (t->usageCount == 0) {
        t->deleteTexture();
        t->cleanMemory();
        removeFrom(r->usedTextures, t);
    }
    updateTracking(r, t);
}

// Drops the candidates without freeing them; those in the used set stay tracked.
void renderer_clear_prune_list(CRenderer* r) {
    if (!r) return;
    std::vector<CTexture*> old;
    old.swap(r->pruneList);
    for (CTexture* t : old) updateTracking(r, t);
}

// Takes a texture out of both lists without calling its methods or GL. After this the renderer's
// lists hold no pointer to it, so it can be destroyed.
void renderer_forget_texture(CRenderer* r, CTexture* t) {
    if (!r || !t) return;
    removeFrom(r->usedTextures, t);
    removeFrom(r->pruneList, t);
    t->trackingRenderer = nullptr;
}

// To be called right after a direct glBindTexture, so the cache follows what GL has bound.
void renderer_texture_bound(int textureId) {
    CRenderer* r = currentRenderer();
    if (!r) return;
    // The pending quads are drawn with the texture they were made with, before
    // the caller changes the new one.
    if (r->batchQuads > 0) {
        // If the batch used texture 5 and the caller has just bound 7, the cache still says 5 and
        // the flush would see no need to rebind, drawing with 7. With -1 it binds 5 for the draw,
        // and 7 is bound again afterwards.
        r->cachedBoundTexture = -1;
        renderer_flush_batch(r);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
    }
    r->cachedBoundTexture = textureId;
}

// To be called before glDeleteTextures, while the queued quads can still be drawn with the
// texture. A batch using another texture is left alone.
void renderer_texture_deleting(int textureId) {
    CRenderer* r = currentRenderer();
    if (r && r->batchQuads > 0 && r->batchTexture == textureId) renderer_flush_batch(r);
}

void renderer_texture_deleted(int textureId) {
    // GL binds 0 in place of a deleted bound texture, and may give its name
    // to the next texture made.
    CRenderer* r = currentRenderer();
    // Left in place, the old name could match a new texture that was given it, and a needed bind
    // would look already done.
    if (r && r->cachedBoundTexture == textureId) r->cachedBoundTexture = -1;
    // Keeps a later flush from binding the deleted name.
    if (r && r->batchTexture == textureId) r->batchTexture = -1;
}
