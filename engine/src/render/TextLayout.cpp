#include "TextLayout.h"

#include "FontSystem.h"

namespace engine {

namespace {

/// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

/// Marks that draw onto the character before them (accents, variation
/// selectors, joiners): kept in their base's font so they shape with it.
bool attachesToPrevious(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) || cp == 0x200C ||
           cp == 0x200D || (cp >= 0xE0100 && cp <= 0xE01EF);
}

}  // namespace

FontRuns::FontRuns(const std::u32string& text, FontFace* primary, const std::string& fontFile,
                   int pixelSize, bool syntheticBold)
    : _text(text), _primary(primary), _fonts(text.size(), primary) {
    FontSystem& fonts = FontSystem::get();
    // A run of text the chosen font lacks (a Chinese phrase in a Latin
    // font) usually comes from one fallback: try the last one first, so
    // fallbacks are looked up once per run rather than once per character.
    FontFace* lastFallback = nullptr;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        if (cp == U'\n') continue;
        if (i > 0 && attachesToPrevious(cp) && _fonts[i - 1]->provides(cp)) {
            _fonts[i] = _fonts[i - 1];
            continue;
        }
        if (primary->provides(cp)) continue;
        if (lastFallback && lastFallback->provides(cp)) {
            _fonts[i] = lastFallback;
            continue;
        }
        const std::string file = fonts.fallbackFor(cp);
        if (file.empty() || file == fontFile) continue;
        FontFace* fallback = fonts.open(file, pixelSize, syntheticBold);
        if (fallback && fallback->provides(cp)) {
            _fonts[i] = fallback;
            lastFallback = fallback;
        }
    }
}

/// Splits at line feeds, then wraps each paragraph greedily at `wrapWidth`
/// pixels (0: no wrapping): at spaces, between characters of scripts
/// without spaces, and inside a word only when the word alone is too wide.
std::vector<Line> layoutLines(const FontRuns& runs, const std::u32string& text, int wrapWidth) {
    std::vector<Line> lines;
    size_t paragraphStart = 0;
    while (paragraphStart <= text.size()) {
        size_t paragraphEnd = text.find(U'\n', paragraphStart);
        if (paragraphEnd == std::u32string::npos) paragraphEnd = text.size();
        const int wholeWidth = runs.width(paragraphStart, paragraphEnd);
        if (wrapWidth <= 0 || wholeWidth <= wrapWidth) {
            lines.push_back({paragraphStart, paragraphEnd, wholeWidth});
        } else {
            size_t lineStart = paragraphStart;
            while (lineStart < paragraphEnd) {
                // Grow the line one break opportunity at a time.
                size_t lastFit = lineStart;
                size_t pos = lineStart;
                while (pos < paragraphEnd) {
                    size_t next = pos;
                    if (breaksAnywhere(text[next])) {
                        ++next;
                    } else {
                        while (next < paragraphEnd && text[next] != U' ' &&
                               !breaksAnywhere(text[next])) {
                            ++next;
                        }
                    }
                    while (next < paragraphEnd && text[next] == U' ') ++next;
                    size_t visibleEnd = next;
                    while (visibleEnd > lineStart && text[visibleEnd - 1] == U' ') --visibleEnd;
                    if (runs.width(lineStart, visibleEnd) > wrapWidth) break;
                    lastFit = next;
                    pos = next;
                }
                if (lastFit == lineStart) {
                    // A single word wider than the box: cut it between
                    // characters, keeping at least one per line.
                    lastFit = lineStart + 1;
                    while (lastFit < paragraphEnd &&
                           runs.width(lineStart, lastFit + 1) <= wrapWidth) {
                        ++lastFit;
                    }
                }
                size_t visibleEnd = lastFit;
                while (visibleEnd > lineStart && text[visibleEnd - 1] == U' ') --visibleEnd;
                lines.push_back({lineStart, visibleEnd, runs.width(lineStart, visibleEnd)});
                lineStart = lastFit;
                while (lineStart < paragraphEnd && text[lineStart] == U' ') ++lineStart;
            }
        }
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}

/// The laid-out lines' rectangle in node space (y up, design points), as
/// a label places them on its canvas, before the canvas clips them.
Rect textRectInNode(const std::vector<Line>& lines, TextHAlignment hAlignment,
                    TextVAlignment vAlignment, int textHeightPx, int canvasWidth, int canvasHeight,
                    int padLeft, int padTop, int padRight, int padBottom, bool boxed, float scale) {
    if (lines.empty() || scale <= 0.0f) return Rect();
    const int innerWidth = canvasWidth - padLeft - padRight;
    const int innerHeight = canvasHeight - padTop - padBottom;
    int top = padTop;
    if (boxed) {
        if (vAlignment == TextVAlignment::Center) top += (innerHeight - textHeightPx) / 2;
        if (vAlignment == TextVAlignment::Bottom) top += innerHeight - textHeightPx;
    }
    int minLeft = 0;
    int maxRight = 0;
    bool any = false;
    for (const Line& line : lines) {
        if (line.width <= 0) continue;
        int left = padLeft;
        if (hAlignment == TextHAlignment::Center) left += (innerWidth - line.width) / 2;
        if (hAlignment == TextHAlignment::Right) left += innerWidth - line.width;
        minLeft = any ? std::min(minLeft, left) : left;
        maxRight = any ? std::max(maxRight, left + line.width) : left + line.width;
        any = true;
    }
    if (!any) return Rect();
    const float bottomPx = static_cast<float>(canvasHeight - (top + textHeightPx));
    return Rect(minLeft / scale, bottomPx / scale, (maxRight - minLeft) / scale,
                textHeightPx / scale);
}

}  // namespace engine
