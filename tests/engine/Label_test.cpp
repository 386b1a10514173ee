/*
 * Checks text labels from three sides: where their ink lands on screen, what their textures hold,
 * and which font file a name leads to. Placement tests draw a label through render() into a small
 * offscreen frame and measure the bright pixels. Glyph and layout tests look for one label's
 * texture inside another's, so they need no font measurements of their own. Parameterised cases
 * compare whole textures with stored PNG pictures. Near the end, one test swaps the resource
 * search paths for a temporary folder, which a scoped object undoes.
 */
#include "engine/Label.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/SDLRenderer.h"
#include "support/TestPaths.h"

namespace {

using engine::Label;
using engine::RefPtr;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

// Frame size in pixels. A 200 x 80 box at (20, 20) leaves a margin of 20 on each side (20 + 200 +
// 20 = 240, 20 + 80 + 20 = 120), so ink that strays out of the box still lands in the frame and is
// measured.
constexpr int kWidth = 240;
constexpr int kHeight = 120;

/// The bright pixels of a frame drawn on black: where the text landed.
struct Ink {
    // Starts inside out, so the first inked pixel sets all four bounds: one pixel at (30, 40)
    // gives 30, 40, 30, 40. Without ink the bounds mean nothing, so check any() before using them.
    int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1;
    int pixels = 0;
    // Stays true until a counted pixel shows too much green or blue, which makes it true for an
    // empty frame as well.
    bool tintedRed = true;  // every inked pixel is red rather than white
    bool any() const { return pixels > 0; }
};

class LabelTest : public coral::test::SceneGraphTest {
  protected:
    // The base class goes first. A failed ASSERT here makes GoogleTest skip the test body, so the
    // tests can use the renderer without a null check.
    void SetUp() override {
        SceneGraphTest::SetUp();
        renderer = engine::SDLRenderer::createOffscreen(kWidth, kHeight);
        ASSERT_TRUE(renderer);
    }

    /// Draws the node alone (design space = output pixels, y up) and finds
    /// its ink.
    Ink render(engine::Node* node) {
        // The opaque black background is what lets a plain brightness threshold tell text from
        // nothing.
        renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
        engine::DrawContext context;
        context.renderer = renderer.get();
        // Flips y, since nodes count upwards and output rows downwards: row = 120 - y. A box from
        // y 20 to y 100 therefore covers rows 100 down to 20.
        context.transform = engine::AffineTransform{1, 0, 0, -1, 0, float(kHeight)};
        node->visit(context);
        renderer->endFrame();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer->readPixels(engine::Rect(0, 0, kWidth, kHeight), rgba));
        Ink ink;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Four bytes a pixel, rows packed without gaps: (x 3, y 1) starts at byte (240 +
                // 3) * 4 = 972.
                const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
                // The brightest channel decides, so pure red text counts as much as white. Faint
                // antialiased edges fall below 96 and are left out, so the bounds can lie slightly
                // inside the drawn glyphs.
                if (std::max({p[0], p[1], p[2]}) < 96) continue;
                ++ink.pixels;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                // A grey pixel that passed the threshold has at least 96 in each channel and so
                // fails here, while red on black keeps green and blue near 0. The gap between 60
                // and 96 leaves no grey undecided.
                if (p[1] > 60 || p[2] > 60) ink.tintedRed = false;
            }
        }
        return ink;
    }

    /// A label in a box whose lower-left corner sits at (20, 20).
    RefPtr<Label> boxed(const std::string& text, TextHAlignment h, TextVAlignment v,
                        Size box = Size(200, 80)) {
        // Font size 20 is small enough for the short test words to stay on one line of the 200
        // wide box.
        RefPtr<Label> label = Label::create(text, "Helvetica", 20, box, h, v);
        // With the anchor at (0, 0) the position names the lower-left corner, which is what the
        // expected pixel ranges are worked out from.
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(20, 20);
        return label;
    }

    // Belongs to the fixture object, which GoogleTest creates anew for each test, so no frame
    // carries over from one test to the next.
    std::unique_ptr<engine::SDLRenderer> renderer;
};

