/*
 * Builds a GLES 2 program from a vertex and a fragment source and sends its uniforms while
 * drawing. A load must succeed first; then bind makes the program current and sends the matrices
 * marked dirty, and the setters follow, since glUniform calls act on the program in use. Quads
 * wait in the renderer's batch, so a value about to change flushes it first, or quads already
 * queued would be drawn with the new one. Blend colour, ink effect, texture and texture matrix are
 * compared with cached values to avoid needless flushes and sends.
 */
#include "graphics/CShader.h"

#include <GLES2/gl2.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "graphics/CRenderer.h"
#include "graphics/CTexture.h"
#include "services/Log.h"
#include "services/ProgramFolder.h"

namespace {

// Kept inside a function so that it is constructed on first use, whatever order static objects
// start in. While it is empty, bundlePath falls back to the program's folder.
std::string& bundlePathOverride() {
    static std::string path;
    return path;
}

// A missing file gives no text (the compilation then fails).
bool readText(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

}  // namespace

CShader::CShader(CRenderer* r) : renderer(r) {}

// GL names are deleted here, so the context must be current and the renderer still alive. Clearing
// currentShader keeps the renderer from holding a pointer to a destroyed shader.
CShader::~CShader() {
    if (vertexShader) glDeleteShader(vertexShader);
    if (fragmentShader) glDeleteShader(fragmentShader);
    if (program) glDeleteProgram(program);
    if (renderer && renderer->currentShader == this) renderer->currentShader = nullptr;
}

void CShader::setBundlePath(const std::string& path) { bundlePathOverride() = path; }

std::string CShader::bundlePath() {
    if (!bundlePathOverride().empty()) return bundlePathOverride();
    return programFolder() + "/assets";
}

bool CShader::loadFromBundle(const std::string& shaderName, bool texture, bool colorMatrix) {
    return loadFromBundle(shaderName, shaderName, texture, colorMatrix);
}

bool CShader::loadFromBundle(const std::string& shaderName, const std::string& vertexName, bool texture,
                             bool colorMatrix) {
    std::string folder = bundlePath() + "/";
    std::string vertex, fragment;
    bool hasVertex = readText(folder + vertexName + ".vsh", &vertex);
    bool hasFragment = readText(folder + shaderName + ".fsh", &fragment);
    // A null source stands for an unreadable file; compileShader refuses it and the load answers
    // false.
    return loadFromSource(shaderName, hasVertex ? vertex.c_str() : nullptr, hasFragment ? fragment.c_str() : nullptr,
                          texture, colorMatrix);
}

bool CShader::loadFromSource(const std::string& shaderName, const char* vertexSource, const char* fragmentSource,
                             bool texture, bool colorMatrix) {
    if (renderer) renderer_flush_batch(renderer);
    name = shaderName;
    program = glCreateProgram();
    usesTexture = texture;
    usesColorMatrix = colorMatrix;
    // After a compile failure the program, and a vertex shader that did compile, stay in their
    // fields until the destructor deletes them.
    if (!compileShader(&vertexShader, vertexSource, GL_VERTEX_SHADER)) {
        Log("Failed to compile vertex shader");
        return false;
    }
    if (!compileShader(&fragmentShader, fragmentSource, GL_FRAGMENT_SHADER)) {
        Log("Failed to compile fragment shader");
        return false;
    }
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // These locations take effect at the next link, so they must be set before linkProgram.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "unitPosition");
    if (!linkProgram(program)) {
        Log("Failed to link program: %d", static_cast<int>(program));
        // Zeroing each name after its deletion keeps the destructor from deleting it again, when
        // GL may have given the number to another object.
        if (vertexShader) {
            glDeleteShader(vertexShader);
            vertexShader = 0;
        }
        if (fragmentShader) {
            glDeleteShader(fragmentShader);
            fragmentShader = 0;
        }
        if (program) {
            glDeleteProgram(program);
            program = 0;
        }
        return false;
    }
    glUseProgram(program);
    if (renderer) renderer->stats.useProgramCalls++;
    uniforms[UNIFORM_PROJECTION] = glGetUniformLocation(program, "projectionMatrix");
    uniforms[UNIFORM_INK_EFFECT] = glGetUniformLocation(program, "inkEffect");
    uniforms[UNIFORM_BLEND_COLOR] = glGetUniformLocation(program, "blendColor");
    uniforms[UNIFORM_TRANSFORM] = glGetUniformLocation(program, "transformMatrix");
    uniforms[UNIFORM_OBJECT] = glGetUniformLocation(program, "objectMatrix");
    if (usesTexture) {
        uniforms[UNIFORM_TEXTURE] = glGetUniformLocation(program, "texture");
        uniforms[UNIFORM_TEXTURE_MATRIX] = glGetUniformLocation(program, "textureMatrix");
        glUniform1i(uniforms[UNIFORM_TEXTURE], 0);
        glActiveTexture(GL_TEXTURE0);
    }
    if (usesColorMatrix) uniforms[UNIFORM_COLOR_MATRIX] = glGetUniformLocation(program, "colorMatrix");
    // Quads come placed: the object matrix stays the identity.
    const Mat3f identity = mat3f_identity();
    // The address of a is passed as the start of nine consecutive floats. GLES 2 accepts only
    // GL_FALSE for the transpose argument.
    glUniformMatrix3fv(uniforms[UNIFORM_OBJECT], 1, GL_FALSE, &identity.a);
    glEnableVertexAttribArray(0);
    // Each vertex is 16 bytes: position at byte 0, unitPosition at byte 8. The offsets refer to
    // the buffer bound to GL_ARRAY_BUFFER at this moment, so the vertex buffer must be bound
    // before a load.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    // The program made current here is not the renderer's current one: the
    // next bind of any program must issue glUseProgram.
    if (renderer && renderer->currentShader && renderer->currentShader != this) renderer->currentShader = nullptr;
    return true;
}

// Writes *shader only on success. The compiler's log is printed whenever there is one, warnings of
// a successful compile included.
bool CShader::compileShader(uint32_t* shader, const char* source, uint32_t type) {
    if (!source) {
        Log("Unable to compile shader");
        return false;
    }
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint logLength = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0) {
        std::vector<char> log(static_cast<size_t>(logLength) + 1);
        glGetShaderInfoLog(s, logLength, nullptr, log.data());
        Log("Shader compile log:\n%s", log.data());
    }
    GLint status = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &status);
    if (!status) {
        glDeleteShader(s);
        Log("Unable to compile shader");
        return false;
    }
    *shader = s;
    return true;
}

