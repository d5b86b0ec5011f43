#include "extensions/CRunStencilMask.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <utility>

#include "application/CRunApp.h"
#include "extensions/CActExtension.h"
#include "extensions/CExtension.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/CShader.h"
#include "runtime/CRun.h"
#include "services/CFile.h"

// The texture coordinate comes from the corner's place in the unit square,
// as in every program of the renderer (its corners are placed on the CPU).
const char* const CRunStencilMask::kVertexSource =
    "attribute vec2 position;\tattribute vec2 unitPosition;\tuniform sampler2D texture;\t"
    "uniform mat3 projectionMatrix;\tuniform mat3 transformMatrix;\tuniform mat3 objectMatrix;\t"
    "uniform mat3 textureMatrix;\tvarying vec2 texCoordinate;\t"
    "void main() {\tvec3 p = vec3(position, 1.0);\t"
    "texCoordinate = (textureMatrix * vec3(unitPosition, 1.0)).xy;\t"
    "gl_Position = vec4(projectionMatrix * transformMatrix * objectMatrix * p, 1.0);\t}";

// Only the opaque half of the image reaches the stencil buffer.
const char* const CRunStencilMask::kFragmentSource =
    "varying lowp vec2 texCoordinate;\tuniform sampler2D texture;\tuniform lowp int inkEffect;\t"
    "uniform lowp vec4 blendColor;\t"
    "void main() {\tlowp vec4 color = texture2D(texture, texCoordinate) * blendColor;\t"
    "if(color.a > 0.5)\tgl_FragColor = color;\telse\tdiscard;\t}";

CRunStencilMask::CRunStencilMask() = default;
CRunStencilMask::~CRunStencilMask() = default;

bool CRunStencilMask::createRunObject(CFile* file, CCreateObjectInfo*, int) {
    if (file != nullptr && ho != nullptr) {
        ho->setWidth(file->readAShort());
        ho->setHeight(file->readAShort());
        stencilMode = file->readAInt();
        int32_t count = file->readAInt();
        // The table holds 64 handles; the reader answers 0 past its end.
        numImages = std::clamp<int32_t>(count, 0, kMaxImages);
        for (int i = 0; i < numImages; i++) images[static_cast<size_t>(i)] = file->readAShort();
        if (numImages > 0) ho->loadImageList(images.data(), numImages);
    }
    currentImage = 0;
    if (stencilMode != 2) {
        CRenderer* r = rh != nullptr && rh->rhApp != nullptr ? rh->rhApp->renderer : nullptr;
        if (r != nullptr && r->contextReady) {
            shader = std::make_unique<CShader>(r);
            shader->loadFromSource("StencilShader", kVertexSource, kFragmentSource, true, false);
        }
    }
    return true;
}

void CRunStencilMask::destroyRunObject(bool) { shader.reset(); }

void CRunStencilMask::action(int, CActExtension* act) {
    if (act == nullptr || rh == nullptr) return;
    int v = act->getParamExpression(rh, 0);
    // Without images there is nothing to choose: the first entry stays.
    currentImage = std::min(std::max(v, 0), std::max(numImages - 1, 0));
}

CValue* CRunStencilMask::expression(int num) {
    if (rh == nullptr) return nullptr;
    switch (num) {
        case 0:
            return rh->getTempValue(currentImage);
        case 1:
            return rh->getTempValue(numImages);
        default:
            return rh->getTempValue(0);
    }
}

void CRunStencilMask::displayRunObject(CRenderer* renderer) {
    if (renderer == nullptr || !renderer->contextReady) return;
    // Quads waiting in the batch belong to the state before this object.
    renderer_flush_batch(renderer);
    if (static_cast<uint32_t>(stencilMode) > 1) {
        renderer_end_stencil(renderer);
        return;
    }
    renderer->stencilActive = true;
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    drawMask(renderer);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glStencilFunc(stencilMode == kDrawInside ? GL_EQUAL : GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void CRunStencilMask::drawMask(CRenderer* renderer) {
    if (numImages <= 0 || ho == nullptr || !shader || shader->program == 0) return;
    CImage* image = ho->getImage(images[static_cast<size_t>(std::clamp(currentImage, 0, numImages - 1))]);
    if (image == nullptr) return;
    // The stencil program is the renderer's default, and its current one,
    // while the mask is drawn; the program of plain images steps aside so
    // that the default is the one used. Both come back after.
    std::unique_ptr<CShader> plain = std::move(renderer->textureShader);
    std::swap(renderer->defaultShader, shader);
    renderer->currentShader = renderer->defaultShader.get();
    renderer_rebind_current_shader(renderer);
    renderer->defaultShader->resetCache();
    renderer_render_image(renderer, image, ho->getX(), ho->getY(), ho->getWidth(), ho->getHeight(), 0, 0);
    renderer_flush_batch(renderer);
    std::swap(renderer->defaultShader, shader);
    renderer->textureShader = std::move(plain);
    renderer->currentShader = renderer->defaultShader.get();
    renderer_reset_state_cache(renderer);
}
