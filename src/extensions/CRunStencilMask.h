#pragma once
// The stencil mask: when its turn in the display order comes, it draws one
// of its images into the stencil buffer (pixels with alpha above one half
// become 1) and sets the stencil test so that what is drawn after it lands
// only inside the image (mode 0) or only outside it (mode 1). An object in
// any other mode clears the stencil buffer and switches the test off. The
// state it sets stays until such an object or other code changes it.
//
// The definition's count of images is kept within the table; without an
// image nothing is drawn into the stencil buffer.
#include <array>
#include <cstdint>
#include <memory>

#include "extensions/CRunExtension.h"

class CShader;

class CRunStencilMask : public CRunExtension {
public:
    static constexpr int kMaxImages = 64;
    static constexpr int kDrawInside = 0;
    static constexpr int kDrawOutside = 1;

    CRunStencilMask();
    ~CRunStencilMask() override;

    int getNumberOfConditions() override { return 0; }
    bool createRunObject(CFile* file, CCreateObjectInfo* cob, int version) override;
    void displayRunObject(CRenderer* renderer) override;
    void destroyRunObject(bool fast) override;
    void action(int num, CActExtension* act) override;
    CValue* expression(int num) override;

    static const char* const kVertexSource;
    static const char* const kFragmentSource;

    int32_t stencilMode = 0;
    int numImages = 0;
    std::array<int16_t, kMaxImages> images{};
    int currentImage = 0;
    std::unique_ptr<CShader> shader;

private:
    void drawMask(CRenderer* renderer);
};
