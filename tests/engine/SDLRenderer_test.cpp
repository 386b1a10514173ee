// The SDL renderer on its off-screen surface: clipping, blending, order
// across batched draws, re-uploads, targets, read-back and screenshots.

#include "engine/SDLRenderer.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "SceneTestSupport.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "support/TestPaths.h"

using namespace engine;
using namespace coral::test;

namespace {

class SDLRendererTest : public DrawingTest {};
class SavePngTest : public DrawingTest {};

// A flat or textured axis-aligned rectangle in output pixels (y down).
void fillRect(Renderer& renderer, const Rect& r, Color4B color, Texture2D* texture = nullptr,
              BlendMode blend = BlendMode::Alpha) {
    Vertex v[4];
    // The order is bottom left, bottom right, top left, top right, with getMaxY as the bottom edge
    // because y points down here. It has to match both the uv list below and the corner order
    // Sprite::kQuadIndices expects.
    const Vec2 corners[4] = {{r.getMinX(), r.getMaxY()},
                             {r.getMaxX(), r.getMaxY()},
                             {r.getMinX(), r.getMinY()},
                             {r.getMaxX(), r.getMinY()}};
    // Texture v also grows downwards, so v 1 belongs to the bottom corners and the picture stands
    // upright.
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) v[i] = Vertex{corners[i], color, uv[i]};
    renderer.drawTriangles(texture, v, 4, Sprite::kQuadIndices, 6, blend);
}

// Pixel at output (x, y), y down.
Color4B outputPixel(SDLRenderer& renderer, int x, int y) {
    std::vector<uint8_t> rgba;
    // A failed read is reported as a test failure, and the size check below then returns kClear
    // instead of indexing a buffer that is too short.
    EXPECT_TRUE(renderer.readPixels(Rect(float(x), float(y), 1, 1), rgba));
    if (rgba.size() != 4) return kClear;
    return Color4B{rgba[0], rgba[1], rgba[2], rgba[3]};
}

TEST_F(SDLRendererTest, OffscreenNeedsNoDisplayAndRefusesBadSizes) {
    auto renderer = SDLRenderer::createOffscreen(40, 30);
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->isSoftware());
    EXPECT_EQ(renderer->getOutputSize(), Size(40, 30));

    // Capturing starts after the successful creation, so the count below covers only the three
    // refusals, one line each.
    ScopedLogCapture log;
    EXPECT_EQ(SDLRenderer::createOffscreen(0, 10), nullptr);
    EXPECT_EQ(SDLRenderer::createOffscreen(10, -1), nullptr);
    EXPECT_EQ(SDLRenderer::createForWindow(nullptr), nullptr);
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(SDLRendererTest, NestedClipsIntersectAndEmptyClipDrawsNothing) {
    auto renderer = SDLRenderer::createOffscreen(32, 32);
    renderer->beginFrame(kBlack);
    renderer->pushClip(Rect(0, 0, 16, 32));
    renderer->pushClip(Rect(8, 8, 16, 16));  // intersection: x 8..16, y 8..24
    fillRect(*renderer, Rect(0, 0, 32, 32), kRed);
    renderer->popClip();
    // The outer clip ends at x 16 and this one starts at x 20. Were it to replace the outer clip,
    // or were an empty clip taken as no clip, green would appear at (21, 1).
    renderer->pushClip(Rect(20, 0, 4, 4));  // outside the outer clip: empty
    fillRect(*renderer, Rect(0, 0, 32, 32), kGreen);
    renderer->popClip();
    // Every pushClip is matched by one popClip. This one removes the outer clip, and without it
    // the blue corner at 28..32 would be cut away.
    renderer->popClip();
    fillRect(*renderer, Rect(28, 28, 4, 4), kBlue);  // no clip left
    renderer->endFrame();

    EXPECT_COLOR(outputPixel(*renderer, 10, 10), kRed);
    // The last pixel inside the intersection. The next two checks lie in only one of the two clips
    // each: x 17 is past the outer one, y 5 is above the inner one.
    EXPECT_COLOR(outputPixel(*renderer, 15, 23), kRed);
    EXPECT_COLOR(outputPixel(*renderer, 17, 10), kBlack);
    EXPECT_COLOR(outputPixel(*renderer, 10, 5), kBlack);
    EXPECT_COLOR(outputPixel(*renderer, 21, 1), kBlack);
    EXPECT_COLOR(outputPixel(*renderer, 30, 30), kBlue);
}

