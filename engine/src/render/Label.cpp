#include "engine/Label.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "FontFace.h"
#include "platform/Platform.h"

namespace engine {

namespace {

constexpr int kMaxTextureSide = 4096;
constexpr int kMaxPixelFontSize = 1024;
constexpr char32_t kReplacementChar = 0xFFFD;

// ---------------------------------------------------------------- UTF-8 ----

/// Decodes one code point at text[i], advancing i; malformed bytes read as
/// U+FFFD one byte at a time, so any input decodes.
char32_t decodeUtf8(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return kReplacementChar;
    }
    if (i + extra >= text.size()) {
        ++i;
        return kReplacementChar;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacementChar;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementChar;
    }
    i += extra + 1;
    return cp;
}

/// Valid UTF-8 with tabs as spaces and carriage returns dropped; other
/// control characters (which fonts draw as boxes) are removed too.
std::u32string decodeText(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = decodeUtf8(text, i);
        if (cp == '\t') cp = ' ';
        if (cp == '\n' || cp >= 0x20) {
            if (cp != 0x7F) out += cp;
        }
    }
    return out;
}

/// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

// ---------------------------------------------------------------- fonts ----

std::string toLower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool isFontFileName(const std::string& name) {
    const std::string lower = toLower(name);
    return endsWith(lower, ".ttf") || endsWith(lower, ".otf") || endsWith(lower, ".ttc");
}

/// Fonts are found first among the files shipped with the game (the
/// "fonts" folder of each resource folder), the same on every platform; the
/// platform may know more (installed families, fonts for other scripts).
class FontSystem {
  public:
    static FontSystem& get() {
        static FontSystem instance;
        return instance;
    }

    ResolvedFont resolve(const std::string& fontName) {
        refreshShipped();
        if (auto it = _resolved.find(fontName); it != _resolved.end()) return it->second;
        ResolvedFont font = resolveUncached(fontName);
        _resolved[fontName] = font;
        return font;
    }

    /// The default regular font file, or "" when there is none.
    const std::string& defaultFontFile() {
        refreshShipped();
        if (!_defaultResolved) {
            _defaultResolved = true;
            _defaultFile = shippedDefault(false).file;
            if (_defaultFile.empty() || !open(_defaultFile, 12, false)) {
                _defaultFile = platform::systemDefaultFont();
            }
            if (!open(_defaultFile, 12, false)) {
                logError("label: no usable font shipped or installed; labels draw no text");
                _defaultFile.clear();
            }
        }
        return _defaultFile;
    }

    /// An open font, cached by (file, size, synthetic bold); null when the
    /// file cannot be read (logged once per file).
    FontFace* open(const std::string& file, int pixelSize, bool syntheticBold) {
        if (file.empty()) return nullptr;
        const auto key = std::make_tuple(file, pixelSize, syntheticBold);
        if (auto it = _fonts.find(key); it != _fonts.end()) return it->second.get();
        if (_badFiles.count(file)) return nullptr;
        std::string why;
        std::unique_ptr<FontFace> font = FontFace::open(file, pixelSize, syntheticBold, &why);
        if (!font) {
            _badFiles.insert(file);
            logWarning("label: cannot open font file '%s' (%s); using the default font",
                       file.c_str(), why.c_str());
            return nullptr;
        }
        return _fonts.emplace(key, std::move(font)).first->second.get();
    }

    /// A font file holding `cp`, for text the chosen font cannot show: a
    /// shipped one first, else one the platform knows.
    std::string fallbackFor(char32_t cp) {
        if (auto it = _fallbacks.find(cp); it != _fallbacks.end()) return it->second;
        std::string file;
        for (const Shipped& shipped : _shipped) {
            FontFace* face = open(shipped.file, 12, false);
            if (face && face->provides(cp)) {
                file = shipped.file;
                break;
            }
        }
        if (file.empty()) file = platform::systemFontWith(cp);
        _fallbacks[cp] = file;
        return file;
    }