TEST_F(LabelTest, TextIsDrawnInsideItsBox) {
    RefPtr<Label> label = boxed("Hello reef", TextHAlignment::Left, TextVAlignment::Top);
    // With a box given, the content size is the box and not the smaller extent of the text.
    EXPECT_EQ(label->getContentSize(), Size(200, 80));
    const Ink ink = render(label);
    ASSERT_TRUE(ink.any());
    // The box spans x 20..220 and, in output rows (y down), 20..100.
    EXPECT_GE(ink.minX, 20);
    // maxX is the last inked column itself. The box fills columns 20 to 219, so the limit of 220
    // allows one pixel of rounding, as 100 does for the rows.
    EXPECT_LE(ink.maxX, 220);
    EXPECT_GE(ink.minY, 20);
    EXPECT_LE(ink.maxY, 100);
}

TEST_F(LabelTest, AlignmentMovesTheTextWithinTheBox) {
    // The pairs run along the diagonal: three cases try each horizontal and each vertical setting
    // listed here once, and the two axes are judged independently below.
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
                // The middle of the box: 20 + 200 / 2 = 120. Halving as a double keeps the half
                // pixel when the sum is odd.
                EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 120, slack);
                break;
            case TextHAlignment::Right:
                // The right edge of the box is 220, so the last ink has to reach at least column
                // 214.
                EXPECT_GE(ink.maxX, 220 - slack);
                break;
        }
        switch (c.v) {
            case TextVAlignment::Top:
                // Top means a small row number: the box's upper edge at y 100 becomes row 120 -
                // 100 = 20.
                EXPECT_LE(ink.minY, 20 + slack);
                break;
            case TextVAlignment::Center:
                // The middle row of the box: 20 + 80 / 2 = 60.
                EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 60, slack);
                break;
            case TextVAlignment::Bottom:
                EXPECT_GE(ink.maxY, 100 - slack);
                break;
        }
    }
}

TEST_F(LabelTest, EveryFontNameDrawsTextAndUnknownNamesFallBack) {
    // Mixes family names, a bare style, a file name that leads nowhere and an empty name. Each has
    // to end in a usable font instead of a label without a texture.
    for (const char* name : {"Helvetica", "Thonburi", "Marker Felt", "Bold", "Arial",
                             "No Such Font Anywhere", "missing-font.ttf", ""}) {
        // Names the font in failure messages, as the checks below read the same for each round.
        SCOPED_TRACE(name);
        RefPtr<Label> label = Label::create("Catch 42", name, 24);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(10, 40);
        ASSERT_NE(label->getTexture(), nullptr);
        // The label must report a file that is really on disk, even when the requested name
        // matched nothing.
        EXPECT_TRUE(std::filesystem::exists(label->getFontFile())) << label->getFontFile();
        EXPECT_TRUE(render(label).any());
    }
}

TEST_F(LabelTest, BoldNamesDrawHeavierText) {
    // Checks the name lookup by itself first, so a failure here can be told apart from one in the
    // drawing below.
    EXPECT_TRUE(engine::resolveFontName("Bold").bold);
    EXPECT_TRUE(engine::resolveFontName("Arial-BoldMT").bold);
    EXPECT_FALSE(engine::resolveFontName("Arial").bold);

    RefPtr<Label> regular = Label::create("Heavy", "Arial", 30);
    RefPtr<Label> bold = Label::create("Heavy", "Arial-BoldMT", 30);
    // Raw pointers are enough for the loop because the two RefPtrs above keep the labels alive.
    for (Label* label : {regular.get(), bold.get()}) {
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(10, 30);
    }
    // Asks for over 10% more inked pixels: 1000 regular pixels need more than 1100 bold ones. The
    // multiplication has to come first, since 11 / 10 alone is 1 in integer arithmetic.
    EXPECT_GT(render(bold).pixels, render(regular).pixels * 11 / 10);
}

