#pragma once
// The OpenGL ES 2.0 renderer of a run view: its context and screen
// framebuffer, the current drawing-target state with a stack of saved states,
// the shared unit-quad buffer, the "default" and "gradient" programs, caches
// of the GL state it sets (a call whose value is already set is skipped), and
// the bookkeeping that frees the textures of images no longer drawn.
//
// Coordinates are ints in pixels of the current target, origin top-left, y
// downward. The transform is all zeros until renderer_set_current_layer is
// called (with nullptr for none), and the projection until the first
// renderer_resize_from_layer: nothing is visible before both.
//
// Code that makes GL calls of its own calls renderer_flush_batch before and
// renderer_reset_state_cache after. A renderer whose context could not be made
// current ignores every call.
//
// Quads are batched: consecutive draws that share program, texture, uniforms,
// blending, clip and target go to GL as one draw call. Every change of GL state
// first draws what is pending, so the picture is the one a call per quad gives.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Array.h"
#include "services/CRect.h"
#include "services/CVector.h"

class GLContext;
class CShader;
class CTexture;

// What the renderer reads of a frame layer; the frame runtime gives one per
// CLayer through the sprite manager's SpriteLayers.
class RenderLayer {
public:
    virtual ~RenderLayer() = default;
    virtual Mat3f getTransformMatrix() = 0;
    // The part of the layer shown in the window (tiled patterns are cut to it).
    virtual CRect getVisibleRect() const = 0;
};

struct Viewport {
    Vec2i position;
    Vec2i size;
};

struct RenderingState {
    Viewport viewport;
    Vec2i targetSize;  // storage size: backing size, or a target's power-of-two size
    uint32_t framebuffer = 0;
    Vec2f targetSizeF;  // logical size: backing size, or a target's image size
    Mat3f transform;
    Mat3f projection;
};

// How many GL calls of each kind went out (tests prove the caches with it).
struct RendererStats {
    uint64_t drawCalls = 0;
    uint64_t quads = 0;
    uint64_t viewportCalls = 0;
    uint64_t blendEnableCalls = 0;
    uint64_t blendEquationCalls = 0;
    uint64_t blendFunctionCalls = 0;
    uint64_t textureBinds = 0;
    uint64_t useProgramCalls = 0;
    uint64_t inkEffectSends = 0;
    uint64_t blendColorSends = 0;
    uint64_t textureMatrixSends = 0;
};

class CRenderer {
public:
    CRenderer() = default;
    // Frees its GL objects and lets go of the textures it tracks.
    ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    GLContext* context = nullptr;  // not owned
    bool contextReady = false;
    int backingWidth = 0;
    int backingHeight = 0;
    RenderingState currentState;
    Array<RenderingState> stateStack;
    uint32_t quadBuffer = 0;       // vertices of the pending batch
    uint32_t quadIndexBuffer = 0;  // two triangles a quad, for the largest batch
    int maxTextureSize = 0;
    int originX = 0;
    int originY = 0;
    Vec2f viewportOrigin;
    std::vector<CTexture*> usedTextures;  // bank images whose textures drawing made
    uint32_t screenFramebuffer = 0;
    uint32_t colorRenderbuffer = 0;
    uint32_t depthStencilRenderbuffer = 0;
    // A stencil mask clips what is drawn (renderer_end_stencil ends it).
    bool stencilActive = false;
    Vec2f applicationSize;
    // With a window: the screen is this texture, at the application's size,
    // drawn into the window at present.
    uint32_t screenTexture = 0;
    // Where the screen is shown in the window's drawable (pixels, y
    // downward); unset fills the drawable.
    bool presentRectSet = false;
    double presentX = 0, presentY = 0, presentWidth = 0, presentHeight = 0;
    // Linear filtering when the screen is shown scaled; nearest otherwise.
    bool presentLinear = false;
    uint32_t presentProgram = 0;
    uint32_t presentBuffer = 0;
    std::vector<CTexture*> pruneList;  // chosen at the last collection; not owned
    int cachedBoundTexture = -1;
    int cachedBlendEquationRGB = -1;
    int cachedBlendEquationAlpha = -1;
    int cachedBlendSource = -1;
    int cachedBlendDestination = -1;
    int cachedBlendSourceAlpha = -1;
    int cachedBlendDestinationAlpha = -1;
    bool blendingEnabled = false;
    bool scissorEnabled = false;
    RenderLayer* currentLayer = nullptr;  // not owned
    Viewport cachedViewport;
    std::unique_ptr<CShader> defaultShader;
    std::unique_ptr<CShader> gradientShader;
    // The ink effects that change the colour (invert, mono) and those that
    // read the destination (XOR, AND, OR).
    std::unique_ptr<CShader> effectsShader;
    // Opaque untinted draws: the texel alone.
    std::unique_ptr<CShader> textureShader;
    std::unique_ptr<CShader> bitwiseShader;
    CShader* currentShader = nullptr;
    RendererStats stats;
    // Pending quads: position x, y then unit-square u, v per vertex.
    std::vector<float> batchVertices;
    int batchQuads = 0;
    int batchTexture = -1;  // the texture bound when the batch started
    // Off: every quad is its own draw call (tests compare both ways).
    bool batching = true;
};