TEST_F(SDLRendererTest, BlendModes) {
    auto renderer = SDLRenderer::createOffscreen(30, 10);
    renderer->beginFrame(Color4B{100, 0, 0, 255});
    // Alpha 128 is about half. Alpha blending gives red 100 * 0.5 = 50 and green 200 * 0.5 = 100.
    // Additive blending adds the same 100 green but keeps all 100 red. With None the source
    // replaces the pixel, its alpha of 128 included.
    const Color4B halfGreen{0, 200, 0, 128};
    fillRect(*renderer, Rect(0, 0, 10, 10), halfGreen, nullptr, BlendMode::Alpha);
    fillRect(*renderer, Rect(10, 0, 10, 10), halfGreen, nullptr, BlendMode::Additive);
    fillRect(*renderer, Rect(20, 0, 10, 10), halfGreen, nullptr, BlendMode::None);
    renderer->endFrame();

    EXPECT_COLOR(outputPixel(*renderer, 5, 5), (Color4B{50, 100, 0, 255}));
    EXPECT_COLOR(outputPixel(*renderer, 15, 5), (Color4B{100, 100, 0, 255}));
    EXPECT_COLOR(outputPixel(*renderer, 25, 5), halfGreen);
}

TEST_F(SDLRendererTest, InterleavedTexturesKeepDrawingOrder) {
    auto renderer = SDLRenderer::createOffscreen(16, 16);
    RefPtr<Texture2D> red = makeTexture(1, 1, [](int, int) { return kRed; });
    RefPtr<Texture2D> blue = makeTexture(1, 1, [](int, int) { return kBlue; });
    renderer->beginFrame(kBlack);
    fillRect(*renderer, Rect(0, 0, 16, 16), kWhite, red);
    fillRect(*renderer, Rect(0, 0, 8, 16), kWhite, blue);
    // This has to land on top of the blue quad. Gathering all red quads into one batch ahead of
    // the blue one would leave blue at x 2.
    fillRect(*renderer, Rect(0, 0, 4, 16), kWhite, red);
    fillRect(*renderer, Rect(12, 0, 4, 16), kWhite, red);  // joins the batch above
    renderer->endFrame();

    EXPECT_COLOR(outputPixel(*renderer, 2, 8), kRed);
    EXPECT_COLOR(outputPixel(*renderer, 6, 8), kBlue);
    EXPECT_COLOR(outputPixel(*renderer, 10, 8), kRed);
    // The batches are red, blue and red again, the last holding two quads. Four quads of two
    // triangles each make the 8 triangles.
    EXPECT_EQ(renderer->getStats().geometryCalls, 3u);
    EXPECT_EQ(renderer->getStats().triangles, 8u);
}

TEST_F(SDLRendererTest, ChangedPixelsAreUploadedAgain) {
    auto renderer = SDLRenderer::createOffscreen(8, 8);
    RefPtr<Texture2D> texture = makeTexture(1, 1, [](int, int) { return kRed; });
    renderer->beginFrame(kBlack);
    fillRect(*renderer, Rect(0, 0, 8, 8), kWhite, texture);
    renderer->endFrame();
    // This first frame makes the renderer create its copy of the texture, so the later frames test
    // that a copy already in use is refreshed.
    EXPECT_COLOR(outputPixel(*renderer, 4, 4), kRed);

    // Same size, then a new size.
    const std::vector<uint8_t> green = makePixels(1, 1, [](int, int) { return kGreen; });
    texture->updatePixels(green.data(), 1, 1);
    renderer->beginFrame(kBlack);
    fillRect(*renderer, Rect(0, 0, 8, 8), kWhite, texture);
    renderer->endFrame();
    EXPECT_COLOR(outputPixel(*renderer, 4, 4), kGreen);

    const std::vector<uint8_t> blue = makePixels(2, 2, [](int, int) { return kBlue; });
    // The copy made for 1x1 pixels cannot hold 2x2, so here the size has to follow as well as the
    // contents.
    texture->updatePixels(blue.data(), 2, 2);
    renderer->beginFrame(kBlack);
    fillRect(*renderer, Rect(0, 0, 8, 8), kWhite, texture);
    renderer->endFrame();
    EXPECT_COLOR(outputPixel(*renderer, 4, 4), kBlue);
}