TEST_F(LabelTest, TextureIsRemadeOnlyWhenTheTextLooksDifferent) {
    RefPtr<Label> label = Label::create("Gold 10", "Thonburi", 20);
    // Holding a reference keeps the old texture alive. Otherwise a new texture could be given the
    // freed address and the pointer comparisons below would take it for the old one.
    RefPtr<engine::Texture2D> texture = label->getTexture();
    ASSERT_TRUE(texture);

    // Sets the text it already has, then colour and opacity, which are applied when drawing and
    // are not baked into the texture.
    label->setString("Gold 10");
    label->setColor(engine::Color3B{255, 0, 0});
    label->setOpacity(128);
    EXPECT_EQ(label->getTexture(), texture.get()) << "same text, only tinted";

    // Applied one after the other to the same label, so each step differs from the state the
    // previous one left. Alignment and padding thus change while a 150 x 50 box is in force.
    const std::vector<std::function<void()>> changes = {
        [&] { label->setString("Gold 20"); },
        [&] { label->setFontSize(30); },
        [&] { label->setFontName("Bold"); },
        [&] { label->setDimensions(Size(150, 50)); },
        [&] { label->setHorizontalAlignment(TextHAlignment::Right); },
        [&] {
            label->setPadding({4, 0, 0, 0});
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // Takes the texture as the previous change left it, so each round judges its own change
        // alone.
        texture = label->getTexture();
        changes[i]();
        // The setter returns nothing to compare, so this call is what brings the new texture into
        // view.
        EXPECT_NE(label->getTexture(), texture.get());
    }
}

TEST_F(LabelTest, TextChangedWhereNothingDrawsIsLaidOutButNotRasterised) {
    RefPtr<Label> label = Label::create("0", "Thonburi", 20);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 30);
    // Two hundred changes with neither a draw nor a getTexture() call in between, as for a counter
    // that nobody sees.
    for (int i = 1; i <= 200; ++i) label->setString("Time " + std::to_string(i));
    // Has to come before render() or getTexture() on this label, as either of them makes the
    // texture.
    EXPECT_FALSE(label->isRasterised());
    // Sizes are known at once, the same as for a label drawn right away.
    RefPtr<Label> drawn = Label::create("Time 200", "Thonburi", 20);
    // Asking for the texture is enough to rasterise a label that was never drawn, which makes this
    // one the reference.
    ASSERT_NE(drawn->getTexture(), nullptr);
    // These getters must answer from the layout alone, with the first label still without a
    // texture.
    EXPECT_EQ(label->getContentSize().width, drawn->getContentSize().width);
    EXPECT_EQ(label->getContentSize().height, drawn->getContentSize().height);
    EXPECT_EQ(label->getLineCount(), drawn->getLineCount());

    // Drawing rasterises it, with the same pixels.
    EXPECT_TRUE(render(label).any());
    // Checked before getTexture() is called on the label, so it is the drawing that is shown to
    // have rasterised it.
    EXPECT_TRUE(label->isRasterised());
    ASSERT_NE(label->getTexture(), nullptr);
    // Equal bytes show that the 199 texts in between left no trace in the final picture.
    EXPECT_EQ(label->getTexture()->getRGBA(), drawn->getTexture()->getRGBA());
}

TEST_F(LabelTest, ColourTintsTheGlyphs) {
    RefPtr<Label> label = boxed("Red", TextHAlignment::Left, TextVAlignment::Top);
    label->setColor(engine::Color3B{255, 0, 0});
    const Ink ink = render(label);
    // Needed because tintedRed is true for a frame without ink, so a label that drew nothing would
    // otherwise pass.
    ASSERT_TRUE(ink.any());
    EXPECT_TRUE(ink.tintedRed);
}

