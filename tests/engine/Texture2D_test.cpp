// Pictures read from files give up their RGBA pixels once a renderer has
// them: the alpha mask stays, the pixels come back from the file on demand,
// and pixels made in memory are never dropped.

#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "support/TestPaths.h"

using namespace engine;
using namespace coral::test;

namespace {

// Every pixel differs in colour and alpha, so a mix-up of rows, channels or
// strides shows.
Color4B ramp(int x, int y) {
    // The casts are needed because brace initialisation refuses to narrow int. On the 9x5 picture
    // nothing wraps: the largest alpha is 8 * 7 + 4 * 13 = 108. (0, 0) has alpha 0, so it is fully
    // transparent.
    return Color4B{static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 30),
                   static_cast<uint8_t>(x + y), static_cast<uint8_t>((x * 7 + y * 13) % 256)};
}

class Texture2DTest : public DrawingTest {
  protected:
    void SetUp() override {
        _dir = makeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        _path = _dir + "/ramp.png";
        writePng(_path, 9, 5, ramp);
    }
    std::string _dir;
    std::string _path;
};

TEST_F(Texture2DTest, ReleasedPixelsKeepTheAlphaMaskAndComeBackFromTheFile) {
    RefPtr<Texture2D> texture = Texture2D::createWithFile(_path);
    ASSERT_TRUE(texture);
    // A copy, not a reference: releasePixels() drops the buffer getRGBA() refers to, and the
    // comparison below needs the first decode.
    const std::vector<uint8_t> decoded = texture->getRGBA();
    ASSERT_EQ(decoded, makePixels(9, 5, ramp));

    texture->releasePixels();
    EXPECT_FALSE(texture->holdsPixels());
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(texture->alphaAt(x, y), ramp(x, y).a) << x << "," << y;
            // The mask is one byte a pixel, row by row with no padding, so (x, y) is at y * 9 + x.
            EXPECT_EQ(texture->getAlphaMask()[y * 9 + x], ramp(x, y).a) << x << "," << y;
        }
    }
    // Columns end at 8 and rows start at 0; a point outside reads as transparent.
    EXPECT_EQ(texture->alphaAt(9, 0), 0);
    EXPECT_EQ(texture->alphaAt(0, -1), 0);
    EXPECT_FALSE(texture->holdsPixels()) << "reading alpha decoded the picture again";
    const unsigned generation = texture->generation();

    // Decodes the file a second time and holds the result, but the generation must not move, since
    // the content has not changed.
    EXPECT_EQ(texture->getRGBA(), decoded);
    EXPECT_TRUE(texture->holdsPixels());
    EXPECT_EQ(texture->generation(), generation) << "the same pixels must not upload again";
}

TEST_F(Texture2DTest, PixelsMadeInMemoryOrReplacedAreKept) {
    RefPtr<Texture2D> made = makeTexture(4, 3, ramp);
    // No file stands behind these pixels, so releasing has to do nothing.
    made->releasePixels();
    EXPECT_TRUE(made->holdsPixels());
    EXPECT_EQ(made->getRGBA(), makePixels(4, 3, ramp));

    // Replaced pixels are no longer the file's: releasing them would lose them.
    RefPtr<Texture2D> replaced = Texture2D::createWithFile(_path);
    ASSERT_TRUE(replaced);
    // Released before the update, so the texture goes from file-backed and empty to holding memory
    // pixels of another size, 2x2 instead of 9x5.
    replaced->releasePixels();
    const std::vector<uint8_t> red = makePixels(2, 2, [](int, int) { return kRed; });
    replaced->updatePixels(red.data(), 2, 2);
    replaced->releasePixels();
    EXPECT_TRUE(replaced->holdsPixels());
    EXPECT_EQ(replaced->getRGBA(), red);
    // ramp(1, 1) has alpha 20, so a mask left from the file would be seen.
    EXPECT_EQ(replaced->alphaAt(1, 1), 255) << "the mask follows the new pixels";
}