TEST_F(SDLRendererTest, TexturesAndRenderersMayGoInEitherOrder) {
    RefPtr<Texture2D> outlives = makeTexture(2, 2, [](int, int) { return kRed; });
    {
        auto first = SDLRenderer::createOffscreen(4, 4);
        auto second = SDLRenderer::createOffscreen(4, 4);
        RefPtr<Texture2D> dies = makeTexture(2, 2, [](int, int) { return kBlue; });
        // Both frames are left open, so each renderer holds draws that still refer to both
        // textures when one of them is freed.
        for (SDLRenderer* r : {first.get(), second.get()}) {
            r->beginFrame(kBlack);
            fillRect(*r, Rect(0, 0, 4, 4), kWhite, outlives);
            fillRect(*r, Rect(0, 0, 2, 2), kWhite, dies);
        }
        // Dropping this reference is not enough, as the autorelease pool may still hold one.
        // Draining the pool below lets the texture really go.
        dies = nullptr;  // freed while both renderers hold copies and pending draws
        AutoreleasePool::getInstance().drain();
        first->endFrame();
        // The blue quad was queued before its texture was freed and still has to appear when the
        // frame ends.
        EXPECT_COLOR(outputPixel(*first, 1, 1), kBlue);
        EXPECT_COLOR(outputPixel(*first, 3, 3), kRed);
        // The first renderer goes while the second has an unfinished frame using the same texture.
        // Only the first one's copy may go with it, or the red check below fails.
        first.reset();
        second->endFrame();
        EXPECT_COLOR(outputPixel(*second, 3, 3), kRed);
    }
    EXPECT_EQ(outlives->rendererHandle, nullptr) << "every renderer let go of its copy";

    // With its old copies gone, the texture has to be uploaded afresh for a new renderer from the
    // pixels it kept.
    auto again = SDLRenderer::createOffscreen(4, 4);
    again->beginFrame(kBlack);
    fillRect(*again, Rect(0, 0, 4, 4), kWhite, outlives);
    again->endFrame();
    EXPECT_COLOR(outputPixel(*again, 2, 2), kRed);
}

TEST_F(SDLRendererTest, TargetsNestAndReadBackTheirOwnPixels) {
    auto renderer = SDLRenderer::createOffscreen(16, 16);
    // The target belongs to the renderer that made it and is given back with destroyTarget below,
    // after it has been popped and while that renderer still exists.
    SDLRenderer::Target* target = renderer->createTarget(4, 4);
    ASSERT_NE(target, nullptr);
    renderer->beginFrame(kBlack);
    renderer->pushClip(Rect(0, 0, 2, 2));
    renderer->pushTarget(target);
    EXPECT_EQ(renderer->getOutputSize(), Size(4, 4));
    fillRect(*renderer, Rect(0, 0, 4, 4), kGreen);  // the outer clip does not apply
    // Read in the middle of a frame with the target still pushed, so the read has to include the
    // fill just queued and take its pixels from the target, not from the output.
    EXPECT_COLOR(outputPixel(*renderer, 3, 3), kGreen);
    renderer->popTarget();
    // The clip pushed before the target is in force again, so this full size fill reaches only x
    // 0..2 and y 0..2.
    fillRect(*renderer, Rect(0, 0, 16, 16), kRed);  // clipped to 2x2 again
    renderer->popClip();
    renderer->endFrame();

    EXPECT_EQ(renderer->getOutputSize(), Size(16, 16));
    EXPECT_COLOR(outputPixel(*renderer, 1, 1), kRed);
    // Black here shows two things: the red fill stayed inside the clip, and the green drawn into
    // the target did not reach the output.
    EXPECT_COLOR(outputPixel(*renderer, 3, 3), kBlack);
    renderer->destroyTarget(target);
}

TEST_F(SDLRendererTest, ReadPixelsOutsideTheOutputReadsZero) {
    auto renderer = SDLRenderer::createOffscreen(4, 4);
    renderer->beginFrame(kWhite);
    renderer->endFrame();
    std::vector<uint8_t> rgba;
    // The rectangle spans x -1..2 and y 2..5 on a 4x4 output, so its first column and last row lie
    // outside. The buffer still has all 3x3 pixels, with column c at x c - 1 and row r at y r + 2.
    ASSERT_TRUE(renderer->readPixels(Rect(-1, 2, 3, 3), rgba));
    ASSERT_EQ(rgba.size(), 3u * 3u * 4u);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * 3 + x) * 4];
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_COLOR(pixel(0, 0), kClear);  // x = -1
    EXPECT_COLOR(pixel(1, 0), kWhite);
    EXPECT_COLOR(pixel(2, 1), kWhite);
    EXPECT_COLOR(pixel(1, 2), kClear);  // y = 4
}

