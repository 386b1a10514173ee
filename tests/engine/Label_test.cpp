#include "engine/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/SDLRenderer.h"

namespace {

using engine::Label;
using engine::RefPtr;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

constexpr int kWidth = 240;
constexpr int kHeight = 120;

/// The bright pixels of a frame drawn on black: where the text landed.
struct Ink {
    int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1;
    int pixels = 0;
    bool tintedRed = true;  // every inked pixel is red rather than white
    bool any() const { return pixels > 0; }
};

class LabelTest : public coral::test::SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        renderer = engine::SDLRenderer::createOffscreen(kWidth, kHeight);
        ASSERT_TRUE(renderer);
    }

    /// Draws the node alone (design space = output pixels, y up) and finds
    /// its ink.
    Ink render(engine::Node* node) {
        renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
        engine::DrawContext context;
        context.renderer = renderer.get();
        context.transform = engine::AffineTransform{1, 0, 0, -1, 0, float(kHeight)};
        node->visit(context);
        renderer->endFrame();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer->readPixels(engine::Rect(0, 0, kWidth, kHeight), rgba));
        Ink ink;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
                if (std::max({p[0], p[1], p[2]}) < 96) continue;
                ++ink.pixels;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                if (p[1] > 60 || p[2] > 60) ink.tintedRed = false;
            }
        }
        return ink;
    }

    /// A label in a box whose lower-left corner sits at (20, 20).
    RefPtr<Label> boxed(const std::string& text, TextHAlignment h, TextVAlignment v,
                        Size box = Size(200, 80)) {
        RefPtr<Label> label = Label::create(text, "Helvetica", 20, box, h, v);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(20, 20);
        return label;
    }

    std::unique_ptr<engine::SDLRenderer> renderer;
};

TEST_F(LabelTest, TextIsDrawnInsideItsBox) {
    RefPtr<Label> label = boxed("Hello reef", TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_EQ(label->getContentSize(), Size(200, 80));
    const Ink ink = render(label);
    ASSERT_TRUE(ink.any());
    // The box spans x 20..220 and, in output rows (y down), 20..100.
    EXPECT_GE(ink.minX, 20);
    EXPECT_LE(ink.maxX, 220);
    EXPECT_GE(ink.minY, 20);
    EXPECT_LE(ink.maxY, 100);
}

TEST_F(LabelTest, AlignmentMovesTheTextWithinTheBox) {
    const struct {
        TextHAlignment h;
        TextVAlignment v;
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top},
        {TextHAlignment::Center, TextVAlignment::Center},
        {TextHAlignment::Right, TextVAlignment::Bottom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        // "y" reaches down to the line's descent, "F" up to its ascent.
        const Ink ink = render(boxed("Fishy", c.h, c.v));
        ASSERT_TRUE(ink.any());
        const int slack = 6;  // side bearings and line spacing
        switch (c.h) {
            case TextHAlignment::Left:
                EXPECT_LE(ink.minX, 20 + slack);
                break;
            case TextHAlignment::Center:
                EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 120, slack);
                break;
            case TextHAlignment::Right:
                EXPECT_GE(ink.maxX, 220 - slack);
                break;
        }
        switch (c.v) {
            case TextVAlignment::Top:
                EXPECT_LE(ink.minY, 20 + slack);
                break;
            case TextVAlignment::Center:
                EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 60, slack);
                break;
            case TextVAlignment::Bottom:
                EXPECT_GE(ink.maxY, 100 - slack);
                break;
        }
    }
}

