/*
 * Measures runs of UTF-32 text and renders them to 8-bit coverage through FreeType. open() fixes
 * the pixel size and works out the line metrics; measure() and render() then walk the text with
 * the same kerning and advance steps, so the measured width fits the drawn run. Each load
 * overwrites the face's one glyph slot: read a glyph's outline, bitmap or advance before loading
 * the next, and do not use one face from two threads at once.
 */
#include "FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

// 26.6 values hold 64 units to a pixel. Adding 63 before the shift rounds up: 64 gives 1, 65 gives
// 2.
int ceil26_6(FT_Long value) {
    return static_cast<int>((value + 63) >> 6);
}
// Rounds towards minus infinity, so -1 gives -1, not 0.
int floor26_6(FT_Long value) {
    return static_cast<int>(value >> 6);
}

// One FreeType library for the process; faces are used from the thread
// that lays out labels, opening them is serialised here.
FT_Library library(std::string* error) {
    // A failed start is kept as well: later calls report the same error and do not try again.
    static FT_Library shared = nullptr;
    static FT_Error failed = 0;
    static std::once_flag once;
    std::call_once(once, [] { failed = FT_Init_FreeType(&shared); });
    if (failed && error) *error = "FreeType did not start (error " + std::to_string(failed) + ")";
    return failed ? nullptr : shared;
}

}  // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    FT_Pos bolden = 0;  // outline growth for synthetic bold, 26.6

    // Loads and, when asked, renders the glyph of `cp`; false without one.
    bool load(char32_t cp, bool render) const {
        // A missing character loads index 0, the font's own "missing" box.
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
        // Embedded bitmap glyphs have no outline to grow and keep their weight. Growing must come
        // before rendering, which replaces the outline with a bitmap.
        if (bolden && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Embolden(&face->glyph->outline, bolden);
        }
        if (render && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
        return true;
    }

    // The pair adjustment between two glyphs, whole pixels.
    int kerning(FT_UInt previous, FT_UInt index) const {
        FT_Vector kern;
        // Index 0 stands for the start of a run or a character the font lacks; neither forms a
        // pair.
        if (!previous || !index || !FT_HAS_KERNING(face) ||
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern) != 0) {
            return 0;
        }
        return floor26_6(kern.x);
    }

    // Reads the glyph loaded last. Emboldening the outline leaves the advance alone, so the growth
    // is added here: 640 + 64 = 704, which is 11 pixels.
    int advance() const { return ceil26_6(face->glyph->advance.x + bolden); }
};

std::unique_ptr<FontFace> FontFace::open(const std::string& file, int pixelSize, bool syntheticBold,
                                         std::string* error) {
    FT_Library ft = library(error);
    if (!ft) return nullptr;
    FT_Face face = nullptr;
    // Face 0 is the first one; others in a .ttc collection are not reached.
    if (const FT_Error failed = FT_New_Face(ft, file.c_str(), 0, &face)) {
        if (error) *error = "FreeType cannot read it (error " + std::to_string(failed) + ")";
        return nullptr;
    }
    // Bitmap-only fonts are refused, since glyphTop() and emboldening work on outlines. A width of
    // 0 means the same as the height.
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) {
        if (error) *error = "not a scalable font";
        FT_Done_Face(face);
        return nullptr;
    }
    std::unique_ptr<FontFace> font(new FontFace());
    font->_impl = std::make_unique<Impl>();
    font->_impl->face = face;
    // One 24th of the size, at least one pixel: size 48 gives 128 (2 pixels), size 12 gives 32,
    // raised to 64.
    font->_impl->bolden = syntheticBold ? std::max<FT_Pos>(64, pixelSize * 64 / 24) : 0;
    // Valid only once the pixel size is set. It turns the face's font units into 26.6 pixels.
    const FT_Fixed scale = face->size->metrics.y_scale;
    font->_ascent = ceil26_6(FT_MulFix(face->ascender, scale));
    font->_descent = ceil26_6(FT_MulFix(face->descender, scale));
    font->_lineSkip = ceil26_6(FT_MulFix(face->height, scale));
    return font;
}

FontFace::~FontFace() {
    if (_impl && _impl->face) FT_Done_Face(_impl->face);
}

std::string FontFace::familyName() const {
    const char* name = _impl->face->family_name;
    return name ? std::string(name) : std::string();
}

bool FontFace::isBoldStyle() const {
    return (_impl->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

bool FontFace::provides(char32_t cp) const {
    return FT_Get_Char_Index(_impl->face, cp) != 0;
}

bool FontFace::glyphTop(char32_t cp, int& top) const {
    if (!provides(cp) || !_impl->load(cp, false)) return false;
    FT_BBox box;
    // The control box also encloses off-curve points, so the top may lie above the ink but not
    // below it.
    FT_Outline_Get_CBox(&_impl->face->glyph->outline, &box);
    top = ceil26_6(box.yMax);
    return true;
}

int FontFace::measure(const std::u32string& text, size_t begin, size_t end) const {
    FT_Face face = _impl->face;
    int pen = 0;
    FT_UInt previous = 0;
    for (size_t i = begin; i < end; ++i) {
        const FT_UInt index = FT_Get_Char_Index(face, text[i]);
        pen += _impl->kerning(previous, index);
        // A missing character still advances the pen, by the width of the font's "missing" box.
        if (_impl->load(text[i], false)) pen += _impl->advance();
        previous = index;
    }
    return pen;
}

FontFace::Coverage FontFace::render(const std::u32string& text, size_t begin, size_t end) const {
    // Starting at the ascent gives runs of low glyphs the normal height; only taller ink raises
    // it.
    int top = _ascent;
    for (size_t i = begin; i < end; ++i) {
        int glyph = 0;
        if (glyphTop(text[i], glyph)) top = std::max(top, glyph);
    }
    Coverage out;
    out.width = measure(text, begin, end);
    // _descent is zero or negative, so this adds: top 20 and descent -5 make 25 rows.
    out.height = top - _descent;
    if (out.width <= 0 || out.height <= 0) return out;
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);

    FT_Face face = _impl->face;
    int pen = 0;
    FT_UInt previous = 0;
    for (size_t i = begin; i < end; ++i) {
        const FT_UInt index = FT_Get_Char_Index(face, text[i]);
        pen += _impl->kerning(previous, index);
        previous = index;
        if (!_impl->load(text[i], true)) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            // bitmap_top counts up from the baseline, rows count down from `top`: with top 20 and
            // bitmap_top 14 the glyph starts at row 6.
            const int row = top - slot->bitmap_top + static_cast<int>(y);
            if (row < 0 || row >= out.height) continue;
            // pitch is a signed byte step and may differ from the width; the cast keeps the
            // product signed.
            const unsigned char* src = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
            for (unsigned x = 0; x < bitmap.width; ++x) {
                const int column = pen + slot->bitmap_left + static_cast<int>(x);
                if (column < 0 || column >= out.width) continue;
                uint8_t& alpha = out.alpha[static_cast<size_t>(row) * out.width + column];
                // Where neighbouring glyphs overlap the stronger coverage wins; a sum could
                // overflow the byte.
                alpha = std::max<uint8_t>(alpha, src[x]);
            }
        }
        pen += _impl->advance();
    }
    return out;
}

}  // namespace engine