TEST_F(Texture2DTest, AFileChangedOrGoneSinceGivesTransparentPixelsOfTheSameSize) {
    for (const bool removed : {false, true}) {
        // The pass before left a 3x3 file behind, so the 9x5 one is written again.
        writePng(_path, 9, 5, ramp);
        RefPtr<Texture2D> texture = Texture2D::createWithFile(_path);
        ASSERT_TRUE(texture);
        texture->releasePixels();
        if (removed) {
            ASSERT_EQ(std::remove(_path.c_str()), 0);
        } else {
            writePng(_path, 3, 3, ramp);
        }
        ScopedLogCapture log;
        const std::vector<uint8_t>& rgba = texture->getRGBA();
        // The size stays 9x5, 180 bytes, though the file now is 3x3 or gone; callers can go on
        // indexing by the size they know.
        EXPECT_EQ(rgba, std::vector<uint8_t>(9 * 5 * 4, 0)) << "removed " << removed;
        EXPECT_EQ(log.lines().size(), 1u) << "removed " << removed;
        EXPECT_TRUE(log.contains("ramp.png")) << "removed " << removed;
        EXPECT_EQ(texture->alphaAt(1, 1), ramp(1, 1).a) << "the mask is the picture's";
    }
}

TEST_F(Texture2DTest, ASoftwareRendererDropsTheCopyAndAnotherStillDrawsThePicture) {
    RefPtr<Texture2D> texture = Texture2D::createWithFile(_path);
    ASSERT_TRUE(texture);
    // Nearest sampling, with the sprite laid exactly over the canvas, maps one texel to one pixel.
    texture->setAliasTexParameters();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get());
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(0, 0);

    Canvas first(9, 5);
    const Pixels a = first.draw(sprite.get(), kClear);
    EXPECT_FALSE(texture->holdsPixels()) << "the renderer has its own copy";

    // This canvas has a renderer without a copy of the texture, so drawing must read the pixels
    // back from the file, then let them go again.
    Canvas second(9, 5);
    const Pixels b = second.draw(sprite.get(), kClear);
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_FALSE(texture->holdsPixels());
    // A pixel of the top row with some colour and full enough alpha to see.
    EXPECT_NE(a.at(4, 4), kClear);
}

// The size from the header must be the decoder's, for the formats the game
// ships; anything else is refused rather than guessed.
TEST_F(Texture2DTest, HeaderSizesMatchTheDecodedPictures) {
    for (const std::string& path :
         {_path, resourceDir() + "/bj01.jpg", resourceDir() + "/loading_bg.jpg",
          resourceDir() + "/fish01.png"}) {
        const std::optional<ImageData> image = loadImage(path);
        ASSERT_TRUE(image) << path;
        int w = 0, h = 0;
        ASSERT_TRUE(readImageSize(path, w, h)) << path;
        EXPECT_EQ(w, image->width) << path;
        EXPECT_EQ(h, image->height) << path;
    }
    const std::string junk = _dir + "/junk.jpg";
    // The byte strings pass their length because they contain zero bytes, at which a plain C
    // string would end.
    for (const std::string& bytes :
         {std::string("not a picture"), std::string("\xFF\xD8\xFF\xE0\x00\x01", 6),
          std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x00\x10", 11)}) {
        std::ofstream(junk, std::ios::binary) << bytes;
        // A value no header gives, so the check below shows that a failed read leaves w alone.
        int w = -7, h = -7;
        EXPECT_FALSE(readImageSize(junk, w, h)) << bytes.size();
        EXPECT_EQ(w, -7);
    }
    int w = 0, h = 0;
    EXPECT_FALSE(readImageSize(_dir + "/absent.png", w, h));
}

TEST_F(Texture2DTest, ADeferredPictureDecodesOnlyWhenItsPixelsAreAskedFor) {
    RefPtr<Texture2D> texture = Texture2D::createWithFileDeferred(_path);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelsWide(), 9);
    EXPECT_EQ(texture->getPixelsHigh(), 5);
    EXPECT_FALSE(texture->holdsPixels());

    // Alpha needs a decode the first time, but only the mask is kept; the colours are decoded
    // again when getRGBA() asks.
    EXPECT_EQ(texture->alphaAt(3, 2), ramp(3, 2).a);
    EXPECT_FALSE(texture->holdsPixels()) << "decoded for the mask only";
    EXPECT_EQ(texture->getRGBA(), makePixels(9, 5, ramp));

    // Not a picture whose size the header gives: decoded now, or nothing.
    const std::string broken = _dir + "/broken.png";
    std::ofstream(broken) << "not a picture";
    ScopedLogCapture log;
    EXPECT_EQ(Texture2D::createWithFileDeferred(broken), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
