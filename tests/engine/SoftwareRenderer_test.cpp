// The engine's own software renderer (the Android library's off-screen
// renderer) against SDL's software renderer: the same pixels for the same
// triangles, and the same targets, clips and read-back rules.

#include "engine/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "RenderTestSupport.h"
#include "engine/Log.h"
#include "engine/SDLRenderer.h"
#include "engine/Sprite.h"
#include "support/PixelAgreement.h"

using namespace engine;
using namespace coral::test;

namespace {

class SoftwareRendererTest : public DrawingTest {};

// Width and height differ, so mixing them up would show in the pictures.
constexpr int kWidth = 48;
constexpr int kHeight = 36;
// Opaque and not black, so blending has something to mix with, and a drawn frame cannot be
// mistaken for an all-zero buffer.
constexpr Color4B kBackground{30, 60, 90, 255};

// A quad (two triangles) from its centre, half sizes and turn, in output
// pixels; uv turned by 90° when `transposed`.
void drawQuad(Renderer& renderer, Texture2D* texture, Vec2 centre, Vec2 half, float degrees,
              Color4B color, BlendMode blend, bool transposed = false) {
    // Rows grow downwards in output pixels, so a positive angle turns the quad clockwise on
    // screen.
    const float a = degrees * kPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    // The corners run bottom left, bottom right, top left, top right as seen on screen, and both
    // uv tables follow the same order. Changing one table alone would twist the picture.
    const Vec2 offsets[4] = {
        {-half.x, half.y}, {half.x, half.y}, {-half.x, -half.y}, {half.x, -half.y}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    // Each upright pair (u, v) becomes (v, 1 - u): the bottom left corner goes from (0, 1) to (1,
    // 1) and the top left from (0, 0) to (0, 1).
    const Vec2 turned[4] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 o = offsets[i];
        v[i] = Vertex{Vec2(centre.x + o.x * c - o.y * s, centre.y + o.x * s + o.y * c), color,
                      transposed ? turned[i] : uv[i]};
    }
    renderer.drawTriangles(texture, v, 4, Sprite::kQuadIndices, 6, blend);
}

std::vector<uint8_t> frameOf(Renderer& renderer) {
    std::vector<uint8_t> rgba;
    // EXPECT is used because ASSERT does not compile in a function that returns a value. After a
    // failed read the caller still gets the vector and goes on.
    EXPECT_TRUE(renderer.readPixels(Rect(0, 0, float(kWidth), float(kHeight)), rgba));
    return rgba;
}

TEST_F(SoftwareRendererTest, DrawsTheSamePixelsAsSDLsSoftwareRenderer) {
    RefPtr<Texture2D> smooth = makeQuadrantTexture(8, 8);
    // The largest values are 40 * 5 = 200 and 25 * 9 = 225, so both fit in a byte. Each texel
    // whose x + y divides by 3 has alpha 90, which puts blending next to opaque texels.
    RefPtr<Texture2D> sharp = makeTexture(6, 10, [](int x, int y) {
        return Color4B{uint8_t(40 * x), uint8_t(25 * y), 200, uint8_t((x + y) % 3 ? 255 : 90)};
    });
    // Nearest-texel sampling here, while the other texture keeps its default, so the cases cover
    // both settings.
    sharp->setAliasTexParameters();
    using Draw = std::function<void(Renderer&)>;
    const struct {
        const char* name;
        Draw draw;
    } cases[] = {
        {"flat colour, alpha, off the pixel grid",
         [](Renderer& r) {
             // The edges fall at x 7.6 and 33.0 and at y 8.4 and 22.8, so both renderers must make
             // the same choice about partly covered pixels.
             drawQuad(r, nullptr, {20.3f, 15.6f}, {12.7f, 7.2f}, 0, {200, 40, 40, 160},
                      BlendMode::Alpha);
         }},
        {"flat colour, additive, turned",
         [](Renderer& r) {
             drawQuad(r, nullptr, {24, 18}, {14, 6}, 33, {90, 200, 40, 120}, BlendMode::Additive);
         }},
        {"flat colour, no blending",
         [](Renderer& r) {
             // Without blending the colour replaces the background, even though its alpha is only
             // 100.
             drawQuad(r, nullptr, {10, 10}, {6, 6}, 0, {250, 250, 0, 100}, BlendMode::None);
         }},
        {"picture slightly turned, at about its own size",
         [&](Renderer& r) {
             drawQuad(r, sharp.get(), {10, 9}, {3, 5}, 3, {255, 255, 255, 255}, BlendMode::Alpha);
         }},
        {"picture turned and grown, tinted",
         [&](Renderer& r) {
             drawQuad(r, smooth.get(), {24, 18}, {13, 9}, 20, {255, 180, 120, 200},
                      BlendMode::Alpha);
         }},
        {"picture stored turned (split around its centre)",
         [&](Renderer& r) {
             drawQuad(r, sharp.get(), {22.5f, 17.5f}, {10, 6}, 0, {255, 255, 255, 255},
                      BlendMode::Alpha, true);
         }},
        {"clipped, nested clips",
         [&](Renderer& r) {
             r.pushClip(Rect(8.4f, 5.6f, 30, 20));
             // Neither clip contains the other: they share x 8.4..24 and y 9..25.6. The fractional
             // edges also test how a clip is rounded to pixels.
             r.pushClip(Rect(4, 9, 20, 30));
             drawQuad(r, sharp.get(), {24, 18}, {20, 15}, 10, {255, 255, 255, 255},
                      BlendMode::Alpha);
             r.popClip();
             // This quad reaches past the whole picture, so after one pop its visible edges are
             // those of the outer clip.
             drawQuad(r, nullptr, {24, 18}, {30, 30}, 0, {0, 0, 255, 80}, BlendMode::Alpha);
             r.popClip();
         }},
    };
    auto sdl = SDLRenderer::createOffscreen(kWidth, kHeight);
    auto ours = SoftwareRenderer::create(kWidth, kHeight);
    ASSERT_TRUE(sdl && ours);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two smart pointers have different types, so both are cast to the common base to fit
        // in one list.
        for (Renderer* r :
             {static_cast<Renderer*>(sdl.get()), static_cast<Renderer*>(ours.get())}) {
            r->beginFrame(kBackground);
            c.draw(*r);
            r->endFrame();
        }
        const std::vector<uint8_t> expected = frameOf(*sdl);
        const std::vector<uint8_t> got = frameOf(*ours);
        // Two blank pictures would agree with each other, so the frame must first be shown to hold
        // something.
        EXPECT_NE(got, std::vector<uint8_t>(got.size(), 0)) << "nothing read back";
        const PixelAgreement agreement = comparePixels(got, expected, 2);
        // A share of exactly 1 means that not one pixel may fall outside what the comparison
        // accepts.
        EXPECT_EQ(agreement.share, 1.0) << agreement.describe();
    }
}

