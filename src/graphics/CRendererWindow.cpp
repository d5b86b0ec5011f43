// Showing the renderer's screen in a window: the game's picture, drawn at
// the application's size, is scaled into the window's drawable at the place
// the main view chose, with black around it.
#include <GLES2/gl2.h>

#include <algorithm>

#include "graphics/CRenderer.h"
#include "host/GLContext.h"
#include "services/Log.h"

namespace {

// Positions arrive already in clip space from renderer_compose_window, so this program needs no
// matrices.
const char* const kVertex =
    "attribute vec2 position;\n"
    "attribute vec2 texCoord;\n"
    "varying vec2 uv;\n"
    "void main() { uv = texCoord; gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const kFragment =
    "precision mediump float;\n"
    "uniform sampler2D screen;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(screen, uv); }\n";

// Answers 0 when compilation fails, after logging at most 511 characters of the driver's text and
// deleting the shader object, so the caller has nothing left to free for it.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        Log("Shader compile log:\n%s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Fills presentProgram and presentBuffer only once the program has linked. On failure
// presentProgram stays 0, so the next renderer_compose_window tries again.
bool makeProgram(CRenderer* r) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at link time, so they are fixed before glLinkProgram; the
    // vertex pointers in renderer_compose_window rely on 0 and 1.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "texCoord");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log("Failed to link program: %u", program);
        glDeleteProgram(program);
        return false;
    }
    r->presentProgram = program;
    glGenBuffers(1, &r->presentBuffer);
    return true;
}

}  // namespace

// Stores the rectangle in drawable pixels, y downward. It takes effect at the next
// renderer_compose_window, which fills the whole drawable while presentRectSet is false.
void renderer_set_present_rect(CRenderer* r, double x, double y, double w, double h) {
    if (r == nullptr) return;
    r->presentRectSet = true;
    r->presentX = x;
    r->presentY = y;
    r->presentWidth = w;
    r->presentHeight = h;
}

void renderer_set_present_filter(CRenderer* r, bool linear) {
    if (r != nullptr) r->presentLinear = linear;
}

void renderer_compose_window(CRenderer* r) {
    if (r == nullptr || !r->contextReady || r->screenTexture == 0) return;
    // Quads still queued belong to the game's picture and must be drawn before the framebuffer and
    // program change below.
    renderer_flush_batch(r);
    if (!r->context->makeCurrent()) return;
    if (r->presentProgram == 0 && !makeProgram(r)) return;
    const int dw = r->context->drawableWidth(), dh = r->context->drawableHeight();
    if (dw <= 0 || dh <= 0) return;
    double x = 0, y = 0, w = dw, h = dh;
    if (r->presentRectSet) {
        x = r->presentX;
        y = r->presentY;
        w = r->presentWidth;
        h = r->presentHeight;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    // The scissor would limit the clear as well as the quad, and blending would mix the picture
    // with the black. The renderer's flags are read but not changed, so they still tell what to
    // enable again after the draw.
    if (r->scissorEnabled) glDisable(GL_SCISSOR_TEST);
    if (r->blendingEnabled) glDisable(GL_BLEND);
    // The bars are black, opaque.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Window pixels (y downward) to clip space; the screen texture's rows
    // run bottom-up, as a window's do.
    auto nx = [dw](double px) { return static_cast<float>(px / dw * 2.0 - 1.0); };
    auto ny = [dh](double py) { return static_cast<float>(1.0 - py / dh * 2.0); };
    // With an 800 by 600 drawable, a rectangle at x 100 of width 600 gives left 100 / 800 * 2 - 1
    // = -0.75 and right 0.75; y 0 gives 1 and y 600 gives -1.
    const float left = nx(x), right = nx(x + w), top = ny(y), bottom = ny(y + h);
    const float quad[16] = {left, top, 0, 1, right, top, 1, 1, left, bottom, 0, 0, right, bottom, 1, 0};
    glUseProgram(r->presentProgram);
    glUniform1i(glGetUniformLocation(r->presentProgram, "screen"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, r->screenTexture);
    // Filters are state of the texture, so they are set at each composition and a change by
    // renderer_set_present_filter shows at the next one.
    const GLint filter = r->presentLinear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindBuffer(GL_ARRAY_BUFFER, r->presentBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (r->scissorEnabled) glEnable(GL_SCISSOR_TEST);
    if (r->blendingEnabled) glEnable(GL_BLEND);
    // The renderer's own framebuffer, buffers and program come back; the
    // viewport is set again by its next user.
    glBindFramebuffer(GL_FRAMEBUFFER, r->currentState.framebuffer);
    renderer_reset_state_cache(r);
}
