/*
 * Makes headless and window GL contexts and checks what they offer and when they are refused. The
 * fixture's tests share the process's one headless context, which GLTest makes current before each
 * of them. That context has no framebuffer of its own, so the drawing test brings a framebuffer
 * object. The window test uses no fixture and changes the process's environment while it runs.
 */
#include "host/GLContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/GLTestContext.h"

namespace host_GLContext_test {

namespace {

class GLContextTest : public GLTest {};

TEST_F(GLContextTest, HeadlessContextIsCurrentGles2WithoutDefaultFramebuffer) {
    EXPECT_FALSE(context->hasDefaultFramebuffer());
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // A search from position 0 backwards can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(std::string(version).rfind("OpenGL ES", 0), 0u) << version;
    context->setDrawableSize(64, 32);
    EXPECT_EQ(context->drawableWidth(), 64);
    EXPECT_EQ(context->drawableHeight(), 32);
    context->present();  // nothing to show
    EXPECT_TRUE(context->pollEvents());
}

TEST_F(GLContextTest, HeadlessContextRendersIntoAFramebufferObject) {
    GLuint fbo = 0, rb = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8_OES */, 4, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    // Half of 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of one.
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 255);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &rb);
}

TEST_F(GLContextTest, HeadlessDrawableIsRefusedBeyondTheGLLimits) {
    const int most = maxDrawableSide();
    ASSERT_GE(most, 64) << "maxDrawableSide()";
    struct Case {
        int width, height;
        bool made;
    };
    // The limit itself is accepted. One more is refused in the width alone and in the height
    // alone, so both sides have to be checked. A context made here is destroyed at the end of its
    // round.
    for (Case c :
         {Case{most, most, true}, Case{most + 1, 1, false}, Case{1, most + 1, false}, Case{32767, 32767, false}}) {
        std::string error;
        auto made = createHeadlessGLContext(c.width, c.height, &error);
        EXPECT_EQ(made != nullptr, c.made)
            << "createHeadlessGLContext(" << c.width << ", " << c.height << ") with limit " << most << ": " << error;
        if (!c.made) {
            EXPECT_NE(error.find("beyond the GL limits"), std::string::npos) << error;
        }
    }
    // The contexts made and refused here left none current.
    ASSERT_TRUE(GLTestContext::get()) << GLTestContext::error();
}

TEST(WindowGLContext, NoDisplayIsAClearError) {
    // Without any display server, the window context refuses with a message.
    std::string saved[3];
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    for (int i = 0; i < 3; i++) {
        if (const char* v = std::getenv(names[i])) saved[i] = v;
        unsetenv(names[i]);
    }
    std::string error;
    auto window = createWindowGLContext("test", 64, 64, &error);
    // The variables are put back as soon as the call returns, so that later tests in this process
    // find the display settings again.
    for (int i = 0; i < 3; i++) {
        if (!saved[i].empty()) setenv(names[i], saved[i].c_str(), 1);
    }
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("No display available"), std::string::npos) << error;
}

}  // namespace

}  // namespace host_GLContext_test