TEST_F(SoftwareRendererTest, TargetsNestKeepTheirOwnClipsAndReadOutsideAsClear) {
    auto renderer = SoftwareRenderer::create(16, 16);
    ASSERT_TRUE(renderer);
    renderer->beginFrame(kBackground);
    renderer->pushClip(Rect(0, 0, 4, 4));
    TargetRenderer::Target* outer = renderer->createTarget(8, 6);
    TargetRenderer::Target* inner = renderer->createTarget(3, 3);
    ASSERT_TRUE(outer && inner);

    renderer->pushTarget(outer);
    // While a target is pushed, the output size is the target's and not that of the 16 × 16
    // picture.
    EXPECT_EQ(renderer->getOutputSize(), Size(8, 6));
    // The main picture's clip does not apply here.
    drawQuad(*renderer, nullptr, {4, 3}, {4, 3}, 0, {255, 0, 0, 255}, BlendMode::None);
    renderer->pushTarget(inner);
    renderer->clear({0, 255, 0, 255});
    renderer->popTarget();
    std::vector<uint8_t> rgba;
    // Reads columns 6 to 9 of a target 8 wide. The first pixel is inside it, and red there, beyond
    // the 4 × 4 clip, shows that the clip was set aside. Bytes 8 to 11 are column 8, just outside,
    // which must read as clear without making the call fail.
    ASSERT_TRUE(renderer->readPixels(Rect(6, 4, 4, 1), rgba));
    ASSERT_EQ(rgba.size(), 16u);
    EXPECT_EQ((Color4B{rgba[0], rgba[1], rgba[2], rgba[3]}), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ((Color4B{rgba[8], rgba[9], rgba[10], rgba[11]}), kClear) << "outside the target";
    renderer->popTarget();

    renderer->pushTarget(inner);
    // The green was drawn during an earlier push, so a target keeps its picture between uses.
    ASSERT_TRUE(renderer->readPixels(Rect(0, 0, 1, 1), rgba));
    EXPECT_EQ((Color4B{rgba[0], rgba[1], rgba[2], rgba[3]}), (Color4B{0, 255, 0, 255}));
    // Destroying a pushed target takes it off the stack.
    renderer->destroyTarget(inner);
    // The size is the main picture's again without a popTarget call; an extra pop here would be
    // one too many.
    EXPECT_EQ(renderer->getOutputSize(), Size(16, 16));

    // Back on the main picture, whose clip still holds.
    drawQuad(*renderer, nullptr, {8, 8}, {8, 8}, 0, {255, 255, 255, 255}, BlendMode::None);
    // Columns 3 and 4 lie on either side of the clip's right edge at 4. The white quad covers the
    // whole picture, so only the restored clip can leave column 4 as background.
    ASSERT_TRUE(renderer->readPixels(Rect(3, 3, 2, 1), rgba));
    EXPECT_EQ((Color4B{rgba[0], rgba[1], rgba[2], rgba[3]}), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ((Color4B{rgba[4], rgba[5], rgba[6], rgba[7]}), kBackground);
    renderer->destroyTarget(outer);
}

TEST_F(SoftwareRendererTest, RefusesUnusableSizesAndBadIndices) {
    ScopedLogCapture log;
    EXPECT_EQ(SoftwareRenderer::create(0, 4), nullptr);
    EXPECT_EQ(SoftwareRenderer::create(4, 20000), nullptr);
    auto renderer = SoftwareRenderer::create(4, 4);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->createTarget(-1, 3), nullptr);
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(renderer->readPixels(Rect(0, 0, 40000, 1), rgba));

    // Starts from clear pixels, so anything drawn by mistake shows up as a non-zero byte.
    renderer->beginFrame(kClear);
    const Vertex v[3] = {{{0, 0}, {255, 0, 0, 255}, {0, 0}},
                         {{4, 0}, {255, 0, 0, 255}, {1, 0}},
                         {{0, 4}, {255, 0, 0, 255}, {0, 1}}};
    // Only vertices 0 to 2 exist, so 7 points past the array. The triangle must be dropped before
    // that vertex is read.
    const int bad[3] = {0, 1, 7};
    renderer->drawTriangles(nullptr, v, 3, bad, 3, BlendMode::None);
    ASSERT_TRUE(renderer->readPixels(Rect(0, 0, 4, 4), rgba));
    // 4 × 4 pixels of four bytes each make 64.
    EXPECT_EQ(rgba, std::vector<uint8_t>(64, 0)) << "an index out of range draws nothing";
    // Five calls above are refused but only four lines are logged, so at least one refusal is
    // silent. Adding or removing a message changes this count.
    EXPECT_EQ(log.lines().size(), 4u);
}

}  // namespace
