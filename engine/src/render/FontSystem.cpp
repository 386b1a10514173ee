/*
 * Turns font names into files and keeps the opened faces. A name goes through shipped families,
 * installed families and the default in turn, while a font file name is looked up directly.
 * resolve() and defaultFontFile() first call refreshShipped(), which drops earlier answers when
 * the search paths change; fallbackFor() uses the shipped list as they left it. Open faces and the
 * set of bad files survive a rescan, so pointers from open() last as long as the singleton. The
 * caches have no lock, so calls must not overlap between threads.
 */
#include "FontSystem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "render/SystemFonts.h"

namespace engine {

namespace {

std::string toLower(std::string s) {
    // std::tolower is undefined for negative values, which plain char can hold, hence the cast to
    // unsigned.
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

}  // namespace

FontSystem& FontSystem::get() {
    static FontSystem instance;
    return instance;
}

ResolvedFont FontSystem::resolve(const std::string& fontName) {
    // Must come before the lookup, as it may empty _resolved.
    refreshShipped();
    if (auto it = _resolved.find(fontName); it != _resolved.end()) return it->second;
    ResolvedFont font = resolveUncached(fontName);
    _resolved[fontName] = font;
    return font;
}

const std::string& FontSystem::defaultFontFile() {
    refreshShipped();
    if (!_defaultResolved) {
        // Set before the search, so a failure is remembered too and logged once per scan, not once
        // per label. The returned reference is to a member that a later rescan can change.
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

FontFace* FontSystem::open(const std::string& file, int pixelSize, bool syntheticBold) {
    if (file.empty()) return nullptr;
    const auto key = std::make_tuple(file, pixelSize, syntheticBold);
    // Looked up before _badFiles: a file that fails at one size is refused for new sizes, but
    // faces already open are still handed out.
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second.get();
    if (_badFiles.count(file)) return nullptr;
    std::string why;
    std::unique_ptr<FontFace> font = FontFace::open(file, pixelSize, syntheticBold, &why);
    if (!font) {
        _badFiles.insert(file);
        logWarning("label: cannot open font file '%s' (%s); using the default font", file.c_str(),
                   why.c_str());
        return nullptr;
    }
    return _fonts.emplace(key, std::move(font)).first->second.get();
}

std::string FontSystem::fallbackFor(char32_t cp) {
    if (auto it = _fallbacks.find(cp); it != _fallbacks.end()) return it->second;
    std::string file;
    for (const Shipped& shipped : _shipped) {
        FontFace* face = open(shipped.file, 12, false);
        if (face && face->provides(cp)) {
            file = shipped.file;
            break;
        }
    }
    // An empty answer is cached as well, so the platform is asked once per character until the
    // next rescan.
    if (file.empty()) file = platform::systemFontWith(cp);
    _fallbacks[cp] = file;
    return file;
}

void FontSystem::refreshShipped() {
    const std::vector<std::string>& paths = FileUtils::getInstance().getSearchPaths();
    // The flag matters when the path list is empty: it equals the initial _scannedPaths, and the
    // first scan would be skipped.
    if (_shippedScanned && paths == _scannedPaths) return;
    _shippedScanned = true;
    _scannedPaths = paths;
    _shipped.clear();
    _resolved.clear();
    _fallbacks.clear();
    _defaultResolved = false;
    std::vector<std::string> folders;
    // An empty search path means the working directory; adding "/fonts" to it would point at the
    // file system root.
    for (const std::string& dir : paths) folders.push_back(dir.empty() ? "fonts" : dir + "/fonts");
    if (paths.empty()) folders.push_back("fonts");
    for (const std::string& folder : folders) {
        std::error_code error;
        std::vector<std::string> files;
        // With an error code a missing folder gives an empty loop instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.is_regular_file(error) && isFontFileName(entry.path().string())) {
                files.push_back(entry.path().string());
            }
        }
        // Directory order is unspecified. Sorting fixes which face comes first, and both
        // shippedDefault() and fallbackFor() depend on that.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            // Size 12 is just a probe to read the family and style; the face stays cached.
            FontFace* face = open(file, 12, false);
            if (!face) continue;
            _shipped.push_back(Shipped{file, toLower(face->familyName()), face->isBoldStyle()});
        }
    }
}

ResolvedFont FontSystem::shippedFamily(const std::string& family, bool bold) const {
    ResolvedFont font;
    font.bold = bold;
    const std::string wanted = toLower(family);
    for (const Shipped& shipped : _shipped) {
        if (shipped.family != wanted) continue;
        // The first file of the family is taken in either weight, and a later one replaces it only
        // by having the weight asked. For bold with Regular then Bold shipped, Regular is taken
        // first and Bold replaces it; a second Bold changes nothing.
        if (font.file.empty() || (shipped.bold == bold && font.fileIsBold != bold)) {
            font.file = shipped.file;
            font.fileIsBold = shipped.bold;
        }
    }
    return font;
}

ResolvedFont FontSystem::shippedDefault(bool bold) const {
    const Shipped* first = nullptr;
    for (const Shipped& shipped : _shipped) {
        // Settles on the first regular face, or on the first bold one if no regular face is
        // shipped.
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

ResolvedFont FontSystem::resolveUncached(const std::string& fontName) {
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
    // Without a hyphen find() gives npos and the whole name is kept. "Arial-BoldMT" leaves
    // "Arial"; "Helvetica Bold" loses "Bold" below and is trimmed to "Helvetica". The weight was
    // read from the full name, so cutting the tail does not lose it.
    std::string family = fontName.substr(0, fontName.find('-'));
    const std::string lowerFamily = toLower(family);
    // toLower() changes bytes one for one, so a position in the lower-case copy also fits
    // `family`.
    if (size_t pos = lowerFamily.find("bold"); pos != std::string::npos) {
        family.erase(pos, 4);
    }
    family = trim(family);

    ResolvedFont font = shippedFamily(family, bold);
    if (!font.file.empty() && open(font.file, 12, false)) return font;
    // A name such as "Bold" leaves no family to look up among the installed fonts and goes on to
    // the shipped default.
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
        // The rescan check inside does nothing here unless the search paths changed since
        // resolve() made it.
        font.file = defaultFontFile();
        font.fileIsBold = false;
    }
    return font;
}

ResolvedFont resolveFontName(const std::string& fontName) {
    return FontSystem::get().resolve(fontName);
}

}  // namespace engine
