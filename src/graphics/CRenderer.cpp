#include "graphics/CRenderer.h"

#include "application/CRunFrame.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>

#include "application/CRunApp.h"
#include "graphics/CShader.h"
#include "graphics/CTexture.h"
#include "host/GLContext.h"
#include "services/Log.h"

namespace {

CRenderer*& currentRenderer() {
    static CRenderer* renderer = nullptr;
    return renderer;
}

bool ready(const CRenderer* r) { return r && r->contextReady; }

void markShaders(CRenderer* r, bool projection, bool transform) {
    for (CShader* s : {r->defaultShader.get(), r->gradientShader.get()}) {
        if (!s) continue;
        if (projection) s->projectionDirty = true;
        if (transform) s->transformDirty = true;
    }
}

bool viewportEquals(const Viewport& a, const Viewport& b) {
    return vec2i_equals(a.position, b.position) && vec2i_equals(a.size, b.size);
}

void removeFrom(std::vector<CTexture*>& list, CTexture* t) {
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}

// A texture is tracked while it stands in the used set or the prune list, so
// that its destruction takes it out of both.
void updateTracking(CRenderer* r, CTexture* t) {
    bool held = std::find(r->usedTextures.begin(), r->usedTextures.end(), t) != r->usedTextures.end() ||
                std::find(r->pruneList.begin(), r->pruneList.end(), t) != r->pruneList.end();
    t->trackingRenderer = held ? r : nullptr;
}

}  // namespace

CRenderer::~CRenderer() {
    for (CTexture* t : usedTextures) t->trackingRenderer = nullptr;
    for (CTexture* t : pruneList) t->trackingRenderer = nullptr;
    if (contextReady && context && context->makeCurrent()) {
        defaultShader.reset();
        gradientShader.reset();
        if (quadBuffer) glDeleteBuffers(1, &quadBuffer);
        if (screenFramebuffer) glDeleteFramebuffers(1, &screenFramebuffer);
        if (colorRenderbuffer) glDeleteRenderbuffers(1, &colorRenderbuffer);
        if (depthStencilRenderbuffer) glDeleteRenderbuffers(1, &depthStencilRenderbuffer);
    }
    if (currentRenderer() == this) currentRenderer() = nullptr;
}

std::unique_ptr<CRenderer> renderer_construct(GLContext* context, float applicationWidth, float applicationHeight) {
    auto r = std::make_unique<CRenderer>();
    if (!context || !context->makeCurrent()) return r;
    r->context = context;
    r->contextReady = true;
    r->applicationSize = vec2f_make(applicationWidth, applicationHeight);
    r->viewportOrigin = vec2f_make(0, 0);
    renderer_reset_state_cache(r.get());
    currentRenderer() = r.get();

    int appW = static_cast<int>(applicationWidth), appH = static_cast<int>(applicationHeight);
    if (!context->hasDefaultFramebuffer()) {
        // No window: the screen is a framebuffer object of ours.
        glGenFramebuffers(1, &r->screenFramebuffer);
        glGenRenderbuffers(1, &r->colorRenderbuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, r->screenFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, r->colorRenderbuffer);
        glGenRenderbuffers(1, &r->depthStencilRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, r->depthStencilRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, appW, appH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, r->depthStencilRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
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

    static const float quad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &r->quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, r->quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);

    r->defaultShader = std::make_unique<CShader>(r.get());
    r->gradientShader = std::make_unique<CShader>(r.get());
    r->defaultShader->loadFromBundle("default", true, false);
    r->gradientShader->loadFromBundle("gradient", false, true);
    r->defaultShader->bind();

    r->originX = r->originY = 0;
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) Log("Got OpenGL Error: %i", static_cast<int>(error));
    return r;
}

CRenderer* renderer_get_current() { return currentRenderer(); }