  private:
    struct Shipped {
        std::string file;
        std::string family;  // lower case
        bool bold = false;
    };

    /// Reads the shipped font folders again when the search paths changed
    /// (every answer so far may have changed with them).
    void refreshShipped() {
        const std::vector<std::string>& paths = FileUtils::getInstance().getSearchPaths();
        if (_shippedScanned && paths == _scannedPaths) return;
        _shippedScanned = true;
        _scannedPaths = paths;
        _shipped.clear();
        _resolved.clear();
        _fallbacks.clear();
        _defaultResolved = false;
        std::vector<std::string> folders;
        for (const std::string& dir : paths) folders.push_back(dir.empty() ? "fonts" : dir + "/fonts");
        if (paths.empty()) folders.push_back("fonts");
        for (const std::string& folder : folders) {
            std::error_code error;
            std::vector<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                if (entry.is_regular_file(error) && isFontFileName(entry.path().string())) {
                    files.push_back(entry.path().string());
                }
            }
            std::sort(files.begin(), files.end());
            for (const std::string& file : files) {
                FontFace* face = open(file, 12, false);
                if (!face) continue;
                _shipped.push_back(Shipped{file, toLower(face->familyName()), face->isBoldStyle()});
            }
        }
    }

    /// A shipped face of the family in the weight asked, else in the other
    /// weight (bold is then synthesised); no file when the family is not
    /// shipped.
    ResolvedFont shippedFamily(const std::string& family, bool bold) const {
        ResolvedFont font;
        font.bold = bold;
        const std::string wanted = toLower(family);
        for (const Shipped& shipped : _shipped) {
            if (shipped.family != wanted) continue;
            if (font.file.empty() || (shipped.bold == bold && font.fileIsBold != bold)) {
                font.file = shipped.file;
                font.fileIsBold = shipped.bold;
            }
        }
        return font;
    }

    /// The shipped default family (that of the first regular shipped face)
    /// in the weight asked.
    ResolvedFont shippedDefault(bool bold) const {
        const Shipped* first = nullptr;
        for (const Shipped& shipped : _shipped) {
            if (!first || (first->bold && !shipped.bold)) first = &shipped;
            if (!first->bold) break;
        }
        if (!first) {
            ResolvedFont none;
            none.bold = bold;
            return none;
        }
        return shippedFamily(first->family, bold);
    }

    ResolvedFont resolveUncached(const std::string& fontName) {
        if (isFontFileName(fontName)) {
            ResolvedFont font;
            font.file = FileUtils::getInstance().fullPathForFilename(fontName);
            if (!font.file.empty()) return font;
            logWarning("label: font file '%s' not found; using the default font", fontName.c_str());
            font.file = defaultFontFile();
            return font;
        }
        // "Arial-BoldMT", "Helvetica Bold", "Bold": the family is what is
        // left once the style words are gone.
        const std::string lower = toLower(fontName);
        const bool bold = lower.find("bold") != std::string::npos;
        std::string family = fontName.substr(0, fontName.find('-'));
        const std::string lowerFamily = toLower(family);
        if (size_t pos = lowerFamily.find("bold"); pos != std::string::npos) {
            family.erase(pos, 4);
        }
        family = trim(family);

        ResolvedFont font = shippedFamily(family, bold);
        if (!font.file.empty() && open(font.file, 12, false)) return font;
        if (!family.empty()) {
            const platform::SystemFont installed = platform::systemFontOfFamily(family, bold);
            if (!installed.file.empty() && open(installed.file, 12, false)) {
                font.file = installed.file;
                font.fileIsBold = installed.fileIsBold;
                return font;
            }
        }
        font = shippedDefault(bold);
        if (font.file.empty() || !open(font.file, 12, false)) {
            font.file = defaultFontFile();
            font.fileIsBold = false;
        }
        return font;
    }

    bool _shippedScanned = false;
    std::vector<std::string> _scannedPaths;
    std::vector<Shipped> _shipped;
    bool _defaultResolved = false;
    std::string _defaultFile;
    std::map<std::string, ResolvedFont> _resolved;
    std::map<std::tuple<std::string, int, bool>, std::unique_ptr<FontFace>> _fonts;
    std::set<std::string> _badFiles;
    std::map<char32_t, std::string> _fallbacks;
};

