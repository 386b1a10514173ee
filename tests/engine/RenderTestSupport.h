#pragma once
// Pieces for the drawing tests: generated pictures, an off-screen canvas
// whose design space is its pixels (origin lower left, y up), and pixel
// look-ups in that space.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/SDLRenderer.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace coral::test {

inline constexpr engine::Color4B kRed{255, 0, 0, 255};
inline constexpr engine::Color4B kGreen{0, 255, 0, 255};
inline constexpr engine::Color4B kBlue{0, 0, 255, 255};
inline constexpr engine::Color4B kWhite{255, 255, 255, 255};
inline constexpr engine::Color4B kYellow{255, 255, 0, 255};
inline constexpr engine::Color4B kBlack{0, 0, 0, 255};
inline constexpr engine::Color4B kClear{0, 0, 0, 0};

/// Releases what a test left in the autorelease pool.
class DrawingTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

/// Pixel colour by image coordinates (x right, y down from the top left).
using PixelFn = std::function<engine::Color4B(int x, int y)>;

inline std::vector<uint8_t> makePixels(int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Color4B c = fn(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return rgba;
}

/// Red upper left, green upper right, blue lower left, white lower right.
inline engine::Color4B quadrants(int x, int y, int w, int h) {
    const bool right = x >= w / 2;
    const bool lower = y >= h / 2;
    if (!lower) return right ? kGreen : kRed;
    return right ? kWhite : kBlue;
}

inline engine::Texture2D* makeTexture(int w, int h, const PixelFn& fn) {
    const std::vector<uint8_t> rgba = makePixels(w, h, fn);
    return engine::Texture2D::createWithRGBA(rgba.data(), w, h);
}

inline engine::Texture2D* makeQuadrantTexture(int w, int h) {
    return makeTexture(w, h, [w, h](int x, int y) { return quadrants(x, y, w, h); });
}

inline void writePng(const std::string& path, int w, int h, const PixelFn& fn) {
    const std::vector<uint8_t> rgba = makePixels(w, h, fn);
    ASSERT_TRUE(engine::savePNG(path, rgba.data(), w, h)) << path;
}

/// RGBA rows top down, read at (x, y) with y counted up from the bottom row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    engine::Color4B at(int x, int yUp) const {
        const int row = height - 1 - yUp;
        if (x < 0 || row < 0 || x >= width || row >= height) return kClear;
        const uint8_t* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + x) * 4];
        return engine::Color4B{p[0], p[1], p[2], p[3]};
    }
};

inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string describe(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

#define EXPECT_COLOR(actual, expected)                                               \
    EXPECT_PRED2([](const engine::Color4B& a,                                        \
                    const engine::Color4B& e) { return ::coral::test::near(a, e); }, \
                 actual, expected)                                                   \
        << "got " << ::coral::test::describe(actual) << " want "                     \
        << ::coral::test::describe(expected)

/// An off-screen software canvas where one design unit is one pixel.
class Canvas {
  public:
    Canvas(int width, int height)
        : _renderer(engine::SDLRenderer::createOffscreen(width, height)),
          _width(width),
          _height(height) {}

    engine::SDLRenderer* renderer() const { return _renderer.get(); }

    /// Design space (y up) to the canvas pixels (y down).
    engine::AffineTransform root() const {
        return engine::AffineTransform{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, float(_height)};
    }

    /// Clears, draws the node as the director would and reads everything back.
    Pixels draw(engine::Node* node, engine::Color4B clear = kBlack) {
        _renderer->beginFrame(clear);
        if (node) {
            engine::DrawContext context;
            context.renderer = _renderer.get();
            context.transform = root();
            node->visit(context);
        }
        _renderer->endFrame();
        return read();
    }

    Pixels read() {
        Pixels pixels{_width, _height, {}};
        EXPECT_TRUE(
            _renderer->readPixels(engine::Rect(0, 0, float(_width), float(_height)), pixels.rgba));
        return pixels;
    }

  private:
    std::unique_ptr<engine::SDLRenderer> _renderer;
    int _width;
    int _height;
};

}  // namespace coral::test
