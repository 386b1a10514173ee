#pragma once
// UTF-8 text as code points, for text drawing: any byte string decodes.

#include <cstddef>
#include <string>

namespace engine {

/// Decodes one code point at text[i], advancing i; malformed bytes read as
/// U+FFFD one byte at a time, so any input decodes.
char32_t decodeUtf8(const std::string& text, size_t& i);

/// Valid UTF-8 with tabs as spaces and carriage returns dropped; other
/// control characters (which fonts draw as boxes) are removed too.
std::u32string decodeText(const std::string& text);

}  // namespace engine