// Only reports the outcome; deleting the program after a failed link is left to loadFromSource.
bool CShader::linkProgram(uint32_t prog) {
    glLinkProgram(prog);
    GLint logLength = 0;
    glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0) {
        std::vector<char> log(static_cast<size_t>(logLength) + 1);
        glGetProgramInfoLog(prog, logLength, nullptr, log.data());
        Log("Program link log:\n%s", log.data());
    }
    GLint status = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &status);
    return status != 0;
}

// The dirty flags belong to each shader because uniform values are stored per program: a matrix
// sent to one does not reach another. Both flags start true, so the first bind sends both
// matrices.
void CShader::bind() {
    if (renderer->currentShader != this) {
        renderer_flush_batch(renderer);
        glUseProgram(program);
        renderer->stats.useProgramCalls++;
        renderer->currentShader = this;
    }
    if (projectionDirty) {
        renderer_flush_batch(renderer);
        glUniformMatrix3fv(uniforms[UNIFORM_PROJECTION], 1, GL_FALSE, &renderer->currentState.projection.a);
        projectionDirty = false;
    }
    if (transformDirty) {
        renderer_flush_batch(renderer);
        glUniformMatrix3fv(uniforms[UNIFORM_TRANSFORM], 1, GL_FALSE, &renderer->currentState.transform.a);
        transformDirty = false;
    }
}