bool renderer_resize_from_layer(CRenderer* r, GLContext* layer) {
    if (!ready(r) || !layer) return false;
    layer->setDrawableSize(static_cast<int>(r->applicationSize.x), static_cast<int>(r->applicationSize.y));
    layer->makeCurrent();
    if (!layer->hasDefaultFramebuffer()) {
        glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, layer->drawableWidth(), layer->drawableHeight());
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &r->backingWidth);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &r->backingHeight);
    } else {
        r->backingWidth = layer->drawableWidth();
        r->backingHeight = layer->drawableHeight();
    }
    r->currentState.targetSize = vec2i_make(r->backingWidth, r->backingHeight);
    r->currentState.targetSizeF = vec2f_make(static_cast<float>(r->backingWidth), static_cast<float>(r->backingHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, r->currentState.framebuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log("Failed to make complete framebuffer object %x", static_cast<unsigned>(status));
        return false;
    }
    renderer_reset_state_cache(r);
    renderer_set_viewport(r, static_cast<int>(r->viewportOrigin.x), static_cast<int>(r->viewportOrigin.y),
                          static_cast<int>(r->currentState.targetSizeF.x),
                          static_cast<int>(r->currentState.targetSizeF.y));
    return true;
}

void renderer_bind_main_framebuffer(CRenderer* r) {
    if (!ready(r)) return;
    r->context->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, r->screenFramebuffer);
    if (r->colorRenderbuffer) glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
}

void renderer_reset_viewport(CRenderer* r) {
    if (!ready(r)) return;
    Viewport v{vec2i_make(0, 0), vec2i_make(r->backingWidth, r->backingHeight)};
    if (viewportEquals(v, r->cachedViewport)) return;
    glViewport(0, 0, r->backingWidth, r->backingHeight);
    r->stats.viewportCalls++;
    r->cachedViewport = v;
}

void renderer_set_viewport(CRenderer* r, int x, int y, int w, int h) {
    if (!ready(r)) return;
    r->currentState.projection = mat3f_orthographic(x, y, w, h);
    markShaders(r, true, false);
    Viewport v{vec2i_make(x, y), vec2i_make(w, h)};
    if (viewportEquals(v, r->cachedViewport)) return;
    glViewport(x, y, w, h);
    r->stats.viewportCalls++;
    r->cachedViewport = v;
}