TEST_F(LabelTest, LineFeedsAndWrappingMakeLinesThatStayInTheBox) {
    RefPtr<Label> twoLines = Label::create("first\nsecond", "Helvetica", 20);
    RefPtr<Label> oneLine = Label::create("first", "Helvetica", 20);
    EXPECT_EQ(twoLines->getLineCount(), 2);
    // Two lines take twice the height of one, give or take a pixel of rounding, so no extra space
    // is added between them.
    EXPECT_NEAR(twoLines->getContentSize().height, 2 * oneLine->getContentSize().height, 1.0);

    // Width only: wraps at 90 and takes the text's height.
    RefPtr<Label> wrapped = Label::create("the quick brown fish swims over the reef", "Helvetica",
                                          18, Size(90, 0), TextHAlignment::Left);
    // A height of 0 in the box leaves the number of lines free, so the text may take as many as it
    // needs.
    EXPECT_GT(wrapped->getLineCount(), 2);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 90);
    wrapped->setAnchorPoint(Vec2(0, 0));
    wrapped->setPosition(20, 0);
    const Ink ink = render(wrapped);
    ASSERT_TRUE(ink.any());
    // The left edge at 20 plus the wrap width of 90.
    EXPECT_LE(ink.maxX, 110);

    // A word longer than the box is cut rather than overflowing.
    RefPtr<Label> longWord =
        Label::create("Supercalifragilistic", "Helvetica", 18, Size(60, 0), TextHAlignment::Left);
    // The word holds no space to break at, so more than one line means it was split between
    // letters.
    EXPECT_GT(longWord->getLineCount(), 1);
}

TEST_F(LabelTest, MalformedUtf8AndEmptyTextAreSafe) {
    // FF and FE never occur in UTF-8, and C3 opens a two-byte character that the following "c"
    // does not complete. "cd" is added separately because the hex escape would otherwise swallow
    // both letters as further digits.
    RefPtr<Label> broken = Label::create(std::string("ab\xff\xfe\xc3", 5) + "cd", "Arial", 20);
    ASSERT_NE(broken->getTexture(), nullptr);
    broken->setAnchorPoint(Vec2(0, 0));
    EXPECT_TRUE(render(broken).any());

    RefPtr<Label> empty = Label::create("", "Arial", 20);
    // Empty text has no texture at all, so code that reads a label's texture has to expect null.
    // Drawing such a label must still work and leave the frame black.
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_FALSE(render(empty).any());

    RefPtr<Label> emptyBox = Label::create("", "Arial", 20, Size(50, 30), TextHAlignment::Left);
    // A given box keeps its size even when there is nothing to write in it.
    EXPECT_EQ(emptyBox->getContentSize(), Size(50, 30));
}

/// Whether `part` appears pixel for pixel in `whole` with its top-left corner
/// at (dx, dy).
bool containsAt(const engine::Texture2D& whole, const engine::Texture2D& part, int dx, int dy) {
    // Rejects a part that would stick out before alphaAt() is asked for a pixel outside. A part 10
    // wide in a whole 30 wide fits at dx 0 to 20.
    if (dx < 0 || dy < 0 || dx + part.getPixelsWide() > whole.getPixelsWide() ||
        dy + part.getPixelsHigh() > whole.getPixelsHigh()) {
        return false;
    }
    for (int y = 0; y < part.getPixelsHigh(); ++y) {
        for (int x = 0; x < part.getPixelsWide(); ++x) {
            // Compares alpha only, which carries the glyph shapes. Blank pixels of the part have
            // to be blank in the whole too, so overlapping ink from a neighbour counts as a
            // mismatch.
            if (whole.alphaAt(dx + x, dy + y) != part.alphaAt(x, y)) return false;
        }
    }
    return true;
}

/// The lowest row of columns [left, right) with solid ink: for glyphs
/// without descenders, the baseline.
int lowestInkRow(const engine::Texture2D& texture, int left, int right) {
    // Searches upwards from the bottom row, so the first hit is the lowest one. Alpha must exceed
    // 128 to skip the soft edge below a glyph, and -1 means that the columns hold no solid ink.
    for (int y = texture.getPixelsHigh() - 1; y >= 0; --y) {
        for (int x = left; x < right; ++x) {
            if (texture.alphaAt(x, y) > 128) return y;
        }
    }
    return -1;
}

