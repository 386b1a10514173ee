#pragma once
// Line layout for labels: which font draws each character (fallbacks for
// what the chosen font lacks), greedy wrapping into lines, and where the
// lines lie once aligned.

#include <algorithm>
#include <string>
#include <vector>

#include "FontFace.h"
#include "engine/TextAlignment.h"
#include "engine/Types.h"

namespace engine {

/// The font of every character of a text: the chosen font wherever it has
/// the glyph, else a fallback that has it. Neighbouring characters in the
/// same font form a run, shaped and measured as one piece.
class FontRuns {
  public:
    FontRuns(const std::u32string& text, FontFace* primary, const std::string& fontFile,
             int pixelSize, bool syntheticBold);

    /// Calls f(font, begin, end) for each run of text[begin, end).
    template <typename F>
    void forEachRun(size_t begin, size_t end, F&& f) const {
        while (begin < end) {
            size_t runEnd = begin + 1;
            while (runEnd < end && _fonts[runEnd] == _fonts[begin]) ++runEnd;
            f(_fonts[begin], begin, runEnd);
            begin = runEnd;
        }
    }

    /// Width in pixels of text[begin, end), run by run.
    int width(size_t begin, size_t end) const {
        int total = 0;
        forEachRun(begin, end, [&](FontFace* font, size_t b, size_t e) {
            total += font->measure(_text, b, e);
        });
        return total;
    }

    /// Every font some character is drawn in, the chosen one first.
    std::vector<FontFace*> fontsUsed() const {
        std::vector<FontFace*> used{_primary};
        for (FontFace* font : _fonts) {
            if (std::find(used.begin(), used.end(), font) == used.end()) used.push_back(font);
        }
        return used;
    }

  private:
    const std::u32string& _text;
    FontFace* _primary;
    std::vector<FontFace*> _fonts;
};

/// A line of the laid-out text: text[begin, end) and its width in pixels.
struct Line {
    size_t begin = 0;
    size_t end = 0;
    int width = 0;
};

/// Splits at line feeds, then wraps each paragraph greedily at `wrapWidth`
/// pixels (0: no wrapping): at spaces, between characters of scripts
/// without spaces, and inside a word only when the word alone is too wide.
std::vector<Line> layoutLines(const FontRuns& runs, const std::u32string& text, int wrapWidth);

/// The laid-out lines' rectangle in node space (y up, design points), as
/// a label places them on its canvas, before the canvas clips them.
Rect textRectInNode(const std::vector<Line>& lines, TextHAlignment hAlignment,
                    TextVAlignment vAlignment, int textHeightPx, int canvasWidth, int canvasHeight,
                    int padLeft, int padTop, int padRight, int padBottom, bool boxed, float scale);

}  // namespace engine
