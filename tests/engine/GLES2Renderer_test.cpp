// The OpenGL ES 2 renderer against the software renderer: the same node
// trees give the same pixels (within rounding and filtering), textures are
// uploaded once and again after a lost context, clips and read-back follow
// the same rules.

#include "engine/GLES2Renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderTestSupport.h"
#include "engine/EglPbuffer.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "support/PixelAgreement.h"
#include "support/TestPaths.h"

using namespace engine;
using namespace coral::test;

namespace {

// Both renderers are made at this size, and pixelAt takes its row length from kW, so a buffer read
// back at another width would be indexed wrongly.
constexpr int kW = 160;
constexpr int kH = 120;
// The mixed scene uses this tolerance, because rotated edges and text may be filtered a little
// differently. The flat colour test passes 1 instead, and the lost context tests pass 0.
constexpr int kTolerance = 12;

// Draws one whole frame and returns its pixels, read back only after endFrame. A null node leaves
// just the clear colour. A failed read-back fails the test but does not stop it, so the caller
// still gets the vector.
std::vector<uint8_t> drawWith(Renderer& renderer, Node* node, Color4B clear = kBlack) {
    const Size size = renderer.getOutputSize();
    renderer.beginFrame(clear);
    if (node) {
        DrawContext context;
        context.renderer = &renderer;
        // Nodes measure y upwards and the frame counts rows downwards, so y becomes height - y. A
        // label at y = 105 in the 120 high frame is centred on row 15.
        context.transform = AffineTransform{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, size.height};
        node->visit(context);
    }
    renderer.endFrame();
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer.readPixels(Rect(0, 0, size.width, size.height), rgba));
    return rgba;
}

// Takes its row from the top, as the read-back is laid out, so a node placed at y is looked up at
// kH - y. Pixel (20, 100) starts at byte (100 * 160 + 20) * 4 = 64080. The index is not checked,
// so the point must lie inside the frame.
Color4B pixelAt(const std::vector<uint8_t>& rgba, int x, int yDown) {
    const uint8_t* p = &rgba[(static_cast<size_t>(yDown) * kW + static_cast<size_t>(x)) * 4];
    return Color4B{p[0], p[1], p[2], p[3]};
}

// Gives each test its own GL context and one renderer of each kind, all of the same size. Where no
// context can be made the tests are skipped, not failed.
class GLES2RendererTest : public DrawingTest {
  protected:
    void SetUp() override {
        std::string why;
        // The context comes first because the GL renderer can make no GL calls without one.
        _context = EglPbuffer::create(kW, kH, &why);
        if (!_context) GTEST_SKIP() << "no OpenGL ES context on this machine: " << why;
        _gles = GLES2Renderer::create(kW, kH);
        ASSERT_TRUE(_gles);
        _software = SDLRenderer::createOffscreen(kW, kH);
        ASSERT_TRUE(_software);
    }
    void TearDown() override {
        // The renderer goes before the context that its GL objects belong to. After a skipped
        // SetUp both pointers are null and the resets do nothing.
        _gles.reset();
        _context.reset();
        DrawingTest::TearDown();
    }

    // Draws the same node with both renderers and lets 1% of the pixels differ by more than the
    // tolerance: of 160 * 120 = 19200 pixels, about 192. Use it for scenes with edges and text.
    // Flat scenes can be held to a share of 1.0.
    void expectAgreement(Node* node, Color4B clear = kBlack) {
        const std::vector<uint8_t> soft = drawWith(*_software, node, clear);
        const std::vector<uint8_t> gl = drawWith(*_gles, node, clear);
        const PixelAgreement agreement = comparePixels(soft, gl, kTolerance);
        EXPECT_GE(agreement.share, 0.99) << agreement.describe();
    }

    std::unique_ptr<EglPbuffer> _context;
    std::unique_ptr<GLES2Renderer> _gles;
    std::unique_ptr<SDLRenderer> _software;
};