/// Where `part` appears in `whole`, if anywhere.
std::optional<std::pair<int, int>> findPart(const engine::Texture2D& whole,
                                            const engine::Texture2D& part) {
    // Goes row by row from the top, so among several matches the topmost wins, then the leftmost.
    // A part larger than the whole never enters the loops and yields nullopt.
    for (int dy = 0; dy + part.getPixelsHigh() <= whole.getPixelsHigh(); ++dy) {
        for (int dx = 0; dx + part.getPixelsWide() <= whole.getPixelsWide(); ++dx) {
            if (containsAt(whole, part, dx, dy)) return std::make_pair(dx, dy);
        }
    }
    return std::nullopt;
}

// Kept apart from the digits that follow it in the tests, because "\xA5" directly before "250" in
// one literal would read them as part of the escape.
const char* const kYen = "\xEF\xBF\xA5";  // U+FFE5 fullwidth yen: not in DejaVu Sans

TEST_F(LabelTest, CharactersTheFontLacksComeFromAFallbackAndTheRestStaysInTheFont) {
    const std::string font = "DejaVu Sans";
    // The conversion to std::string is needed: two character pointers cannot be added.
    RefPtr<Label> price = Label::create(std::string(kYen) + "250", font, 24);
    RefPtr<Label> digits = Label::create("250", font, 24);
    RefPtr<Label> sign = Label::create(kYen, font, 24);
    // No installed font has a glyph in the last private-use plane, so this
    // is the chosen font's missing-glyph box.
    RefPtr<Label> missing = Label::create("\xF4\x8F\xBF\xBD", font, 24);
    for (Label* label : {price.get(), digits.get(), sign.get(), missing.get()}) {
        ASSERT_NE(label->getTexture(), nullptr) << label->getString();
        // Even the sign's label reports the chosen font, because getFontFile() names the font of
        // the label and not the one that supplied a missing glyph.
        EXPECT_EQ(label->getFontFile(), digits->getFontFile()) << label->getString();
    }

    // The digits are the chosen font's own glyphs, shifted right past the
    // sign and down onto the taller fallback's baseline.
    const auto digitsAt = findPart(*price->getTexture(), *digits->getTexture());
    ASSERT_TRUE(digitsAt.has_value()) << "digits not drawn in the chosen font";
    // The digits begin exactly where the sign ends. With a sign 24 wide and digits 40 wide, they
    // start at column 24 and the whole is 64 wide.
    EXPECT_EQ(digitsAt->first, sign->getTexture()->getPixelsWide());
    EXPECT_EQ(price->getTexture()->getPixelsWide(),
              sign->getTexture()->getPixelsWide() + digits->getTexture()->getPixelsWide());
    // The sign is the fallback's glyph on the same line, not a box.
    EXPECT_TRUE(containsAt(*price->getTexture(), *sign->getTexture(), 0, 0));
    // Splits the picture into columns [0, signWidth) for the sign and the rest for the digits, so
    // each half's lowest ink can be found separately.
    const int signWidth = sign->getTexture()->getPixelsWide();
    EXPECT_NEAR(lowestInkRow(*price->getTexture(), 0, signWidth),
                lowestInkRow(*price->getTexture(), signWidth, price->getTexture()->getPixelsWide()),
                1)
        << "sign and digits on different baselines";
    const engine::Texture2D& box = *missing->getTexture();
    // Width and bytes together settle whether two pictures are the same, since equal bytes alone
    // could belong to differently shaped textures.
    EXPECT_FALSE(box.getPixelsWide() == sign->getTexture()->getPixelsWide() &&
                 box.getRGBA() == sign->getTexture()->getRGBA())
        << "the sign drew as a missing glyph";
}