TEST_F(LabelTest, EveryFontNameDrawsTextAndUnknownNamesFallBack) {
    for (const char* name : {"Helvetica", "Thonburi", "Marker Felt", "Bold", "Arial",
                             "No Such Font Anywhere", "missing-font.ttf", ""}) {
        SCOPED_TRACE(name);
        RefPtr<Label> label = Label::create("Catch 42", name, 24);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(10, 40);
        ASSERT_NE(label->getTexture(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(label->getFontFile())) << label->getFontFile();
        EXPECT_TRUE(render(label).any());
    }
}

TEST_F(LabelTest, BoldNamesDrawHeavierText) {
    EXPECT_TRUE(engine::resolveFontName("Bold").bold);
    EXPECT_TRUE(engine::resolveFontName("Arial-BoldMT").bold);
    EXPECT_FALSE(engine::resolveFontName("Arial").bold);

    RefPtr<Label> regular = Label::create("Heavy", "Arial", 30);
    RefPtr<Label> bold = Label::create("Heavy", "Arial-BoldMT", 30);
    for (Label* label : {regular.get(), bold.get()}) {
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(10, 30);
    }
    EXPECT_GT(render(bold).pixels, render(regular).pixels * 11 / 10);
}

TEST_F(LabelTest, TextureIsRemadeOnlyWhenTheTextLooksDifferent) {
    RefPtr<Label> label = Label::create("Gold 10", "Thonburi", 20);
    RefPtr<engine::Texture2D> texture = label->getTexture();
    ASSERT_TRUE(texture);

    label->setString("Gold 10");
    label->setColor(engine::Color3B{255, 0, 0});
    label->setOpacity(128);
    EXPECT_EQ(label->getTexture(), texture.get()) << "same text, only tinted";

    const std::vector<std::function<void()>> changes = {
        [&] { label->setString("Gold 20"); },
        [&] { label->setFontSize(30); },
        [&] { label->setFontName("Bold"); },
        [&] { label->setDimensions(Size(150, 50)); },
        [&] { label->setHorizontalAlignment(TextHAlignment::Right); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        texture = label->getTexture();
        changes[i]();
        EXPECT_NE(label->getTexture(), texture.get());
    }
}

TEST_F(LabelTest, ColourTintsTheGlyphs) {
    RefPtr<Label> label = boxed("Red", TextHAlignment::Left, TextVAlignment::Top);
    label->setColor(engine::Color3B{255, 0, 0});
    const Ink ink = render(label);
    ASSERT_TRUE(ink.any());
    EXPECT_TRUE(ink.tintedRed);
}

TEST_F(LabelTest, LineFeedsAndWrappingMakeLinesThatStayInTheBox) {
    RefPtr<Label> twoLines = Label::create("first\nsecond", "Helvetica", 20);
    RefPtr<Label> oneLine = Label::create("first", "Helvetica", 20);
    EXPECT_EQ(twoLines->getLineCount(), 2);
    EXPECT_NEAR(twoLines->getContentSize().height, 2 * oneLine->getContentSize().height, 1.0);

    // Width only: wraps at 90 and takes the text's height.
    RefPtr<Label> wrapped = Label::create("the quick brown fish swims over the reef", "Helvetica",
                                          18, Size(90, 0), TextHAlignment::Left);
    EXPECT_GT(wrapped->getLineCount(), 2);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 90);
    wrapped->setAnchorPoint(Vec2(0, 0));
    wrapped->setPosition(20, 0);
    const Ink ink = render(wrapped);
    ASSERT_TRUE(ink.any());
    EXPECT_LE(ink.maxX, 110);

    // A word longer than the box is cut rather than overflowing.
    RefPtr<Label> longWord =
        Label::create("Supercalifragilistic", "Helvetica", 18, Size(60, 0), TextHAlignment::Left);
    EXPECT_GT(longWord->getLineCount(), 1);
}

TEST_F(LabelTest, MalformedUtf8AndEmptyTextAreSafe) {
    RefPtr<Label> broken = Label::create(std::string("ab\xff\xfe\xc3", 5) + "cd", "Arial", 20);
    ASSERT_NE(broken->getTexture(), nullptr);
    broken->setAnchorPoint(Vec2(0, 0));
    EXPECT_TRUE(render(broken).any());

    RefPtr<Label> empty = Label::create("", "Arial", 20);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_FALSE(render(empty).any());

    RefPtr<Label> emptyBox = Label::create("", "Arial", 20, Size(50, 30), TextHAlignment::Left);
    EXPECT_EQ(emptyBox->getContentSize(), Size(50, 30));
}

}  // namespace