// Sprites turned, scaled, tinted and faded; flat colour with alpha; an
// additive sprite; a clipped scroll view; text.
Node* makeMixedScene() {
    Node* root = Node::create();
    // An opaque layer over the whole frame, so the translucent and additive nodes that follow have
    // a known colour to blend with.
    root->addChild(LayerColor::create(Color4B{20, 40, 90, 255}, float(kW), float(kH)));

    Sprite* quad = Sprite::createWithTexture(makeQuadrantTexture(16, 16));
    quad->setPosition(40, 60);
    quad->setScale(3.0f);
    quad->setRotation(30.0f);
    // Nearest sampling keeps the enlarged texels flat, so the two renderers are not compared on
    // how they interpolate between them.
    quad->getTexture()->setAliasTexParameters();
    root->addChild(quad);

    // Alpha climbs by 8 a column, from 0 to 31 * 8 = 248, which still fits a byte. With the tint
    // and opacity set below, one sprite tests texture alpha, colour and fade multiplied together.
    Sprite* faded = Sprite::createWithTexture(makeTexture(32, 32, [](int x, int) {
        return Color4B{255, 200, 40, static_cast<uint8_t>(x * 8)};
    }));
    faded->setPosition(110, 80);
    faded->setColor(Color3B{120, 255, 200});
    faded->setOpacity(180);
    faded->getTexture()->setAliasTexParameters();
    root->addChild(faded);

    LayerColor* veil = LayerColor::create(Color4B{255, 0, 128, 100}, 50, 40);
    veil->setPosition(90, 10);
    root->addChild(veil);

    Sprite* glow = Sprite::createWithTexture(makeTexture(8, 8, [](int, int) {
        return Color4B{90, 90, 30, 200};
    }));
    glow->setBlendMode(BlendMode::Additive);
    // 8 texels at scale 4 make a 32 unit square around (120, 40), which overlaps the veil, so the
    // additive blend also falls on an already blended colour.
    glow->setScale(4.0f);
    glow->setPosition(120, 40);
    glow->getTexture()->setAliasTexParameters();
    root->addChild(glow);

    ScrollView* view = ScrollView::create(Size(40, 30));
    view->setPosition(10, 10);
    LayerColor* wide = LayerColor::create(Color4B{250, 250, 250, 255}, 90, 90);
    // The 90 unit layer reaches from -20 to 70 in the view's own space, past all four sides of the
    // 40 by 30 view, so only the clip gives the visible shape its edges.
    wide->setPosition(-20, -20);
    view->addChild(wide);
    root->addChild(view);

    // The label may come back null. The scene then has no text for either renderer, and the
    // comparison still holds.
    if (Label* label = Label::create("Coral 42", "Bold", 18.0f)) {
        label->setPosition(80, 105);
        root->addChild(label);
    }
    return root;
}

TEST_F(GLES2RendererTest, DrawsTheSamePixelsAsTheSoftwareRenderer) {
    RefPtr<Node> scene = makeMixedScene();
    expectAgreement(scene.get());
    // The same on a transparent target: alpha is composed alike.
    expectAgreement(scene.get(), kClear);
}

