#pragma once
// One font file opened at one pixel size through FreeType: metrics, glyph
// coverage and the width of a run of text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FontFace {
  public:
    /// Coverage of a rendered run: one byte a pixel, rows top down.
    struct Coverage {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> alpha;
    };

    /// Null when FreeType cannot read the file; `error` says why.
    static std::unique_ptr<FontFace> open(const std::string& file, int pixelSize,
                                          bool syntheticBold, std::string* error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int ascent() const { return _ascent; }
    /// Below the baseline: zero or negative.
    int descent() const { return _descent; }
    int height() const { return _ascent - _descent; }
    int lineSkip() const { return _lineSkip; }

    /// The family the file names itself ("DejaVu Sans"), and whether its
    /// own style is bold.
    std::string familyName() const;
    bool isBoldStyle() const;

    bool provides(char32_t cp) const;
    /// The top of the glyph's ink above the baseline; false without a glyph.
    bool glyphTop(char32_t cp, int& top) const;
    /// Pen advance over text[begin, end), kerning included.
    int measure(const std::u32string& text, size_t begin, size_t end) const;
    /// text[begin, end) drawn from the pen at 0: `width` is the measured
    /// advance, `height` the font's height grown upwards by any ink reaching
    /// above the ascent, so the baseline sits at height - (-descent).
    Coverage render(const std::u32string& text, size_t begin, size_t end) const;

  private:
    FontFace() = default;
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _ascent = 0;
    int _descent = 0;
    int _lineSkip = 0;
};

}  // namespace engine