TEST_F(SDLRendererTest, SmoothTexturesBlendNeighboursAndNearestOnesDoNot) {
    // Black and white texels stretched over 16 pixels: nearest sampling
    // only ever shows one of the two, linear filtering shows greys between.
    const auto greysAcrossTheSeam = [](bool smooth) {
        auto renderer = SDLRenderer::createOffscreen(16, 4);
        RefPtr<Texture2D> texture =
            makeTexture(2, 1, [](int x, int) { return x == 0 ? kBlack : kWhite; });
        texture->setSmooth(smooth);
        // The red clear colour is a guard: a pixel the quad failed to cover would have unequal red
        // and green and fail the check in the loop.
        renderer->beginFrame(kRed);
        fillRect(*renderer, Rect(0, 0, 16, 4), kWhite, texture);
        renderer->endFrame();
        int greys = 0;
        for (int x = 0; x < 16; ++x) {
            const Color4B c = outputPixel(*renderer, x, 2);
            EXPECT_EQ(c.r, c.g) << "x " << x;
            // The margins of 10 at either end keep a slightly rounded black or white from counting
            // as grey.
            if (c.r > 10 && c.r < 245) ++greys;
        }
        return greys;
    };
    EXPECT_EQ(greysAcrossTheSeam(false), 0);
    // Each texel is 8 pixels wide with its centre at x 4 or x 12. Linear filtering ramps between
    // the centres, which gives about 8 greys, so more than 2 leaves room for differences in
    // sampling.
    EXPECT_GT(greysAcrossTheSeam(true), 2);
}

class ScreenshotTest : public SceneGraphTest {};

TEST_F(ScreenshotTest, DirectorSavesTheDrawnFrameAsPng) {
    auto renderer = SDLRenderer::createOffscreen(48, 32);
    // Frame and design size are equal, so one design unit is one pixel and the positions below can
    // be read straight off the image.
    director().setFrameSize(Size(48, 32));
    director().setDesignResolutionSize(48, 32, ResolutionPolicy::NoBorder);
    director().setRenderer(renderer.get());
    Scene* scene = runNewScene();
    Sprite* sprite = Sprite::createWithTexture(makeQuadrantTexture(16, 16));
    sprite->setPosition(8, 8);  // lower-left corner of the design area
    scene->addChild(sprite);

    const std::string path = makeScratchDir("screenshot") + "/shot.png";
    ASSERT_TRUE(director().saveScreenshot(path));
    // The director was given a plain pointer, and the local renderer is destroyed before the
    // fixture's TearDown runs. Detaching it here keeps the director from holding a dangling
    // pointer.
    director().setRenderer(nullptr);

    std::optional<ImageData> image = loadImage(path);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 48);
    ASSERT_EQ(image->height, 32);
    Pixels px{48, 32, image->rgba};
    // The sprite is centred on (8, 8) and covers 0..16 both ways. With y up, (4, 12) is its upper
    // left quarter and (12, 4) its lower right one, so a flipped or mirrored image would swap the
    // colours.
    EXPECT_COLOR(px.at(4, 12), kRed);
    EXPECT_COLOR(px.at(12, 12), kGreen);
    EXPECT_COLOR(px.at(4, 4), kBlue);
    EXPECT_COLOR(px.at(12, 4), kWhite);
    EXPECT_COLOR(px.at(30, 20), kBlack);
}

TEST_F(SavePngTest, UnwritablePathFailsWithOneLineAndLeavesNothing) {
    // Four bytes are one complete 1x1 image, so the pixel data gives no reason for the failures
    // below.
    const std::vector<uint8_t> rgba(4, 255);
    ScopedLogCapture log;
    EXPECT_FALSE(savePNG("/nonexistent-folder/x.png", rgba.data(), 1, 1));
    EXPECT_FALSE(savePNG("", rgba.data(), 1, 1));
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
