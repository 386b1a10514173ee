/*
 * Lays text out as soon as a property changes, but rasterises it when a texture is first needed.
 * Setters lead to refresh(), which picks the font, breaks lines, sets the content size and parks a
 * layout; drawing or asking for the texture leads to paint(), which uses that layout up and
 * produces white glyphs with coverage in alpha. Several changes in a row therefore cost several
 * layouts but a single texture. Pixel measures carry the render scale, and node measures have it
 * divided out again.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "render/FontFace.h"
#include "render/FontSystem.h"
#include "render/TextLayout.h"
#include "render/Utf8.h"

namespace engine {

namespace {

// Limits the canvas as well as box and padding sides, in pixels after scaling.
constexpr int kMaxTextureSide = 4096;
constexpr int kMaxPixelFontSize = 1024;

}  // namespace

/// A laid-out text waiting to be rasterised: what paint() needs. The runs
/// refer to the text held beside them, so a layout is never moved.
struct Label::Layout {
    explicit Layout(std::u32string decoded) : text(std::move(decoded)) {}
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    std::u32string text;
    // Filled once a font has opened and the text isn't empty, and constructed in place because it
    // refers to the text above.
    std::optional<FontRuns> runs;
    std::vector<Line> lines;
    int canvasWidth = 0;
    int canvasHeight = 0;
    int padLeft = 0;
    int padTop = 0;
    int padRight = 0;
    int padBottom = 0;
    // Zero means the height follows the text, and vertical alignment then has no effect.
    int boxHeight = 0;
    int textHeightPx = 0;
    int lineSkip = 0;
    int ascent = 0;
};

namespace {

/// How far a rendered run's surface reaches above the font's ascent: the
/// renderer grows the surface upwards for glyphs taller than the ascent
/// (capitals with accents in some fonts), which moves its baseline down.
int overflowAboveAscent(FontFace* font, const std::u32string& text, size_t begin, size_t end,
                        int surfaceHeight) {
    // The surface may also have grown downwards, so glyph tops decide how much belongs above. With
    // height 26, surface 30, ascent 20 and a tallest glyph of 23, extra is 4 and the result 3.
    const int extra = surfaceHeight - font->height();
    if (extra <= 0) return 0;
    int top = font->ascent();
    for (size_t i = begin; i < end; ++i) {
        int glyph = 0;
        if (font->glyphTop(text[i], glyph)) top = std::max(top, glyph);
    }
    return std::clamp(top - font->ascent(), 0, extra);
}

/// Copies the coverage of one rendered line into the canvas's alpha.
void blitCoverage(const FontFace::Coverage& rendered, std::vector<uint8_t>& canvas, int canvasWidth,
                  int canvasHeight, int left, int top) {
    for (int y = 0; y < rendered.height; ++y) {
        const int cy = top + y;
        if (cy < 0 || cy >= canvasHeight) continue;
        const uint8_t* row = rendered.alpha.data() + static_cast<size_t>(y) * rendered.width;
        for (int x = 0; x < rendered.width; ++x) {
            const int cx = left + x;
            if (cx < 0 || cx >= canvasWidth) continue;
            // Alpha is the fourth byte of a pixel: in a canvas 10 wide, pixel (2, 1) has it at
            // index 51. Taking the maximum keeps overlapping runs from erasing one another.
            uint8_t& alpha = canvas[(static_cast<size_t>(cy) * canvasWidth + cx) * 4 + 3];
            alpha = std::max(alpha, row[x]);
        }
    }
}

int clampSide(float pixels) {
    // Written as a negation so that NaN also gives 0.
    if (!(pixels > 0.0f)) return 0;
    // The small allowance absorbs float noise: 100.004 stays 100 pixels, while 100.5 becomes 101.
    return std::min(kMaxTextureSide, static_cast<int>(std::ceil(pixels - 0.01f)));
}

float currentRenderScale() {
    // Text drawn into a window larger than the design area is rendered at
    // the window's resolution so it stays sharp; quarter steps keep small
    // window resizes from re-rendering every label.
    const float scale =
        std::max(Director::getInstance().getScaleX(), Director::getInstance().getScaleY());
    // A scale of 1.6 becomes 1.5 and 1.7 becomes 1.75. Windows smaller than the design stay at 1,
    // so text isn't rasterised below design resolution.
    return std::clamp(std::round(scale * 4.0f) / 4.0f, 1.0f, 4.0f);
}

}  // namespace

Label::Label() {
    Node::setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label::~Label() = default;

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createObject<Label>(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize,
                 const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    _dimensions = dimensions;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    // Setters called before this point store their value without a layout; refresh() then runs
    // once with everything in place.
    _initialised = true;
    refresh();
    return true;
}

void Label::setString(const std::string& text) {
    // An unchanged value keeps the finished texture, so setting the same text every frame costs a
    // comparison.
    if (text == _text) return;
    _text = text;
    refresh();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == _fontName) return;
    _fontName = fontName;
    refresh();
}

void Label::setFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    refresh();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == _dimensions) return;
    _dimensions = dimensions;
    refresh();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == _hAlignment) return;
    _hAlignment = alignment;
    refresh();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    // Needs a full refresh although the line breaks stay the same: the text rectangle and the
    // pixels both depend on the alignment.
    if (alignment == _vAlignment) return;
    _vAlignment = alignment;
    refresh();
}

void Label::setPadding(const TextPadding& padding) {
    if (padding == _padding) return;
    _padding = padding;
    refresh();
}

void Label::refresh() {
    if (!_initialised) return;
    FontSystem& fonts = FontSystem::get();
    _renderScale = currentRenderScale();
    const float scale = _renderScale;
    // NaN or infinity would have no meaningful pixel size, so 12 stands in. A size of 20 at scale
    // 1.5 opens the font at 30 pixels.
    const float size = std::isfinite(_fontSize) ? _fontSize : 12.0f;
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(size * scale)), 1, kMaxPixelFontSize);

    auto pending = std::make_unique<Layout>(decodeText(_text));
    const std::u32string& text = pending->text;
    const ResolvedFont resolved = fonts.resolve(_fontName);
    _fontFile = resolved.file;
    // Bold is asked of the font face when the resolved file doesn't already supply it, which
    // avoids thickening a bold file twice.
    FontFace* font = fonts.open(_fontFile, pixelSize, resolved.bold && !resolved.fileIsBold);
    // If the default font fails too, no lines are laid out: the label keeps a size from its box or
    // padding and has no texture.
    if (!font) {
        _fontFile = fonts.defaultFontFile();
        font = fonts.open(_fontFile, pixelSize, resolved.bold);
    }

    // A side of zero or less means no box on that axis, and the measured text decides there.
    const int boxWidth = clampSide(_dimensions.width * scale);
    const int boxHeight = clampSide(_dimensions.height * scale);
    const int padLeft = clampSide(_padding.left * scale);
    const int padTop = clampSide(_padding.top * scale);
    const int padRight = clampSide(_padding.right * scale);
    const int padBottom = clampSide(_padding.bottom * scale);
    // A box narrower than its padding still wraps, one character a line.
    const int wrapWidth = boxWidth > 0 ? std::max(1, boxWidth - padLeft - padRight) : 0;
    std::vector<Line> lines;
    std::optional<FontRuns>& runs = pending->runs;
    int lineSkip = 0;
    int ascent = 0;
    if (font && !text.empty()) {
        runs.emplace(text, font, _fontFile, pixelSize, resolved.bold);
        lines = layoutLines(*runs, text, wrapWidth);
        // Lines are spaced as the chosen font spaces them, grown by however
        // far a fallback font reaches above or below it.
        ascent = font->ascent();
        // Font descent counts as negative below the baseline, so it is flipped to compare depths.
        int descent = -font->descent();
        for (FontFace* used : runs->fontsUsed()) {
            ascent = std::max(ascent, used->ascent());
            descent = std::max(descent, -used->descent());
        }
        // Adds the growth above and below to the font's own spacing. With ascent 20, descent -5
        // and skip 27, a fallback reaching 23 and -6 gives 27 + 3 + 1 = 31.
        lineSkip =
            std::max(1, font->lineSkip() + (ascent - font->ascent()) + (descent + font->descent()));
    }
    _lineCount = static_cast<int>(lines.size());

    int textWidthPx = 0;
    for (const Line& line : lines) textWidthPx = std::max(textWidthPx, line.width);
    const int textHeightPx = std::min(kMaxTextureSide, _lineCount * lineSkip);
    const int paddedWidth = textWidthPx + padLeft + padRight;
    const int paddedHeight = textHeightPx + padTop + padBottom;
    const int canvasWidth = boxWidth > 0 ? boxWidth : std::min(kMaxTextureSide, paddedWidth);
    const int canvasHeight = boxHeight > 0 ? boxHeight : std::min(kMaxTextureSide, paddedHeight);

    if (boxWidth > 0 || boxHeight > 0) {
        // A boxed side reports the exact requested dimension rather than the rounded pixel one, so
        // layout code gets back what it set.
        setContentSize(Size(boxWidth > 0 ? _dimensions.width : paddedWidth / scale,
                            boxHeight > 0 ? _dimensions.height : paddedHeight / scale));
    } else {
        setContentSize(Size(canvasWidth / scale, canvasHeight / scale));
    }

    // Must be computed before the lines are moved into the pending layout below.
    _textRect =
        textRectInNode(lines, _hAlignment, _vAlignment, textHeightPx, canvasWidth, canvasHeight,
                       padLeft, padTop, padRight, padBottom, boxHeight > 0, scale);

    // Dropped before the early return, so a label whose text becomes empty doesn't go on showing
    // its old picture.
    _texture = nullptr;
    _pending.reset();
    if (canvasWidth <= 0 || canvasHeight <= 0 || lines.empty()) return;
    pending->lines = std::move(lines);
    pending->canvasWidth = canvasWidth;
    pending->canvasHeight = canvasHeight;
    pending->padLeft = padLeft;
    pending->padTop = padTop;
    pending->padRight = padRight;
    pending->padBottom = padBottom;
    pending->boxHeight = boxHeight;
    pending->textHeightPx = textHeightPx;
    pending->lineSkip = lineSkip;
    pending->ascent = ascent;
    _pending = std::move(pending);
}

Texture2D* Label::getTexture() const {
    // Paints on demand, so the result is null when there is nothing to show. A changed window
    // scale is picked up by draw(), not here.
    paint();
    return _texture.get();
}

void Label::paint() const {
    if (!_pending) return;
    // Taking the layout out first means it is painted once; later calls return early until
    // refresh() parks another.
    const std::unique_ptr<Layout> layout = std::move(_pending);
    const std::u32string& text = layout->text;
    // Present whenever a layout is pending, because refresh() parks one only if it has lines, and
    // lines come from the runs.
    const FontRuns& runs = *layout->runs;
    const std::vector<Line>& lines = layout->lines;
    const int canvasWidth = layout->canvasWidth, canvasHeight = layout->canvasHeight;
    const int padLeft = layout->padLeft, padTop = layout->padTop;
    const int padRight = layout->padRight, padBottom = layout->padBottom;
    const int boxHeight = layout->boxHeight, textHeightPx = layout->textHeightPx;
    const int lineSkip = layout->lineSkip, ascent = layout->ascent;

    // White glyphs with coverage in alpha: the node colour tints them at
    // draw time, so a colour change needs no new texture.
    std::vector<uint8_t> canvas(static_cast<size_t>(canvasWidth) * canvasHeight * 4, 255);
    for (size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 0;

    const int innerWidth = canvasWidth - padLeft - padRight;
    const int innerHeight = canvasHeight - padTop - padBottom;
    int top = padTop;
    // Text taller than its box gives a negative shift: 60 pixels in an inner height of 40 move up
    // by 10 when centred and 20 at the bottom. The overhang is clipped while copying.
    if (boxHeight > 0) {
        if (_vAlignment == TextVAlignment::Center) top += (innerHeight - textHeightPx) / 2;
        if (_vAlignment == TextVAlignment::Bottom) top += innerHeight - textHeightPx;
    }
    struct RenderedRun {
        FontFace::Coverage coverage;
        int left;
        int baselineOffset;  // surface top above the baseline
    };
    std::vector<RenderedRun> rendered;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // A blank line draws nothing but keeps its height, since line tops are counted by index.
        if (line.begin == line.end) continue;
        int left = padLeft;
        // Without a box the inner width is normally the widest line, so shorter lines align
        // against it. With 200 inside and a line of 150, centring adds 25 and right alignment 50.
        if (_hAlignment == TextHAlignment::Center) left += (innerWidth - line.width) / 2;
        if (_hAlignment == TextHAlignment::Right) left += innerWidth - line.width;
        const int lineTop = top + static_cast<int>(i) * lineSkip;
        // Lines wholly outside the canvas are skipped before their glyphs are rendered.
        if (lineTop >= canvasHeight || lineTop + lineSkip <= 0) continue;

        // Runs share the line's baseline. A line reaching above its top
        // (tall accented capitals) moves down as a whole, as one run would.
        rendered.clear();
        int pen = left;
        int reachAbove = 0;
        // Runs are rendered first and copied later, because the baseline depends on the tallest of
        // them.
        runs.forEachRun(line.begin, line.end, [&](FontFace* runFont, size_t b, size_t e) {
            FontFace::Coverage coverage = runFont->render(text, b, e);
            const int above =
                runFont->ascent() + overflowAboveAscent(runFont, text, b, e, coverage.height);
            const int width = coverage.width;
            rendered.push_back({std::move(coverage), pen, above});
            reachAbove = std::max(reachAbove, above);
            pen += width;
        });
        // With line top 10, ascent 23 and a highest reach of 26, the baseline is 36 instead of 33;
        // a run reaching 20 then starts at row 16.
        const int baseline = lineTop + std::max(ascent, reachAbove);
        for (const RenderedRun& run : rendered) {
            blitCoverage(run.coverage, canvas, canvasWidth, canvasHeight, run.left,
                         baseline - run.baselineOffset);
        }
    }
    _texture = Texture2D::createWithRGBA(canvas.data(), canvasWidth, canvasHeight);
}

void Label::draw(const DrawContext& context) {
    // Catches window resizes, which don't notify labels. It has to precede the size reads below,
    // since a refresh can change the content size.
    if (_initialised && std::abs(currentRenderScale() - _renderScale) > 0.01f) refresh();
    if (!context.renderer) return;
    paint();
    if (!_texture) return;
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    // The texture covers the box (or the text) exactly.
    const Color4B tint{_color.r, _color.g, _color.b, getDisplayedOpacity(context)};
    const AffineTransform& t = context.transform;
    // Node y points up while canvas rows run down, so the node's top edge takes texture row 0.
    Vertex vertices[4] = {
        {t.apply(Vec2(0, h)), tint, Vec2(0, 0)},
        {t.apply(Vec2(w, h)), tint, Vec2(1, 0)},
        {t.apply(Vec2(w, 0)), tint, Vec2(1, 1)},
        {t.apply(Vec2(0, 0)), tint, Vec2(0, 1)},
    };
    // Two triangles sharing the diagonal between corners 0 and 2.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    context.renderer->drawTriangles(_texture.get(), vertices, 4, kIndices, 6, BlendMode::Alpha);
}

}  // namespace engine
