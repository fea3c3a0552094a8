#pragma once
// A real OpenGL 2.1 compatibility context on a hidden 1024 x 768 window, shared
// by every GL test of one test program (created on first use, kept until exit).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct SDL_Window;

class GlContext {
public:
    static GlContext& get();

    bool ok() const { return ok_; }
    const char* error() const { return error_; }
    SDL_Window* window() const { return window_; }

    // The fixed GL state the game sets at start-up (depth test, texturing,
    // lighting...), a 1024 x 768 viewport and cleared buffers.
    void resetState();

private:
    GlContext();
    bool ok_ = false;
    const char* error_ = "";
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

// RGBA pixels of the back buffer, bottom row first (GL order).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
Pixels readPixels(int x, int y, int width, int height);

// Base fixture for tests that draw: fails the test when no GL context can be made.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlContext& gl = GlContext::get();
        ASSERT_TRUE(gl.ok()) << "no GL context (run the suite through scripts/test.sh, which provides Xvfb): "
                             << gl.error();
        gl.resetState();
    }
};
