/*
 * Turns UTF-8 bytes into code points for drawing: decodeText walks the string through decodeUtf8,
 * which moves the index past what it consumed, and then filters the results.
 */
#include "Utf8.h"

namespace engine {

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

}  // namespace

// Needs i < text.size(). Every path advances i by at least one, which is what ends decodeText's
// loop.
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
    // i + extra is the index of the last byte needed, so a sequence cut off by the end is refused
    // before it is read.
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
    // Indexed by extra, to refuse overlong forms: C0 80 decodes to 0, below the two-byte minimum
    // 0x80.
    static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementChar;
    }
    i += extra + 1;
    return cp;
}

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

}  // namespace engine