// --------------------------------------------------------------- layout ----

/// Marks that draw onto the character before them (accents, variation
/// selectors, joiners): kept in their base's font so they shape with it.
bool attachesToPrevious(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F) || cp == 0x200C ||
           cp == 0x200D || (cp >= 0xE0100 && cp <= 0xE01EF);
}

/// The font of every character of a text: the chosen font wherever it has
/// the glyph, else a fallback that has it. Neighbouring characters in the
/// same font form a run, shaped and measured as one piece.
class FontRuns {
  public:
    FontRuns(const std::u32string& text, FontFace* primary, const std::string& fontFile,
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

}  // namespace

/// A laid-out text waiting to be rasterised: what paint() needs. The runs
/// refer to the text held beside them, so a layout is never moved.
struct Label::Layout {
    explicit Layout(std::u32string decoded) : text(std::move(decoded)) {}
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    std::u32string text;
    std::optional<FontRuns> runs;
    std::vector<Line> lines;
    int canvasWidth = 0;
    int canvasHeight = 0;
    int padLeft = 0;
    int padTop = 0;
    int padRight = 0;
    int padBottom = 0;
    int boxHeight = 0;
    int textHeightPx = 0;
    int lineSkip = 0;
    int ascent = 0;
};

namespace {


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

/// How far a rendered run's surface reaches above the font's ascent: the
/// renderer grows the surface upwards for glyphs taller than the ascent
/// (capitals with accents in some fonts), which moves its baseline down.
int overflowAboveAscent(FontFace* font, const std::u32string& text, size_t begin, size_t end,
                        int surfaceHeight) {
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
void blitCoverage(const FontFace::Coverage& rendered, std::vector<uint8_t>& canvas,
                  int canvasWidth, int canvasHeight, int left, int top) {
    for (int y = 0; y < rendered.height; ++y) {
        const int cy = top + y;
        if (cy < 0 || cy >= canvasHeight) continue;
        const uint8_t* row = rendered.alpha.data() + static_cast<size_t>(y) * rendered.width;
        for (int x = 0; x < rendered.width; ++x) {
            const int cx = left + x;
            if (cx < 0 || cx >= canvasWidth) continue;
            uint8_t& alpha = canvas[(static_cast<size_t>(cy) * canvasWidth + cx) * 4 + 3];
            alpha = std::max(alpha, row[x]);
        }
    }
}

int clampSide(float pixels) {
    if (!(pixels > 0.0f)) return 0;
    return std::min(kMaxTextureSide, static_cast<int>(std::ceil(pixels - 0.01f)));
}

/// The laid-out lines' rectangle in node space (y up, design points), as
/// refresh places them on the canvas, before the canvas clips them.
Rect textRectInNode(const std::vector<Line>& lines, TextHAlignment hAlignment,
                    TextVAlignment vAlignment, int textHeightPx, int canvasWidth,
                    int canvasHeight, int padLeft, int padTop, int padRight, int padBottom,
                    bool boxed, float scale) {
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

float currentRenderScale() {
    // Text drawn into a window larger than the design area is rendered at
    // the window's resolution so it stays sharp; quarter steps keep small
    // window resizes from re-rendering every label.
    const float scale =
        std::max(Director::getInstance().getScaleX(), Director::getInstance().getScaleY());
    return std::clamp(std::round(scale * 4.0f) / 4.0f, 1.0f, 4.0f);
}

}  // namespace

ResolvedFont resolveFontName(const std::string& fontName) {
    return FontSystem::get().resolve(fontName);
}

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
    _initialised = true;
    refresh();
    return true;
}

void Label::setString(const std::string& text) {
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
    const float size = std::isfinite(_fontSize) ? _fontSize : 12.0f;
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(size * scale)), 1, kMaxPixelFontSize);