// Context, framebuffer and state.
// Builds the renderer for the context's drawable with the application's size.
std::unique_ptr<CRenderer> renderer_construct(GLContext* context, float applicationWidth, float applicationHeight);
// Makes a renderer built for one application ready for the next one of the
// given size: nothing pending or tracked, the state of a new renderer, the
// screen's depth and stencil storage at the new size (the colour storage is
// sized by renderer_resize_from_layer). Spares the shader builds when many
// applications are played in turn on one context; false when not ready.
bool renderer_reset_for_application(CRenderer* renderer, float applicationWidth, float applicationHeight);
CRenderer* renderer_get_current();
// (Re)allocates the screen colour storage at the drawable's size; false (and
// the log line) when the framebuffer is incomplete.
bool renderer_resize_from_layer(CRenderer* renderer, GLContext* layer);
void renderer_bind_main_framebuffer(CRenderer* renderer);
void renderer_reset_viewport(CRenderer* renderer);
void renderer_set_viewport(CRenderer* renderer, int x, int y, int w, int h);
void renderer_reset_state_cache(CRenderer* renderer);
void renderer_push_state(CRenderer* renderer);
void renderer_push_translated(CRenderer* renderer, float dx, float dy);
// Popping an empty stack stops the program.
void renderer_pop_state(CRenderer* renderer);
void renderer_set_current_layer(CRenderer* renderer, RenderLayer* layer);
void renderer_set_origin(CRenderer* renderer, int x, int y);
void renderer_set_blending(CRenderer* renderer, bool on);
void renderer_set_blend_equation(CRenderer* renderer, uint32_t mode);
void renderer_set_blend_equation_separate(CRenderer* renderer, uint32_t rgbMode, uint32_t alphaMode);
// Same factors for colour and alpha.
void renderer_set_blend_function(CRenderer* renderer, uint32_t source, uint32_t destination);
void renderer_set_blend_function_separate(CRenderer* renderer, uint32_t sourceRGB, uint32_t destinationRGB,
                                          uint32_t sourceAlpha, uint32_t destinationAlpha);
// The scissor box: (x, y, w, h) with y downward, cut to the current target.
void renderer_set_clip_rect(CRenderer* renderer, int x, int y, int w, int h);
void renderer_reset_clip(CRenderer* renderer);
// Clears to a background colour (data-file layout, red in bits 0-7), opaque.
void renderer_clear_background(CRenderer* renderer, int32_t color);
// Clears the colour buffer to a data-file colour (red in bits 0-7), opaque.
void renderer_clear_color(CRenderer* renderer, int32_t color);
// Shows the frame: with a window, the screen texture is first drawn into
// the window (black around it) at the present rectangle.
void renderer_present(CRenderer* renderer);
void renderer_set_present_rect(CRenderer* renderer, double x, double y, double w, double h);
void renderer_set_present_filter(CRenderer* renderer, bool linear);
// Draws the screen texture into the window's framebuffer: the window's
// drawing without its swap (tests read the window's framebuffer after it).
// The renderer's own framebuffer is bound again afterwards.
void renderer_compose_window(CRenderer* renderer);
// Draws the pending quads now.
void renderer_flush_batch(CRenderer* renderer);
// Ends the clipping of a stencil mask: the pending quads are drawn under it,
// then the stencil buffer is cleared and its test switched off.
void renderer_end_stencil(CRenderer* renderer);
// Adds one quad, the unit square through the object matrix, with the current
// state; draws it at once when batching is off.
void renderer_draw_quad(CRenderer* renderer, const Mat3f& objectMatrix);
void renderer_flush(CRenderer* renderer);
void renderer_rebind_current_shader(CRenderer* renderer);

