// Installed fonts on the desktop, found through fontconfig.
#include <fontconfig/fontconfig.h>

#include <cctype>

#include "render/SystemFonts.h"

namespace engine::platform {

namespace {

// FcInit runs on the first call only. A failure is remembered as well, so later lookups give up at
// once.
bool initFontconfig() {
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

/// fontconfig reads '-', ':', ',' '=' and '\' in a name as syntax.
std::string escapeForFontconfig(const std::string& name) {
    // Without the backslash, "Foo-12" would parse as family "Foo" at size 12; escaped it stays one
    // name, "Foo\-12".
    std::string out;
    for (char c : name) {
        if (c == '-' || c == ':' || c == ',' || c == '\\' || c == '=') out += '\\';
        out += c;
    }
    return out;
}

// Compares without regard to letter case. Both strings must end together, so "arial" equals
// "Arial" but not "Arial Narrow".
bool sameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && !b[i];
}

}  // namespace

// An empty file in the result means that no installed face of this family was found.
SystemFont systemFontOfFamily(const std::string& family, bool bold) {
    SystemFont font;
    if (!initFontconfig()) return font;
    FcPattern* pattern =
        FcNameParse(reinterpret_cast<const FcChar8*>(escapeForFontconfig(family).c_str()));
    if (!pattern) return font;
    // Adding a value appends to those already present, so the old weights go first.
    FcPatternDel(pattern, FC_WEIGHT);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Bitmap and Type 1 faces do not scale to arbitrary sizes.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have run, the configured rules before the
    // defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* found = FcFontMatch(nullptr, pattern, &result)) {
        // fontconfig always answers with something; only a face of the
        // family asked for counts (a substitute is the shipped default's job).
        bool ofFamily = false;
        FcChar8* name = nullptr;
        for (int i = 0;
             !ofFamily && FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            // A face can list several family names, such as translations, and a match on one of
            // them is enough.
            ofFamily = sameName(family, reinterpret_cast<const char*>(name));
        }
        FcChar8* path = nullptr;
        int weight = FC_WEIGHT_REGULAR;
        if (ofFamily && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
            // The path belongs to the found pattern, so it is copied before FcPatternDestroy.
            font.file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(found, FC_WEIGHT, 0, &weight) == FcResultMatch) {
                // Reports the face actually found: a bold request answered by a family with only a
                // regular face leaves this false.
                font.fileIsBold = weight >= FC_WEIGHT_DEMIBOLD;
            }
        }
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return font;
}

std::string systemDefaultFont() {
    std::string file;
    if (initFontconfig()) {
        // The escaped hyphen keeps "sans-serif" whole as a family name.
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans\\-serif"));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* found = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
                file = reinterpret_cast<const char*>(path);
            }
            FcPatternDestroy(found);
        }
        FcPatternDestroy(pattern);
    }
    // Reached with an empty file when fontconfig is not ready or gives no path; the fixed path is
    // returned without checking that it exists.
    if (!file.empty()) return file;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Returns an empty string when no match contains cp.
std::string systemFontWith(char32_t cp) {
    std::string file;
    if (!initFontconfig()) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans\\-serif"));
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* found = FcFontMatch(nullptr, pattern, &result)) {
        FcCharSet* has = nullptr;
        FcChar8* path = nullptr;
        // The match is only the closest font and may lack the character, so its own character set
        // is checked before its path is accepted.
        if (FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, cp) &&
            FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(found);
    }
    // The pattern holds its own reference to the set, so both are released here.
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace engine::platform
