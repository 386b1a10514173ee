#pragma once
// A text label: UTF-8 text in a named font at a size in design points,
// tinted with the node colour. Line feeds break lines; with a box
// (dimensions) the text is word-wrapped to the box width and aligned inside
// it, horizontally (left, centre, right) and vertically (top, centre,
// bottom); text that does not fit is clipped to the box.
//
// Font names are resolved through the system's font configuration to an
// installed family, bold where the name says so ("Bold", "Arial-BoldMT");
// names ending in .ttf/.otf are font files found through FileUtils. A name
// that matches nothing falls back to the default sans-serif font, so a label
// always shows its text. Characters the font lacks are drawn, run by run,
// with an installed font that has them, on the same baseline as the rest of
// the line (a fullwidth currency sign before Latin digits keeps the digits in
// the chosen font). Malformed UTF-8 shows as U+FFFD.
//
// The text is rasterised once into a texture and redrawn from it until the
// text, font, size, box or alignment changes (colour and opacity only tint
// it). A change lays the text out at once (sizes are known straight away)
// and rasterises it when it is next drawn or its texture asked for, so text
// that changes every frame where nothing draws (headless) costs no glyph
// rendering. When the window is larger than the design area the text is rendered
// at the window's resolution, so it stays sharp.
// Content size: the box when one is set, else the size of the text. A box of
// width w and height 0 wraps at w and takes the text's height. The anchor
// point defaults to the centre.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ResolvedFont.h"
#include "engine/TextAlignment.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

class Label : public Node {
  public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlignment hAlignment,
                         TextVAlignment vAlignment = TextVAlignment::Top);
    static Label* create() { return create("", "", 12.0f); }

    bool init(const std::string& text, const std::string& fontName, float fontSize,
              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    /// A zero size means "no box": the label takes the text's size.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return _dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    /// With a box, the text wraps and aligns inside the box less the
    /// padding and the content size stays the box; without one, the padding
    /// is added around the text. Negative values count as zero.
    void setPadding(const TextPadding& padding);
    const TextPadding& getPadding() const { return _padding; }

    /// The rendered text (white glyphs, alpha coverage), or null for empty
    /// text. A new texture is made whenever the text has to be rendered again.
    Texture2D* getTexture() const;
    /// Whether the current text is rasterised already (it is when first
    /// drawn or its texture is asked for).
    bool isRasterised() const { return !_pending; }
    /// The font file the name resolved to (characters it lacks come from
    /// fallback fonts).
    const std::string& getFontFile() const { return _fontFile; }
    /// Number of lines after line feeds and wrapping.
    int getLineCount() const { return _lineCount; }
    /// Where the laid-out text lies in node space (y up), before the box
    /// clips it: wider or taller than the content size when the text does
    /// not fit its box. Empty for empty text.
    const Rect& getTextRect() const { return _textRect; }

    /// Names the node this label's text must lie inside (a plate, ribbon or
    /// panel picture drawn behind it), for layout checks. The nearest node
    /// of that name among the label's relatives (its parent's subtree, then
    /// the grandparent's, ...) is meant. "" for none.
    void setPlateName(const std::string& name) { _plateName = name; }
    const std::string& getPlateName() const { return _plateName; }

    void draw(const DrawContext& context) override;

    Label();
    ~Label() override;

  private:
    // Only the full init makes a usable label; the bare one stays hidden.
    using Node::init;
    void refresh();
    // Rasterises the laid-out text into _texture, if a layout waits.
    void paint() const;
    struct Layout;

    std::string _text;
    std::string _fontName;
    float _fontSize = 12.0f;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::Left;
    TextVAlignment _vAlignment = TextVAlignment::Top;
    TextPadding _padding;

    // Made on demand from the pending layout (see paint()).
    mutable RefPtr<Texture2D> _texture;
    mutable std::unique_ptr<Layout> _pending;
    std::string _fontFile;
    int _lineCount = 0;
    Rect _textRect;
    std::string _plateName;
    // Output pixels per design point the texture was rendered at.
    float _renderScale = 1.0f;
    bool _initialised = false;
};

}  // namespace engine