TEST_F(LabelTest, MixedFontLinesWrapAndAlignAsWholes) {
    const std::string font = "DejaVu Sans";
    const std::string first = std::string(kYen) + "250";
    const std::string second = std::string(kYen) + "9";
    // Each price drawn alone serves as the picture to look for in the wrapped label, so the
    // expected places follow from measured sizes.
    RefPtr<Label> firstAlone = Label::create(first, font, 20);
    RefPtr<Label> secondAlone = Label::create(second, font, 20);
    const int lineHeight = firstAlone->getTexture()->getPixelsHigh();
    // The row offsets below are multiples of one line height, which only works if both lines are
    // equally tall.
    ASSERT_EQ(secondAlone->getTexture()->getPixelsHigh(), lineHeight);

    // Too narrow for both prices: the second wraps onto its own line.
    const Size box(float(firstAlone->getTexture()->getPixelsWide() + 4), float(3 * lineHeight));
    const struct {
        // Right alignment moves each line by its own width: if the prices are 60 and 35 wide, the
        // box is 64 and they start at 4 and 29.
        TextHAlignment h;
        int firstLeft, secondLeft;
    } cases[] = {
        {TextHAlignment::Left, 0, 0},
        {TextHAlignment::Right, int(box.width) - firstAlone->getTexture()->getPixelsWide(),
         int(box.width) - secondAlone->getTexture()->getPixelsWide()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h));
        RefPtr<Label> wrapped =
            Label::create(first + " " + second, font, 20, box, c.h, TextVAlignment::Bottom);
        EXPECT_EQ(wrapped->getLineCount(), 2);
        ASSERT_NE(wrapped->getTexture(), nullptr);
        // Finding each price whole shows that sign and digits moved together, although they come
        // from different fonts.
        EXPECT_TRUE(
            containsAt(*wrapped->getTexture(), *firstAlone->getTexture(), c.firstLeft, lineHeight));
        EXPECT_TRUE(containsAt(*wrapped->getTexture(), *secondAlone->getTexture(), c.secondLeft,
                               2 * lineHeight));
    }
}

TEST_F(LabelTest, PaddingKeepsTheTextClearOfTheBoxEdges) {
    RefPtr<Label> plain = Label::create("Fishy", "DejaVu Sans", 20);
    // Size of the bare text, from which the expected places are computed, so the cases do not
    // depend on the font's exact metrics.
    const int w = plain->getTexture()->getPixelsWide();
    const int h = plain->getTexture()->getPixelsHigh();
    const struct {
        TextHAlignment hAlign;
        TextVAlignment vAlign;
        // In the order left, top, right, bottom, as the expected places show: {12, 6, 10, 8} takes
        // 10 from the right and 8 from the bottom.
        engine::TextPadding padding;
        // Text is aligned within what the padding leaves. With 20 at the left and 10 at the bottom
        // that is 180 x 70, so text of 50 x 24 lands at 20 + 130 / 2 = 85 and 46 / 2 = 23.
        int left, top;  // where the text lands in the 200 x 80 box
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, {}, 0, 0},
        {TextHAlignment::Left, TextVAlignment::Top, {12, 6, 0, 0}, 12, 6},
        {TextHAlignment::Right, TextVAlignment::Bottom, {12, 6, 10, 8}, 200 - 10 - w, 80 - 8 - h},
        {TextHAlignment::Center,
         TextVAlignment::Center,
         {20, 0, 0, 10},
         20 + (180 - w) / 2,
         (70 - h) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        RefPtr<Label> label =
            Label::create("Fishy", "DejaVu Sans", 20, Size(200, 80), c.hAlign, c.vAlign);
        label->setPadding(c.padding);
        // Padding takes its room from inside a fixed box and does not enlarge it.
        EXPECT_EQ(label->getContentSize(), Size(200, 80));
        ASSERT_NE(label->getTexture(), nullptr);
        const auto at = findPart(*label->getTexture(), *plain->getTexture());
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(*at, std::make_pair(c.left, c.top));
    }

    // Without a box the padding surrounds the text.
    RefPtr<Label> padded = Label::create("Fishy", "DejaVu Sans", 20);
    padded->setPadding({3, 4, 5, 6});
    // The text grows by both sides together: 3 + 5 = 8 across and 4 + 6 = 10 down.
    EXPECT_EQ(padded->getContentSize(), Size(float(w + 8), float(h + 10)));
    EXPECT_TRUE(containsAt(*padded->getTexture(), *plain->getTexture(), 3, 4));

    // The text wraps at the box width less the padding.
    RefPtr<Label> fits = Label::create("reef fish", "DejaVu Sans", 20);
    // Two pixels more than the text needs. A left padding of 10 then leaves 8 too few, which
    // forces the second line.
    const Size box(fits->getContentSize().width + 2, 0);
    RefPtr<Label> wrapped =
        Label::create("reef fish", "DejaVu Sans", 20, box, TextHAlignment::Left);
    EXPECT_EQ(wrapped->getLineCount(), 1);
    wrapped->setPadding({10, 0, 0, 0});
    // The new line count is there straight after setPadding(), with nothing drawn in between.
    EXPECT_EQ(wrapped->getLineCount(), 2);
}