    auto pending = std::make_unique<Layout>(decodeText(_text));
    const std::u32string& text = pending->text;
    const ResolvedFont resolved = fonts.resolve(_fontName);
    _fontFile = resolved.file;
    FontFace* font = fonts.open(_fontFile, pixelSize, resolved.bold && !resolved.fileIsBold);
    if (!font) {
        _fontFile = fonts.defaultFontFile();
        font = fonts.open(_fontFile, pixelSize, resolved.bold);
    }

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
        int descent = -font->descent();
        for (FontFace* used : runs->fontsUsed()) {
            ascent = std::max(ascent, used->ascent());
            descent = std::max(descent, -used->descent());
        }
        lineSkip = std::max(1, font->lineSkip() + (ascent - font->ascent()) +
                                   (descent + font->descent()));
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
        setContentSize(Size(boxWidth > 0 ? _dimensions.width : paddedWidth / scale,
                            boxHeight > 0 ? _dimensions.height : paddedHeight / scale));
    } else {
        setContentSize(Size(canvasWidth / scale, canvasHeight / scale));
    }

    _textRect = textRectInNode(lines, _hAlignment, _vAlignment, textHeightPx, canvasWidth,
                               canvasHeight, padLeft, padTop, padRight, padBottom, boxHeight > 0,
                               scale);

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
    paint();
    return _texture.get();
}

void Label::paint() const {
    if (!_pending) return;
    const std::unique_ptr<Layout> layout = std::move(_pending);
    const std::u32string& text = layout->text;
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
        if (line.begin == line.end) continue;
        int left = padLeft;
        if (_hAlignment == TextHAlignment::Center) left += (innerWidth - line.width) / 2;
        if (_hAlignment == TextHAlignment::Right) left += innerWidth - line.width;
        const int lineTop = top + static_cast<int>(i) * lineSkip;
        if (lineTop >= canvasHeight || lineTop + lineSkip <= 0) continue;

        // Runs share the line's baseline. A line reaching above its top
        // (tall accented capitals) moves down as a whole, as one run would.
        rendered.clear();
        int pen = left;
        int reachAbove = 0;
        runs.forEachRun(line.begin, line.end, [&](FontFace* runFont, size_t b, size_t e) {
            FontFace::Coverage coverage = runFont->render(text, b, e);
            const int above =
                runFont->ascent() + overflowAboveAscent(runFont, text, b, e, coverage.height);
            const int width = coverage.width;
            rendered.push_back({std::move(coverage), pen, above});
            reachAbove = std::max(reachAbove, above);
            pen += width;
        });
        const int baseline = lineTop + std::max(ascent, reachAbove);
        for (const RenderedRun& run : rendered) {
            blitCoverage(run.coverage, canvas, canvasWidth, canvasHeight, run.left,
                         baseline - run.baselineOffset);
        }
    }
    _texture = Texture2D::createWithRGBA(canvas.data(), canvasWidth, canvasHeight);
}

void Label::draw(const DrawContext& context) {
    if (_initialised && std::abs(currentRenderScale() - _renderScale) > 0.01f) refresh();
    if (!context.renderer) return;
    paint();
    if (!_texture) return;
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    // The texture covers the box (or the text) exactly.
    const Color4B tint{_color.r, _color.g, _color.b, getDisplayedOpacity(context)};
    const AffineTransform& t = context.transform;
    Vertex vertices[4] = {
        {t.apply(Vec2(0, h)), tint, Vec2(0, 0)},
        {t.apply(Vec2(w, h)), tint, Vec2(1, 0)},
        {t.apply(Vec2(w, 0)), tint, Vec2(1, 1)},
        {t.apply(Vec2(0, 0)), tint, Vec2(0, 1)},
    };
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    context.renderer->drawTriangles(_texture.get(), vertices, 4, kIndices, 6, BlendMode::Alpha);
}

}  // namespace engine
