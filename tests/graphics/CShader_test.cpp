/*
 * Loads shader programs from source strings and from the asset bundle, and checks the return
 * value, the uniform locations and the log. The fixture puts a log sink in place after the
 * renderer's own setup and collects each line, so a test can ask which messages a failed load
 * wrote. One test draws before and after loading an extra program, to show that the renderer binds
 * its own again.
 */
#include "graphics/CShader.h"

#include "BuildPaths.h"
#include "graphics/RendererTestSupport.h"
#include "services/Log.h"

namespace graphics_CShader_test {

namespace {

class ShaderTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed;
        // TearDown puts the earlier one back first.
        previous = setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(previous);
        RendererTest::TearDown();
    }
    // Compares whole lines, so a message with a longer tail does not match.
    bool logged(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> lines;
    LogSink previous;
};

const char* kVertex = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
const char* kFragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";

TEST_F(ShaderTest, FailuresAreLoggedWithTheirLines) {
    // A null line marks the case in which both stages compile and only linking fails.
    struct Case {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* line;
    };
    const Case cases[] = {
        {"vertex syntax", "void main() { nonsense }", kFragment, "Failed to compile vertex shader"},
        {"fragment syntax", kVertex, "void main() { nonsense }", "Failed to compile fragment shader"},
        {"missing source", kVertex, nullptr, "Failed to compile fragment shader"},
        {"varying the vertex stage never writes", kVertex,
         "precision mediump float; varying vec4 v; void main() { gl_FragColor = v; }", nullptr},
    };
    for (const auto& c : cases) {
        // Otherwise a message from the case before could satisfy this one.
        lines.clear();
        CShader shader(renderer.get());
        EXPECT_FALSE(shader.loadFromSource("test", c.vertex, c.fragment, false, false)) << c.what;
        if (c.line) {
            EXPECT_TRUE(logged(c.line)) << c.what;
            EXPECT_TRUE(logged("Unable to compile shader")) << c.what;
        } else {
            bool linkLine = false;
            // Tests only the start of the line, because the text after it comes from the driver.
            // rfind with position 0 looks nowhere else.
            for (const auto& l : lines) linkLine |= l.rfind("Failed to link program: ", 0) == 0;
            EXPECT_TRUE(linkLine) << c.what;
            // After a failed link no program or shader name may be left in the object.
            EXPECT_EQ(shader.program, 0u);
            EXPECT_EQ(shader.vertexShader, 0u);
            EXPECT_EQ(shader.fragmentShader, 0u);
        }
    }
}

TEST_F(ShaderTest, MissingBundleFilesFailTheCompilation) {
    // The path is static and outlives this test, so it is set back at the end. The checks between
    // are EXPECT, which lets the test go on to that line.
    CShader::setBundlePath(DWZ_SOURCE_DIR "/no-such-folder");
    CShader shader(renderer.get());
    EXPECT_FALSE(shader.loadFromBundle("default", true, false));
    EXPECT_TRUE(logged("Failed to compile vertex shader"));
    CShader::setBundlePath(DWZ_SOURCE_DIR "/assets");
}

TEST_F(ShaderTest, BundleProgramsLoadWithTheirUniforms) {
    CShader shader(renderer.get());
    ASSERT_TRUE(shader.loadFromBundle("default", true, false));
    // OpenGL answers -1 for a uniform it does not find, so 0 and above mean found.
    EXPECT_GE(shader.uniforms[CShader::UNIFORM_TEXTURE_MATRIX], 0);
    EXPECT_GE(shader.uniforms[CShader::UNIFORM_BLEND_COLOR], 0);
    EXPECT_GE(shader.uniforms[CShader::UNIFORM_OBJECT], 0);
    // The default program only tints; the effects are told apart elsewhere.
    CShader effects(renderer.get());
    ASSERT_TRUE(effects.loadFromBundle("effects", "default", true, false));
    EXPECT_GE(effects.uniforms[CShader::UNIFORM_INK_EFFECT], 0);
    CShader gradient(renderer.get());
    ASSERT_TRUE(gradient.loadFromBundle("gradient", false, true));
    EXPECT_GE(gradient.uniforms[CShader::UNIFORM_COLOR_MATRIX], 0);
    EXPECT_EQ(gradient.uniforms[CShader::UNIFORM_TEXTURE_MATRIX], 0);  // not looked up
}

TEST_F(ShaderTest, LoadingAnotherProgramDoesNotLeaveTheRendererBelievingItsOwnIsCurrent) {
    auto red = TestTexture::filled(4, 4, {255, 0, 0, 255});
    renderer_render_image(renderer.get(), red.get(), 0, 0, 4, 4, 0, -1);
    CShader extra(renderer.get());
    // This program paints white. If the renderer still took its own program for the current one,
    // the second image would come out white and not red.
    ASSERT_TRUE(extra.loadFromSource("extra", kVertex, kFragment, false, false));
    renderer_render_image(renderer.get(), red.get(), 10, 10, 4, 4, 0, -1);
    // The point lies inside the second image, which covers 10 to 13 both ways.
    EXPECT_TRUE(near(pixel(11, 11), {255, 0, 0, 255}));
}

TEST_F(ShaderTest, TheProgramsBuiltAtConstructionAreTheBundles) {
    EXPECT_NE(renderer->defaultShader->program, 0u);
    EXPECT_NE(renderer->gradientShader->program, 0u);
    EXPECT_EQ(renderer->defaultShader->name, "default");
    EXPECT_EQ(renderer->gradientShader->name, "gradient");
    EXPECT_TRUE(lines.empty());
}

}  // namespace

}  // namespace graphics_CShader_test