/// Labels whose characters are all in their font, against pictures of how
/// each line has always been drawn: the whole line shaped by that font.
struct OneFontCase {
    // Names the picture in the "labels" fixture folder and also the test case, so it has to be
    // unique and made of letters, digits or underscores.
    const char* golden;
    const char* text;
    const char* font;
    float size;
    Size box;
    TextHAlignment h;
    TextVAlignment v;
};

// Adds the parameter to the label fixture, whose set-up still runs for each case.
class LabelOneFontTest : public LabelTest, public ::testing::WithParamInterface<OneFontCase> {};

TEST_P(LabelOneFontTest, DrawsEachLineInOnePieceAsBefore) {
    const OneFontCase& c = GetParam();
    RefPtr<Label> label = Label::create(c.text, c.font, c.size, c.box, c.h, c.v);
    ASSERT_NE(label->getTexture(), nullptr);
    const std::string path = coral::test::fixturePath(std::string("labels/") + c.golden + ".png");
    // A deliberate change of the text rasteriser redraws the references
    // (check them by eye); the same switch as the screen thumbnails.
    if (const char* update = std::getenv("CORAL_UPDATE_THUMBNAILS"); update && *update) {
        const engine::Texture2D& drawn = *label->getTexture();
        ASSERT_TRUE(engine::savePNG(path, drawn.getRGBA().data(), drawn.getPixelsWide(),
                                    drawn.getPixelsHigh()));
    }
    const std::optional<engine::ImageData> golden = engine::loadImage(path);
    ASSERT_TRUE(golden.has_value()) << path;
    const engine::Texture2D& texture = *label->getTexture();
    // Sizes are compared first, so a change of layout is reported in numbers before the pixels are
    // looked at.
    ASSERT_EQ(texture.getPixelsWide(), golden->width);
    ASSERT_EQ(texture.getPixelsHigh(), golden->height);
    // Compares inside EXPECT_TRUE because EXPECT_EQ would print both byte arrays on failure.
    EXPECT_TRUE(texture.getRGBA() == golden->rgba) << "pixels differ from " << path;
}

// The cases cover free text, explicit line feeds with an empty line, wrapping in a box, and bold.
// The bold text ends in two accented capitals, given as the UTF-8 pairs C3 85 and C3 89.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelOneFontTest,
    ::testing::Values(OneFontCase{"single", "Catch 42 AVA", "DejaVu Sans", 24, Size(),
                                  TextHAlignment::Left, TextVAlignment::Top},
                      OneFontCase{"lines", "first\nsecond\n\nfourth", "DejaVu Sans", 20, Size(),
                                  TextHAlignment::Center, TextVAlignment::Top},
                      OneFontCase{"wrapped", "the quick brown fish swims over the reef",
                                  "DejaVu Sans", 18, Size(120, 100), TextHAlignment::Right,
                                  TextVAlignment::Bottom},
                      OneFontCase{"bold", "Heavy \xC3\x85\xC3\x89", "Bold", 30, Size(160, 50),
                                  TextHAlignment::Center, TextVAlignment::Center}),
    [](const ::testing::TestParamInfo<OneFontCase>& testInfo) {
        return std::string(testInfo.param.golden);
    });

}  // namespace

