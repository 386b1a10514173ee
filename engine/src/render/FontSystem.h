#pragma once
// Where label fonts come from: font names resolved to files, open faces
// cached by file, size and weight, and fallback files for characters a font
// lacks.
//
// Fonts are found first among the files shipped with the game (the
// "fonts" folder of each resource folder), the same on every platform; the
// platform may know more (installed families, fonts for other scripts).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FontFace.h"
#include "engine/ResolvedFont.h"

namespace engine {

class FontSystem {
  public:
    static FontSystem& get();

    ResolvedFont resolve(const std::string& fontName);

    /// The default regular font file, or "" when there is none.
    const std::string& defaultFontFile();

    /// An open font, cached by (file, size, synthetic bold); null when the
    /// file cannot be read (logged once per file).
    FontFace* open(const std::string& file, int pixelSize, bool syntheticBold);

    /// A font file holding `cp`, for text the chosen font cannot show: a
    /// shipped one first, else one the platform knows.
    std::string fallbackFor(char32_t cp);

  private:
    struct Shipped {
        std::string file;
        std::string family;  // lower case
        bool bold = false;
    };

    /// Reads the shipped font folders again when the search paths changed
    /// (every answer so far may have changed with them).
    void refreshShipped();

    /// A shipped face of the family in the weight asked, else in the other
    /// weight (bold is then synthesised); no file when the family is not
    /// shipped.
    ResolvedFont shippedFamily(const std::string& family, bool bold) const;

    /// The shipped default family (that of the first regular shipped face)
    /// in the weight asked.
    ResolvedFont shippedDefault(bool bold) const;

    ResolvedFont resolveUncached(const std::string& fontName);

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

}  // namespace engine