// Texture bookkeeping.
void renderer_delete_texture(CRenderer* renderer, CTexture* image, bool clean);
void renderer_delete_all_textures(CRenderer* renderer);
void renderer_collect_unused_textures(CRenderer* renderer);
void renderer_prune_one_texture(CRenderer* renderer);
void renderer_clear_prune_list(CRenderer* renderer);
// A texture being destroyed leaves the used set and the prune list.
void renderer_forget_texture(CRenderer* renderer, CTexture* texture);
// Keep the current renderer's bound-texture cache true after a direct bind
// or delete of a texture.
void renderer_texture_bound(int textureId);
void renderer_texture_deleted(int textureId);
// Before a texture is deleted: pending quads that use it are drawn.
void renderer_texture_deleting(int textureId);

// Drawing (ink word and parameter as stored with the objects).
void renderer_render_image(CRenderer* renderer, CTexture* image, int x, int y, int w, int h, int32_t inkEffect,
                           int32_t inkEffectParam);
void renderer_render_image_transformed(CRenderer* renderer, CTexture* image, int hotSpotX, int hotSpotY, int x, int y,
                                       int w, int h, float angle, float scaleX, float scaleY, int32_t inkEffect,
                                       int32_t inkEffectParam);
void renderer_render_pattern(CRenderer* renderer, CTexture* image, int x, int y, int w, int h, int32_t inkEffect,
                             int32_t inkEffectParam);
// flipFlags: bits 0-7 mirror horizontally, bits 8-15 vertically. A tile that
// scales to less than one pixel draws nothing.
void renderer_render_pattern_tiled(CRenderer* renderer, CTexture* image, int x, int y, int w, int h, int32_t inkEffect,
                                   int32_t inkEffectParam, float scaleX, float scaleY, int flipFlags);
// Writes the drawn alpha into the four colours.
void renderer_render_gradient(CRenderer* renderer, GradientColors& colors, int x, int y, int w, int h,
                              int32_t inkEffect, int32_t inkEffectParam);
void renderer_render_flipped_region(CRenderer* renderer, CTexture* image, int x, int y, int w, int h, int sourceX,
                                    int sourceY, int sourceW, int sourceH, int32_t inkEffect, int32_t inkEffectParam);
void renderer_render_flipped_image(CRenderer* renderer, CTexture* image);

// Pure parts of the drawing, exposed for tests.
struct DecodedInk {
    int effect = 0;
    ColorRGBA color;  // blend colour: tint and alpha
};
DecodedInk renderer_decode_ink(int32_t inkEffect, int32_t inkEffectParam);
// The alpha a gradient draws with.
float renderer_gradient_alpha(int32_t inkEffect, int32_t inkEffectParam);

// Where the tiles of a tiled pattern go: columns from x0 stepping tileWidth
// while below right, rows likewise; the last column is partialWidth wide when
// that is above 0 (same for rows). Empty when nothing is drawn.
struct TileLayout {
    int tileWidth = 0;
    int tileHeight = 0;
    int x0 = 0;
    int y0 = 0;
    int right = 0;
    int bottom = 0;
    int partialWidth = 0;
    int partialHeight = 0;
    bool empty = true;
};
TileLayout renderer_tile_layout(int x, int y, int w, int h, int imageWidth, int imageHeight, float scaleX, float scaleY,
                                const CRect& visible);

struct TileQuad {
    int x, y, w, h;
    bool partialColumn, partialRow;
};
// Calls f(TileQuad) for each tile of the layout, rows top to bottom.
template <typename F>
void renderer_for_each_tile(const TileLayout& layout, F&& f) {
    if (layout.empty) return;
    // 64-bit steps: the last step may pass INT_MAX.
    for (int64_t y = layout.y0; y < layout.bottom; y += layout.tileHeight) {
        bool partialRow = layout.partialHeight > 0 && y == int64_t{layout.bottom} - layout.partialHeight;
        int h = partialRow ? layout.partialHeight : layout.tileHeight;
        for (int64_t x = layout.x0; x < layout.right; x += layout.tileWidth) {
            bool partialColumn = layout.partialWidth > 0 && x == int64_t{layout.right} - layout.partialWidth;
            f(TileQuad{static_cast<int>(x), static_cast<int>(y), partialColumn ? layout.partialWidth : layout.tileWidth,
                       h, partialColumn, partialRow});
        }
    }
}