namespace {

namespace fs = std::filesystem;

/// Resource folders whose "fonts" folder ships the given system font files;
/// the search paths go back as they were at the end.
class ShippedFonts {
  public:
    // Members are initialised in declaration order, so the old search paths are saved before the
    // body replaces them. The process id keeps test runs side by side out of each other's folder.
    // One process should hold a single object at a time, as a second would use the same folder.
    explicit ShippedFonts(std::initializer_list<const char*> files)
        : _previous(engine::FileUtils::getInstance().getSearchPaths()),
          _dir(fs::temp_directory_path() / ("coral-fonts-" + std::to_string(::getpid()))) {
        fs::create_directories(_dir / "fonts");
        for (const char* file : files) {
            // Needs the DejaVu files installed on the system. Overwriting copes with a folder left
            // by an earlier process with the same id.
            fs::copy_file(fs::path("/usr/share/fonts/truetype/dejavu") / file,
                          _dir / "fonts" / file, fs::copy_options::overwrite_existing);
        }
        // Comes last, so if a copy throws, the search paths are still untouched. It replaces the
        // whole list, leaving the temporary fonts as the only shipped ones.
        engine::FileUtils::getInstance().setSearchPaths({_dir.string()});
    }
    ~ShippedFonts() {
        // The paths go back before the folder is deleted, so they never point at a missing folder.
        engine::FileUtils::getInstance().setSearchPaths(_previous);
        std::error_code ignored;
        // The overload with an error code does not throw on a failed deletion, which matters
        // because an exception leaving a destructor ends the program.
        fs::remove_all(_dir, ignored);
    }
    std::string file(const char* name) const { return (_dir / "fonts" / name).string(); }

  private:
    std::vector<std::string> _previous;
    fs::path _dir;
};

TEST_F(LabelTest, ShippedFontsComeFirstAndTheDesktopFindsInstalledFamiliesBeyondThem) {
    // Only serif files are shipped here, so a fallback to them cannot be confused with the sans
    // files found elsewhere. The named object keeps the folder in place until the test ends.
    const ShippedFonts shipped({"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"});
    const struct {
        const char* name;
        std::string file;
        // The two flags are compared separately. They agree in these rows because a bold file is
        // among those shipped.
        bool bold, fileIsBold;
    } cases[] = {
        // Families nobody ships or installs take the shipped default family.
        {"Helvetica", shipped.file("DejaVuSerif.ttf"), false, false},
        {"Thonburi", shipped.file("DejaVuSerif.ttf"), false, false},
        {"Bold", shipped.file("DejaVuSerif-Bold.ttf"), true, true},
        {"Arial-BoldMT", shipped.file("DejaVuSerif-Bold.ttf"), true, true},
        {"DejaVu Serif", shipped.file("DejaVuSerif.ttf"), false, false},
        // Installed but not shipped: found through the system (fontconfig).
        {"DejaVu Sans Mono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::ResolvedFont font = engine::resolveFontName(c.name);
        EXPECT_EQ(font.file, c.file);
        EXPECT_EQ(font.bold, c.bold);
        EXPECT_EQ(font.fileIsBold, c.fileIsBold);
    }
    RefPtr<Label> label = Label::create("Catch 42", "Marker Felt", 24);
    ASSERT_NE(label->getTexture(), nullptr);
    // The label has to take the same route as resolveFontName() for a family that is neither
    // shipped nor installed.
    EXPECT_EQ(label->getFontFile(), shipped.file("DejaVuSerif.ttf"));
}

TEST_F(LabelTest, TheGameResourcesShipTheFontsItsTextIsDrawnWith) {
    // Ends in a slash because the file names are appended as plain text and the result must equal
    // the resolved path exactly.
    const std::string fonts = coral::test::resourceDir() + "/fonts/";
    EXPECT_EQ(engine::resolveFontName("Thonburi").file, fonts + "DejaVuSans.ttf");
    const engine::ResolvedFont bold = engine::resolveFontName("Helvetica Bold");
    EXPECT_EQ(bold.file, fonts + "DejaVuSans-Bold.ttf");
    EXPECT_TRUE(bold.fileIsBold);
}

}  // namespace