// Sends nothing; it makes the cached values differ from those a normal draw uses, so the next bind
// and setters send again. The -1 works for the blend colour because it lies outside the usual 0 to
// 1 range.
void CShader::resetCache() {
    projectionDirty = true;
    transformDirty = true;
    cachedTextureMatrix = mat3f_init_zero();
    for (float& c : cachedBlendColor) c = -1;
}

// Blending is set on every call, before the cache test, because it belongs to the GL context and
// another shader may have changed it, while inkEffect is stored in this program.
void CShader::setInkEffect(int effect) {
    // Alpha composites "over" whatever the colour does, so that a draw over
    // an opaque pixel leaves it opaque.
    if (effect == 9) {
        // With source colour 0.5, source alpha 0.5 and destination 0.6, effect 9 adds up to 0.85,
        // effect 11 subtracts down to 0.35, and the other effects mix to 0.55. Over an opaque
        // pixel alpha comes to 0.5 + 1 * 0.5 = 1 in all three cases.
        renderer_set_blend_equation(renderer, GL_FUNC_ADD);
        renderer_set_blend_function_separate(renderer, GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else if (effect == 11) {
        renderer_set_blend_equation_separate(renderer, GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
        renderer_set_blend_function_separate(renderer, GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        renderer_set_blend_equation(renderer, GL_FUNC_ADD);
        renderer_set_blend_function_separate(renderer, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                             GL_ONE_MINUS_SRC_ALPHA);
    }
    if (effect != cachedInkEffect) {
        renderer_flush_batch(renderer);
        glUniform1i(uniforms[UNIFORM_INK_EFFECT], effect);
        renderer->stats.inkEffectSends++;
        cachedInkEffect = effect;
    }
}

void CShader::setBlendColor(float r, float g, float b, float a) {
    if (cachedBlendColor[0] == r && cachedBlendColor[1] == g && cachedBlendColor[2] == b && cachedBlendColor[3] == a)
        return;
    renderer_flush_batch(renderer);
    glUniform4f(uniforms[UNIFORM_BLEND_COLOR], r, g, b, a);
    renderer->stats.blendColorSends++;
    cachedBlendColor[0] = r;
    cachedBlendColor[1] = g;
    cachedBlendColor[2] = b;
    cachedBlendColor[3] = a;
}

// The texture must not be null, as its matrix is read at once.
void CShader::setTexture(CTexture* texture) { setTextureWithMatrix(texture, texture->textureMatrix); }

void CShader::setTextureWithMatrix(CTexture* texture, const Mat3f& matrix) {
    // The bound texture is context state, so its cache sits in the renderer and serves all its
    // shaders; the matrix is stored per program and cached here. The matrix is checked even when
    // the texture stays the same.
    if (texture->textureId != renderer->cachedBoundTexture) {
        renderer_flush_batch(renderer);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->textureId));
        renderer->stats.textureBinds++;
        renderer->cachedBoundTexture = texture->textureId;
    }
    setTextureMatrix(matrix);
}

void CShader::setTextureMatrix(const Mat3f& matrix) {
    // Without a texture the location was never looked up and is still 0, which may be another
    // uniform's location, so nothing may be sent.
    if (!usesTexture || !mat3f_differs(matrix, cachedTextureMatrix)) return;
    renderer_flush_batch(renderer);
    glUniformMatrix3fv(uniforms[UNIFORM_TEXTURE_MATRIX], 1, GL_FALSE, &matrix.a);
    renderer->stats.textureMatrixSends++;
    cachedTextureMatrix = matrix;
}

// Not cached: each call flushes and sends, and the matrix holds in this program until the next
// call.
void CShader::setObjectMatrix(const Mat3f& matrix) {
    renderer_flush_batch(renderer);
    glUniformMatrix3fv(uniforms[UNIFORM_OBJECT], 1, GL_FALSE, &matrix.a);
}

void CShader::setColorMatrix(const float* matrix) {
    // As with the texture matrix, the location is only looked up when the program uses one.
    // Sixteen floats are read from matrix.
    if (!usesColorMatrix) return;
    renderer_flush_batch(renderer);
    glUniformMatrix4fv(uniforms[UNIFORM_COLOR_MATRIX], 1, GL_FALSE, matrix);
}
