// The sprite manager's drawing pass (clear, update, draw) of 10,000 sprites of
// one 32 x 32 image, side by side in one run with the floor: a plain GLES2
// program that draws the same 10,000 quads in one call from one buffer,
// uploading their vertices each frame as the renderer must. Each iteration
// draws one frame both ways, each finished on the GPU (llvmpipe); the
// iteration's time is the sprite pass, and the counters give both and their
// ratio (the goal: at most 1.1).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "application/CImageBank.h"
#include "application/CRunApp.h"
#include "dwzwriter/Banks.h"
#include "dwzwriter/DwzWriter.h"
#include "dwzwriter/Images.h"
#include "graphics/CImage.h"
#include "graphics/CRenderer.h"
#include "graphics/CSpriteGen.h"
#include "host/GLContext.h"
#include "services/CFile.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kWidth = 640, kHeight = 480;

const char* kFloorVertex = R"(
attribute vec2 position;
attribute vec2 unitPosition;
uniform vec2 scale;
varying vec2 texCoord;
void main() {
    gl_Position = vec4(position * scale + vec2(-1.0, 1.0), 0.0, 1.0);
    texCoord = unitPosition;
})";

const char* kFloorFragment = R"(
precision mediump float;
uniform sampler2D texture;
varying vec2 texCoord;
void main() { gl_FragColor = texture2D(texture, texCoord); })";

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

int spriteX(int i) { return (i * 37) % (kWidth - 32); }
int spriteY(int i) { return (i * 53) % (kHeight - 32); }

// A loaded application whose image bank holds one 32 x 32 image, handle 1.
struct OneImageApp {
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
        if (!ok) return;
        app.imageBank->setToLoad(1);
        app.imageBank->load();
        ok = app.imageBank->getImageFromHandle(1) != nullptr;
    }
};

struct Floor {
    GLuint program = 0, vertexShader = 0, fragmentShader = 0;
    GLuint vertices = 0, indices = 0;
    GLint scaleLocation = -1;
    std::vector<float> data;

    void build(const CImage& image) {
        vertexShader = compile(GL_VERTEX_SHADER, kFloorVertex);
        fragmentShader = compile(GL_FRAGMENT_SHADER, kFloorFragment);
        program = glCreateProgram();
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        glBindAttribLocation(program, 0, "position");
        glBindAttribLocation(program, 1, "unitPosition");
        glLinkProgram(program);
        scaleLocation = glGetUniformLocation(program, "scale");
        // The image sits in the corner of its texture, as the renderer's does.
        float u = static_cast<float>(image.width) / static_cast<float>(image.textureWidth);
        float v = static_cast<float>(image.height) / static_cast<float>(image.textureHeight);
        for (int i = 0; i < kSprites; i++) {
            float x = static_cast<float>(spriteX(i)), y = static_cast<float>(spriteY(i));
            const float quad[16] = {x, y, 0, 0, x + 32, y, u, 0, x, y + 32, 0, v, x + 32, y + 32, u, v};
            data.insert(data.end(), quad, quad + 16);
        }
        std::vector<uint16_t> index;
        for (int q = 0; q < kSprites; q++) {
            uint16_t b = static_cast<uint16_t>(q * 4);
            for (uint16_t k : {0, 1, 2, 2, 1, 3}) index.push_back(static_cast<uint16_t>(b + k));
        }
        glGenBuffers(1, &vertices);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * sizeof(uint16_t)), index.data(),
                     GL_STATIC_DRAW);
    }
    void draw(GLuint texture) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniform2f(scaleLocation, 2.0f / kWidth, -2.0f / kHeight);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    ~Floor() {
        if (vertices) glDeleteBuffers(1, &vertices);
        if (indices) glDeleteBuffers(1, &indices);
        if (program) glDeleteProgram(program);
        if (vertexShader) glDeleteShader(vertexShader);
        if (fragmentShader) glDeleteShader(fragmentShader);
    }
};

void BM_SpriteDrawingPassAgainstTheFloor(benchmark::State& state) {
    std::string error;
    std::unique_ptr<GLContext> context = createHeadlessGLContext(kWidth, kHeight, &error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = renderer_construct(context.get(), kWidth, kHeight);
    renderer_resize_from_layer(renderer.get(), context.get());
    OneImageApp loaded;
    if (!loaded.ok) {
        state.SkipWithError("the image bank did not load");
        return;
    }
    CRenderer* r = renderer.get();
    loaded.app.renderer = r;
    CSpriteGen sprites(loaded.app.imageBank.get(), &loaded.app);
    for (int i = 0; i < kSprites; i++) sprites.addSprite(spriteX(i), spriteY(i), 1, 0, 1, 0, 0, nullptr);
    CImage* image = loaded.app.imageBank->getImageFromHandle(1);
    image->uploadTexture();

    Floor floor;
    floor.build(*image);
    renderer_reset_state_cache(r);

    using Clock = std::chrono::steady_clock;
    double spriteSeconds = 0, floorSeconds = 0;
    uint64_t calls = r->stats.drawCalls;
    for (auto _ : state) {
        auto t0 = Clock::now();
        renderer_bind_main_framebuffer(r);
        renderer_reset_viewport(r);
        renderer_set_blending(r, true);
        renderer_clear_color(r, 0);
        sprites.spriteClear();
        sprites.spriteUpdate();
        sprites.spriteDraw(r);
        renderer_present(r);
        glFinish();
        auto t1 = Clock::now();
        floor.draw(static_cast<GLuint>(image->textureId));
        renderer_reset_state_cache(r);
        auto t2 = Clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        spriteSeconds += s;
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(s);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["sprites_ms"] = spriteSeconds / n * 1000.0;
    state.counters["floor_ms"] = floorSeconds / n * 1000.0;
    state.counters["ratio"] = spriteSeconds / floorSeconds;
    state.counters["draw_calls_per_frame"] = static_cast<double>(r->stats.drawCalls - calls) / n;
    std::printf("sprite drawing pass %.3f ms, floor %.3f ms, ratio %.3f\n", spriteSeconds / n * 1000.0,
                floorSeconds / n * 1000.0, spriteSeconds / floorSeconds);
    while (sprites.firstSprite != nullptr) sprites.delSpriteFast(sprites.firstSprite);
    loaded.app.renderer = nullptr;
}
BENCHMARK(BM_SpriteDrawingPassAgainstTheFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
