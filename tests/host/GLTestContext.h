#pragma once
// A current headless GL context for tests: one per test process, made on
// first use and made current again for each test.
//
//   class MyTest : public GLTest {};
//   TEST_F(MyTest, Draws) { ... GL calls ... }
//
// or, outside a fixture: ASSERT_TRUE(GLTestContext::get()) << GLTestContext::error();
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/GLContext.h"

class GLTestContext {
public:
    // The process's headless context, current; null when none can be made.
    static GLContext* get() {
        State& s = state();
        if (!s.tried) {
            s.tried = true;
            s.context = createHeadlessGLContext(256, 256, &s.error);
        }
        if (s.context && !s.context->makeCurrent()) return nullptr;
        return s.context.get();
    }
    static const std::string& error() { return state().error; }
    // Ends the context and the display after the last test.
    static void release() {
        State& s = state();
        if (!s.context) return;
        s.context.reset();
        releaseHeadlessDisplay();
    }

private:
    struct State {
        bool tried = false;
        std::unique_ptr<GLContext> context;
        std::string error;
    };
    static State& state() {
        static State s;
        return s;
    }
};

class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = GLTestContext::get();
        ASSERT_NE(context, nullptr) << "createHeadlessGLContext failed: " << GLTestContext::error();
    }
    GLContext* context = nullptr;
};
