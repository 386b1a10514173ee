#pragma once
// Font names resolved to font files (see Label for the rules).

#include <string>

namespace engine {

/// The font file a font name resolves to (see Label), with whether bold was
/// asked for. Exposed for tests and tools.
struct ResolvedFont {
    std::string file;
    bool bold = false;
    /// The file's own weight is bold (else bold must be synthesised).
    bool fileIsBold = false;
};
ResolvedFont resolveFontName(const std::string& fontName);

}  // namespace engine
