/*
 * Draws quads straight through GLES2, and separately builds a small application file in memory and
 * loads it to supply an image. Floor::build creates the program, the index buffer and a CPU copy
 * of the vertices; place edits only that copy, and draw uploads all of it before issuing the call.
 * Run build once, before place or draw, as it appends to the vertex data and overwrites the GL
 * names. A GL context must be current for build, for draw and when a built Floor is destroyed.
 */
#pragma once
// The floor of the drawing benchmarks: a plain GLES2 program that draws a
// number of textured quads in one call from one buffer, uploading their
// vertices each frame as the renderer must; and an application whose image
// bank holds one 32 x 32 image.
#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "dwzwriter/Banks.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Images.h"
#include "graphics/CImage.h"
#include "services/CFile.h"

namespace benchfloor {

inline const char* kFloorVertex = R"(
attribute vec2 position;
attribute vec2 unitPosition;
uniform vec2 scale;
varying vec2 texCoord;
void main() {
    gl_Position = vec4(position * scale + vec2(-1.0, 1.0), 0.0, 1.0);
    texCoord = unitPosition;
})";

// GLES2 fragment shaders have no default float precision, so the precision line is required. The
// sampler uniform is never set and keeps its initial value 0, so texture unit 0 must be the active
// one when draw binds its texture.
inline const char* kFloorFragment = R"(
precision mediump float;
uniform sampler2D texture;
varying vec2 texCoord;
void main() { gl_FragColor = texture2D(texture, texCoord); })";

inline GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// A loaded application whose image bank holds one 32 x 32 image, handle 1.
struct OneImageApp {
    // Members are destroyed in reverse order: the application goes before the reader it was given,
    // and the reader before the bytes it was made from.
    std::vector<uint8_t> bytes;
    std::unique_ptr<CFile> reader;
    CRunApp app;
    bool ok = false;

    OneImageApp() {
        dwzw::ImageRecord r;
        r.handle = 1;
        r.width = r.height = 32;
        r.rgba = dwzw::solidRGBA(32, 32, 0xC0804080);
        dwzw::Application a;
        a.trailingChunks.push_back(dwzw::imageBank({dwzw::imageRecordBytes(r)}, 2));
        bytes = a.write();
        reader = CFile::initWithBytes(bytes.data(), bytes.size());
        app.initWithFile(reader.get());
        ok = app.load();
        // After a failed load the image bank is left untouched; ok ends true only if handle 1 also
        // yields an image.
        if (!ok) return;
        app.imageBank->setToLoad(1);
        app.imageBank->load();
        ok = app.imageBank->getImageFromHandle(1) != nullptr;
    }
};

// count quads of the image's size at position(i), on a width x height
// screen.
struct Floor {
    GLuint program = 0, vertexShader = 0, fragmentShader = 0;
    GLuint vertices = 0, indices = 0;
    GLint scaleLocation = -1;
    std::vector<float> data;
    int count = 0, width = 0, height = 0;

    void build(const CImage& image, int quads, int screenWidth, int screenHeight,
               const std::function<void(int, float&, float&)>& position) {
        count = quads;
        width = screenWidth;
        height = screenHeight;
        vertexShader = compile(GL_VERTEX_SHADER, kFloorVertex);
        fragmentShader = compile(GL_FRAGMENT_SHADER, kFloorFragment);
        program = glCreateProgram();
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        // Attribute locations take effect at link time, so they are bound before glLinkProgram;
        // draw relies on 0 and 1.
        glBindAttribLocation(program, 0, "position");
        glBindAttribLocation(program, 1, "unitPosition");
        glLinkProgram(program);
        scaleLocation = glGetUniformLocation(program, "scale");
        // The image sits in the corner of its texture, as the renderer's does.
        float u = static_cast<float>(image.width) / static_cast<float>(image.textureWidth);
        float v = static_cast<float>(image.height) / static_cast<float>(image.textureHeight);
        float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
        for (int i = 0; i < count; i++) {
            float x = 0, y = 0;
            position(i, x, y);
            // Four vertices of x, y, u, v: top left, top right, bottom left, bottom right. A
            // 32-wide image in a 64-wide texture gives u = 0.5.
            const float quad[16] = {x, y, 0, 0, x + w, y, u, 0, x, y + h, 0, v, x + w, y + h, u, v};
            data.insert(data.end(), quad, quad + 16);
        }
        std::vector<uint16_t> index;
        for (int q = 0; q < count; q++) {
            // Quad 2 starts at vertex 8 and gets 8, 9, 10, 10, 9, 11, two triangles sharing an
            // edge. Indices are 16 bits wide, so count may be at most 16,384, whose last vertex is
            // 65,535.
            uint16_t b = static_cast<uint16_t>(q * 4);
            for (uint16_t k : {0, 1, 2, 2, 1, 3}) index.push_back(static_cast<uint16_t>(b + k));
        }
        glGenBuffers(1, &vertices);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        // Only reserves storage; draw fills it, and its upload fits because place never changes
        // the size of data.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(uint16_t)), index.data(),
                     GL_STATIC_DRAW);
    }
    // Moves quad i to (x, y), keeping its size and texture corner.
    void place(int i, float x, float y) {
        float* q = data.data() + static_cast<size_t>(i) * 16;
        // The size is read from the old corners, so this must precede the writes below.
        float w = q[4] - q[0], h = q[9] - q[1];
        q[0] = q[8] = x;
        q[4] = q[12] = x + w;
        q[1] = q[5] = y;
        q[9] = q[13] = y + h;
    }
    void draw(GLuint texture) {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        // Maps pixels with y down to clip space: at 640 x 480, (0, 0) becomes (-1, 1) and (640,
        // 480) becomes (1, -1).
        glUniform2f(scaleLocation, 2.0f / static_cast<float>(width), -2.0f / static_cast<float>(height));
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // With a buffer bound, the pointer argument is a byte offset into it, so the vertex buffer
        // must be bound first.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    ~Floor() {
        // A name of 0 means never created, so a Floor that was not built makes no GL calls here.
        if (vertices) glDeleteBuffers(1, &vertices);
        if (indices) glDeleteBuffers(1, &indices);
        if (program) glDeleteProgram(program);
        if (vertexShader) glDeleteShader(vertexShader);
        if (fragmentShader) glDeleteShader(fragmentShader);
    }
};

}  // namespace benchfloor