void renderer_reset_state_cache(CRenderer* r) {
    if (!ready(r)) return;
    r->cachedBoundTexture = -1;
    r->cachedBlendEquationRGB = r->cachedBlendEquationAlpha = -1;
    r->cachedBlendSource = r->cachedBlendDestination = -1;
    r->cachedViewport = Viewport{};
    if (r->defaultShader) r->defaultShader->resetCache();
    if (r->gradientShader) r->gradientShader->resetCache();
    // Direct GL users may have bound another array buffer; every draw needs ours.
    if (r->quadBuffer) {
        glBindBuffer(GL_ARRAY_BUFFER, r->quadBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    renderer_rebind_current_shader(r);
}

void renderer_rebind_current_shader(CRenderer* r) {
    if (!ready(r)) return;
    CShader* shader = r->currentShader;
    r->currentShader = nullptr;
    if (shader) shader->bind();
}

void renderer_push_state(CRenderer* r) {
    if (!ready(r)) return;
    r->stateStack.push(r->currentState);
}

void renderer_push_translated(CRenderer* r, float dx, float dy) {
    if (!ready(r)) return;
    renderer_push_state(r);
    r->currentState.transform = mat3f_multiply(r->currentState.transform, mat3f_translation(dx, dy));
    markShaders(r, false, true);
}

void renderer_pop_state(CRenderer* r) {
    if (!ready(r)) return;
    r->currentState = r->stateStack.pop();
    glBindFramebuffer(GL_FRAMEBUFFER, r->currentState.framebuffer);
    renderer_set_viewport(r, static_cast<int>(r->viewportOrigin.x), static_cast<int>(r->viewportOrigin.y),
                          static_cast<int>(r->currentState.targetSizeF.x),
                          static_cast<int>(r->currentState.targetSizeF.y));
    renderer_reset_state_cache(r);
}

void renderer_set_current_layer(CRenderer* r, RenderLayer* layer) {
    if (!ready(r)) return;
    r->currentLayer = layer;
    r->currentState.transform = layer ? layer->getTransformMatrix() : mat3f_identity();
    markShaders(r, false, true);
}

void renderer_set_origin(CRenderer* r, int x, int y) {
    if (!r) return;
    r->originX = x;
    r->originY = y;
}

void renderer_set_blending(CRenderer* r, bool on) {
    if (!ready(r)) return;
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
    if (static_cast<int>(mode) == r->cachedBlendEquationRGB) return;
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
    glBlendEquationSeparate(rgbMode, alphaMode);
    r->stats.blendEquationCalls++;
    r->cachedBlendEquationRGB = static_cast<int>(rgbMode);
    r->cachedBlendEquationAlpha = static_cast<int>(alphaMode);
}

void renderer_set_blend_function(CRenderer* r, uint32_t source, uint32_t destination) {
    if (!ready(r)) return;
    if (static_cast<int>(source) == r->cachedBlendSource && static_cast<int>(destination) == r->cachedBlendDestination)
        return;
    glBlendFunc(source, destination);
    r->stats.blendFunctionCalls++;
    r->cachedBlendSource = static_cast<int>(source);
    r->cachedBlendDestination = static_cast<int>(destination);
}

void renderer_set_clip_rect(CRenderer* r, int x, int y, int w, int h) {
    if (!ready(r)) return;
    // A negative origin cuts the part outside the target off the rectangle.
    int64_t left = std::max(x, 0), top = std::max(y, 0);
    int64_t width = int64_t{w} - (left - x), height = int64_t{h} - (top - y);
    width = std::clamp<int64_t>(width, 0, r->currentState.targetSize.x);
    height = std::clamp<int64_t>(height, 0, r->currentState.targetSize.y);
    if (!r->scissorEnabled) {
        glEnable(GL_SCISSOR_TEST);
        r->scissorEnabled = true;
    }
    // GL counts rows from the bottom of the current target's drawn area.
    int64_t targetHeight = static_cast<int64_t>(r->currentState.targetSizeF.y);
    glScissor(static_cast<GLint>(left), static_cast<GLint>(targetHeight - (top + height)), static_cast<GLsizei>(width),
              static_cast<GLsizei>(height));
}

void renderer_reset_clip(CRenderer* r) {
    if (!ready(r)) return;
    if (r->scissorEnabled) {
        glDisable(GL_SCISSOR_TEST);
        r->scissorEnabled = false;
    }
}

void renderer_clear_color(CRenderer* r, int32_t color) {
    if (!ready(r)) return;
    glClearColor(static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((color >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void renderer_clear_background(CRenderer* r, const CRunApp* app) {
    if (!app) return;
    // Without a loaded frame, the application's border colour.
    renderer_clear_color(r, app->frame ? app->frame->leBackground : app->gaBorderColour);
}

void renderer_present(CRenderer* r) {
    if (!ready(r)) return;
    if (r->colorRenderbuffer) glBindRenderbuffer(GL_RENDERBUFFER, r->colorRenderbuffer);
    r->context->present();
}

void renderer_flush(CRenderer* r) {
    if (!ready(r)) return;
    glFlush();
}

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
    used.swap(r->usedTextures);
    for (CTexture* t : used) {
        t->deleteTexture();
        t->usageCount = 0;
        updateTracking(r, t);
    }
}

void renderer_collect_unused_textures(CRenderer* r) {
    if (!r) return;
    std::vector<CTexture*> old;
    old.swap(r->pruneList);
    for (CTexture* t : old) updateTracking(r, t);
    for (CTexture* t : r->usedTextures) {
        if (t->usageCount == 0) r->pruneList.push_back(t);
        t->usageCount = 0;
    }
}

void renderer_prune_one_texture(CRenderer* r) {
    if (!r || r->pruneList.empty()) return;
    CTexture* t = r->pruneList.back();
    r->pruneList.pop_back();
    if (t->usageCount == 0) {
        t->deleteTexture();
        t->cleanMemory();
        removeFrom(r->usedTextures, t);
    }
    updateTracking(r, t);
}

void renderer_clear_prune_list(CRenderer* r) {
    if (!r) return;
    std::vector<CTexture*> old;
    old.swap(r->pruneList);
    for (CTexture* t : old) updateTracking(r, t);
}

void renderer_forget_texture(CRenderer* r, CTexture* t) {
    if (!r || !t) return;
    removeFrom(r->usedTextures, t);
    removeFrom(r->pruneList, t);
    t->trackingRenderer = nullptr;
}

void renderer_texture_bound(int textureId) {
    if (CRenderer* r = currentRenderer()) r->cachedBoundTexture = textureId;
}

void renderer_texture_deleted(int textureId) {
    // GL binds 0 in place of a deleted bound texture, and may give its name
    // to the next texture made.
    CRenderer* r = currentRenderer();
    if (r && r->cachedBoundTexture == textureId) r->cachedBoundTexture = -1;
}