// Flat colours and upright edges leave nothing to filter, so every pixel must agree to within 1,
// which allows only for rounding.
TEST_F(GLES2RendererTest, BlendModesAndClipsAgreeExactlyOnFlatColour) {
    struct Case {
        const char* name;
        BlendMode mode;
        Color4B under, over;
    };
    // In the first case an alpha of 128 over opaque blue gives red 255 * 128 / 255 = 128 and blue
    // 200 * 127 / 255, about 100. The cases with a translucent or empty colour beneath also test
    // the alpha that ends up in the target.
    const Case cases[] = {
        {"alpha", BlendMode::Alpha, Color4B{0, 0, 200, 255}, Color4B{255, 0, 0, 128}},
        {"alpha on clear", BlendMode::Alpha, Color4B{0, 0, 0, 0}, Color4B{255, 255, 0, 64}},
        {"additive", BlendMode::Additive, Color4B{100, 20, 20, 255}, Color4B{100, 200, 0, 128}},
        {"additive keeps alpha", BlendMode::Additive, Color4B{0, 0, 0, 80},
         Color4B{200, 0, 0, 255}},
        {"none replaces", BlendMode::None, Color4B{0, 200, 0, 255}, Color4B{10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        RefPtr<Node> root = Node::create();
        root->addChild(LayerColor::create(c.under, float(kW), float(kH)));
        ScrollView* view = ScrollView::create(Size(60, 50));
        view->setPosition(20, 30);
        LayerColor* over = LayerColor::create(c.over, float(kW), float(kH));
        over->setBlendMode(c.mode);
        // Cancels the view's own position, so the layer would cover the whole frame if the view
        // did not clip it.
        over->setPosition(-20, -30);
        view->addChild(over);
        root->addChild(view);

        const std::vector<uint8_t> soft = drawWith(*_software, root.get(), kClear);
        const std::vector<uint8_t> gl = drawWith(*_gles, root.get(), kClear);
        const PixelAgreement agreement = comparePixels(soft, gl, 1);
        EXPECT_EQ(agreement.share, 1.0) << c.name << ": " << agreement.describe();
        // Inside the clip the blend shows; outside only the colour under it.
        EXPECT_COLOR(pixelAt(gl, 5, 5), c.under) << c.name;
        // The view covers x 20 to 80 and y 30 to 80 from the bottom, which is rows 40 to 90 from
        // the top. Point (40, 70) is therefore inside it and (5, 5) outside.
        EXPECT_NE(pixelAt(gl, 40, kH - 50), c.under) << c.name;
    }
}

TEST_F(GLES2RendererTest, UploadsATextureOnceAndAgainWhenItsPixelsChange) {
    RefPtr<Texture2D> texture = makeTexture(4, 4, [](int, int) { return kRed; });
    texture->setAliasTexParameters();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(kW / 2.0f, kH / 2.0f);
    sprite->setScale(10.0f);

    drawWith(*_gles, sprite.get());
    std::vector<uint8_t> frame = drawWith(*_gles, sprite.get());
    // The upload count runs on across frames while the draw call count covers the last frame
    // alone: after two frames both are 1.
    EXPECT_EQ(_gles->getStats().uploads, 1u);
    EXPECT_EQ(_gles->getStats().drawCalls, 1u);
    EXPECT_COLOR(pixelAt(frame, kW / 2, kH / 2), kRed);

    const std::vector<uint8_t> blue = makePixels(4, 4, [](int, int) { return kBlue; });
    // The texture object stays the same and only its pixels change, so recognising the object is
    // not enough for the renderer to draw blue.
    texture->updatePixels(blue.data(), 4, 4);
    frame = drawWith(*_gles, sprite.get());
    EXPECT_EQ(_gles->getStats().uploads, 2u);
    EXPECT_COLOR(pixelAt(frame, kW / 2, kH / 2), kBlue);
}

TEST_F(GLES2RendererTest, ALostContextUploadsEverythingAgainAndDrawsTheSameFrame) {
    RefPtr<Node> scene = makeMixedScene();
    const std::vector<uint8_t> before = drawWith(*_gles, scene.get());
    const unsigned uploads = _gles->getStats().uploads;
    // Without this, the equal counts checked below could both be zero and prove nothing.
    ASSERT_GT(uploads, 0u);

    // The surface goes and a new context comes, as on a recreated surface.
    _context.reset();
    std::string why;
    _context = EglPbuffer::create(kW, kH, &why);
    ASSERT_TRUE(_context) << why;
    // Must come before the next draw: texture and program names from the old context mean nothing
    // in the new one.
    _gles->contextLost();

    const std::vector<uint8_t> after = drawWith(*_gles, scene.get());
    // The count starts afresh with the lost context, so equality means that everything was
    // uploaded once more. A count that ran on would be twice as large.
    EXPECT_EQ(_gles->getStats().uploads, uploads);
    EXPECT_EQ(comparePixels(before, after, 0).share, 1.0);
}

// A picture from a file keeps no pixels once uploaded, so the upload after a
// lost context reads the file again.
TEST_F(GLES2RendererTest, ALostContextUploadsAPictureFromItsFileAgain) {
    const std::string path = makeScratchDir("GLES2LostFilePicture") + "/quad.png";
    writePng(path, 16, 16, [](int x, int y) { return quadrants(x, y, 16, 16); });
    RefPtr<Texture2D> texture = Texture2D::createWithFile(path);
    ASSERT_TRUE(texture);
    texture->setAliasTexParameters();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(kW / 2.0f, kH / 2.0f);
    sprite->setScale(4.0f);

    const std::vector<uint8_t> before = drawWith(*_gles, sprite.get());
    // This is what makes the test meaningful: with no pixels left in memory, the second upload has
    // to get them from the file.
    EXPECT_FALSE(texture->holdsPixels());
    _context.reset();
    std::string why;
    _context = EglPbuffer::create(kW, kH, &why);
    ASSERT_TRUE(_context) << why;
    _gles->contextLost();

    const std::vector<uint8_t> after = drawWith(*_gles, sprite.get());
    EXPECT_EQ(comparePixels(before, after, 0).share, 1.0);
    // At scale 4 the picture is 64 pixels wide and centred on (80, 60), so 8 pixels up and left
    // falls in the first quadrant and 8 down and right in the last.
    EXPECT_COLOR(pixelAt(after, kW / 2 - 8, kH / 2 - 8), kRed);
    EXPECT_COLOR(pixelAt(after, kW / 2 + 8, kH / 2 + 8), kWhite);
}

TEST_F(GLES2RendererTest, ATextureFreedAfterDrawingIsForgotten) {
    {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(makeQuadrantTexture(8, 8));
        sprite->setPosition(20, 20);
        drawWith(*_gles, sprite.get());
        // Here the sprite still holds the texture. It lets go at the end of the block, and the
        // second drain drops whatever the pool still keeps.
        AutoreleasePool::getInstance().drain();
    }
    AutoreleasePool::getInstance().drain();
    // A new texture may reuse the freed one's address: it must be uploaded,
    // not mistaken for the old copy.
    RefPtr<Texture2D> next = makeTexture(8, 8, [](int, int) { return kGreen; });
    next->setAliasTexParameters();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(next.get());
    sprite->setPosition(20, 20);
    const std::vector<uint8_t> frame = drawWith(*_gles, sprite.get());
    EXPECT_COLOR(pixelAt(frame, 20, kH - 20), kGreen);
}

TEST_F(GLES2RendererTest, ReadsBackRectanglesLikeTheSoftwareRenderer) {
    // The texture is as large as the frame, one texel to a pixel, so the buffers can be compared
    // for exact equality.
    RefPtr<Sprite> sprite = Sprite::createWithTexture(makeQuadrantTexture(kW, kH));
    sprite->setPosition(kW / 2.0f, kH / 2.0f);
    drawWith(*_software, sprite.get());
    drawWith(*_gles, sprite.get());
    // One rectangle lies inside, one hangs over the top left with 15 by 15 pixels on the frame,
    // one hangs over the bottom right with 10 by 10, one is wholly outside and one is empty.
    // Reading must succeed for each, and comparing the vectors checks their sizes too.
    for (const Rect& r :
         {Rect(10, 20, 30, 15), Rect(-5, -5, 20, 20), Rect(kW - 10, kH - 10, 30, 30),
          Rect(kW + 5, 0, 10, 10), Rect(0, 0, 0, 5)}) {
        std::vector<uint8_t> soft, gl;
        ASSERT_TRUE(_software->readPixels(r, soft));
        ASSERT_TRUE(_gles->readPixels(r, gl));
        EXPECT_EQ(soft, gl) << r.origin.x << "," << r.origin.y << " " << r.size.width << "x"
                            << r.size.height;
    }
}

}  // namespace
