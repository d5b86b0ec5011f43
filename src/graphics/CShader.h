#pragma once
// One GLES 2 program bound to a renderer, with its uniform locations and
// caches of the uniform values it last sent. Every program takes attribute
// "position" at location 0 (a quad corner, already placed by the object
// matrix, which the renderer leaves at identity), "unitPosition" at location 1
// (the corner in the unit square, for texture coordinates) and the matrices
// "projectionMatrix", "transformMatrix", "objectMatrix"; "inkEffect" and
// "blendColor"; with a texture "texture" and "textureMatrix"; with a colour
// matrix "colorMatrix".
//
// A program that fails to compile or link logs why and draws nothing; the
// renderer and the player go on.
#include <cstdint>
#include <string>

#include "services/CVector.h"

class CRenderer;
class CTexture;

class CShader {
public:
    explicit CShader(CRenderer* renderer);
    ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    // Reads name.vsh and name.fsh from the bundle's folder.
    bool loadFromBundle(const std::string& name, bool usesTexture, bool usesColorMatrix);
    // Reads vertexName.vsh and name.fsh.
    bool loadFromBundle(const std::string& name, const std::string& vertexName, bool usesTexture, bool usesColorMatrix);
    // A null source fails its compilation.
    bool loadFromSource(const std::string& name, const char* vertexSource, const char* fragmentSource, bool usesTexture,
                        bool usesColorMatrix);
    bool compileShader(uint32_t* shader, const char* source, uint32_t type);
    bool linkProgram(uint32_t program);
    void bind();
    void resetCache();
    void setInkEffect(int effect);
    void setBlendColor(float r, float g, float b, float a);
    void setTexture(CTexture* texture);
    void setTextureWithMatrix(CTexture* texture, const Mat3f& matrix);
    void setTextureMatrix(const Mat3f& matrix);
    void setObjectMatrix(const Mat3f& matrix);
    // Each of these sends a value now: pending quads are drawn first.
    // Four colours of four floats: top-left, top-right, bottom-left, bottom-right.
    void setColorMatrix(const float* matrix);

    // Where loadFromBundle reads: the program's folder + "/assets" unless set.
    static void setBundlePath(const std::string& path);
    static std::string bundlePath();

    enum Uniform {
        UNIFORM_TEXTURE,
        UNIFORM_PROJECTION,
        UNIFORM_TRANSFORM,
        UNIFORM_OBJECT,
        UNIFORM_TEXTURE_MATRIX,
        UNIFORM_INK_EFFECT,
        UNIFORM_BLEND_COLOR,
        UNIFORM_COLOR_MATRIX,
        UNIFORM_COUNT
    };

    uint32_t program = 0;
    uint32_t fragmentShader = 0;
    uint32_t vertexShader = 0;
    int uniforms[UNIFORM_COUNT] = {};
    bool usesTexture = false;
    bool usesColorMatrix = false;
    CRenderer* renderer;  // not owned
    Mat3f cachedTextureMatrix;
    bool projectionDirty = true;
    bool transformDirty = true;
    int cachedInkEffect = -1;
    float cachedBlendColor[4] = {-1, -1, -1, -1};
    std::string name;
};
