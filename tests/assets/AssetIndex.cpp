/*
 * Reads the game's art and data files directly, so asset tests can ask whether a picture, a sheet
 * frame or a listed requirement exists and how large it is. Image sizes come from PNG and JPEG
 * headers without decoding pixels. Sheets are built from a plist plus its PNG, and requirements
 * from a line-based text list; both are parsed on first use and kept in static objects. Parse
 * problems are stored in the results for the caller to report.
 */
#include "AssetIndex.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Plist.h"
#include "support/TestPaths.h"

namespace coral::test {

namespace {

std::string extensionOf(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A missing file gives an empty vector, which the size checks in pngSize() and jpegSize() turn
// into nullopt.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
}

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::optional<Size> pngSize(const std::vector<unsigned char>& b) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the 8-byte signature, the chunk length and type (4 each), then the width at
    // 16 and the height at 20.
    if (b.size() < 24 || !std::equal(kSignature, kSignature + 8, b.begin())) return std::nullopt;
    if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return std::nullopt;
    return Size{double(be32(&b[16])), double(be32(&b[20]))};
}

std::optional<Size> jpegSize(const std::vector<unsigned char>& b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    size_t i = 2;
    // Walks the segments after the two-byte start marker until a frame header turns up; the bound
    // keeps the marker and length bytes readable.
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return std::nullopt;
        const unsigned char marker = b[i + 1];
        // Extra 0xFF bytes may pad a marker, so step by one and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const size_t length = (size_t(b[i + 2]) << 8) | b[i + 3];
        // Start-of-frame markers carry the size; C4, C8 and CC are not frames.
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // Height and width sit at i + 5 to i + 8, height first, beyond what the loop condition
            // checked.
            if (i + 9 > b.size()) return std::nullopt;
            const double h = (b[i + 5] << 8) | b[i + 6];
            const double w = (b[i + 7] << 8) | b[i + 8];
            return Size{w, h};
        }
        // Scan data or the end of the image means no frame header came first; a length below 2
        // could not cover its own bytes.
        if (marker == 0xD9 || marker == 0xDA || length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker: at i = 2 with length 16, the
        // next marker is at 20.
        i += 2 + length;
    }
    return std::nullopt;
}

// "{{x,y},{w,h}}" or "{w,h}": the numbers in order.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::string cleaned;
    // Punctuation becomes spaces so that stream extraction can split the text: "{{2,3},{40,50}}"
    // gives 2, 3, 40, 50. Reading stops at the first thing that is not a number.
    for (char c : text) cleaned += (c == '{' || c == '}' || c == ',') ? ' ' : c;
    std::istringstream in(cleaned);
    double v;
    while (in >> v) out.push_back(v);
    return out;
}

// On failure the sheet comes back with problem set, and frames read before a bad one stay in it;
// loaded is set to true only after the whole dictionary has parsed.
Sheet loadSheet(const std::string& name) {
    Sheet sheet;
    sheet.name = name;
    sheet.pictureSize = imageSize(resource(name + ".png"));
    std::vector<std::string> warnings;
    const engine::Value root = readData(name + ".plist", &warnings);
    if (!root.isMap()) {
        sheet.problem = name + ".plist is missing or not a dictionary";
        return sheet;
    }
    const engine::ValueMap& map = root.asMap();
    if (const engine::Value* meta = map.find("metadata")) {
        sheet.textureFileName = meta->asMap().at("textureFileName").asString();
    }
    const engine::Value* frames = map.find("frames");
    if (!frames || !frames->isMap()) {
        sheet.problem = name + ".plist has no frames dictionary";
        return sheet;
    }
    for (const auto& [frameName, value] : frames->asMap()) {
        const engine::ValueMap& f = value.asMap();
        // Format 2 writes "frame"/"sourceSize", format 3 "textureRect"/"spriteSourceSize".
        std::vector<double> rect = numbers(f.at("frame").asString());
        if (rect.size() != 4) rect = numbers(f.at("textureRect").asString());
        std::vector<double> source = numbers(f.at("sourceSize").asString());
        if (source.size() != 2) source = numbers(f.at("spriteSourceSize").asString());
        if (rect.size() != 4) {
            sheet.problem = name + ".plist: frame " + frameName + " has no rectangle";
            return sheet;
        }
        const bool rotated = f.at("rotated").asBool() || f.at("textureRotated").asBool();
        Frame frame;
        frame.sheet = name;
        frame.x = rect[0];
        frame.y = rect[1];
        // A rotated frame lies turned by 90 degrees in the sheet: a 30 x 50 rectangle takes 50
        // across and 30 down. The size below keeps the upright measure.
        frame.area = rotated ? Size{rect[3], rect[2]} : Size{rect[2], rect[3]};
        frame.size = source.size() == 2 ? Size{source[0], source[1]} : Size{rect[2], rect[3]};
        sheet.frames.emplace(frameName, frame);
    }
    sheet.loaded = true;
    return sheet;
}

std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

RequiredList parseRequired(const std::string& path) {
    RequiredList list;
    std::ifstream in(path);
    if (!in) {
        list.errors.push_back("cannot open " + path);
        return list;
    }
    static const std::vector<std::string> kPlainKinds = {"sheet", "image", "particle",
                                                         "sound", "data",  "textkey"};
    std::map<std::string, std::vector<std::string>> groups;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> w = split(line);
        if (w.empty() || w[0][0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": " + line;
        if (w[0] == "group") {
            if (w.size() < 3)
                list.errors.push_back(where + " (a group needs sheets)");
            else
                groups[w[1]] = std::vector<std::string>(w.begin() + 2, w.end());
            continue;
        }
        Requirement r;
        r.line = number;
        r.kind = w[0];
        if (r.kind == "frame" || r.kind == "frame-or-image") {
            // A group must be defined above the lines that use it. The word count is tested first
            // so that w[1] exists.
            if (w.size() != 3 || !groups.count(w[1])) {
                list.errors.push_back(where + " (expected: " + r.kind + " <group> <name>)");
                continue;
            }
            r.group = w[1];
            // Copied, so a later redefinition of the group does not change this requirement.
            r.sheets = groups[w[1]];
            r.name = w[2];
        } else if (std::find(kPlainKinds.begin(), kPlainKinds.end(), r.kind) != kPlainKinds.end()) {
            if (w.size() != 2) {
                list.errors.push_back(where + " (expected: " + r.kind + " <name>)");
                continue;
            }
            r.name = w[1];
        } else {
            list.errors.push_back(where + " (unknown kind)");
            continue;
        }
        list.items.push_back(r);
    }
    return list;
}

}  // namespace

std::string resource(const std::string& name) {
    return (std::filesystem::path(resourceDir()) / name).string();
}

// The extension picks the parser, but the bytes decide: JPEG data in a .png file gives nullopt.
std::optional<Size> imageSize(const std::string& path) {
    const std::vector<unsigned char> bytes = readBytes(path);
    const std::string ext = extensionOf(path);
    if (ext == ".png") return pngSize(bytes);
    if (ext == ".jpg" || ext == ".jpeg") return jpegSize(bytes);
    return std::nullopt;
}

bool isImageFile(const std::string& name) {
    return imageSize(resource(name)).has_value();
}

const SheetIndex& SheetIndex::built() {
    // Built once on the first call and kept until exit, so references and Frame pointers taken
    // from it stay valid.
    static const SheetIndex index = [] {
        SheetIndex i;
        for (const std::string& s : playSheets()) i._sheets.emplace(s, loadSheet(s));
        return i;
    }();
    return index;
}

const std::vector<std::string>& SheetIndex::playSheets() {
    static const std::vector<std::string> kSheets = {"fish01",  "fish02", "fish03", "net01",
                                                     "magic01", "laser",  "bottom", "8goldItem"};
    return kSheets;
}

const Sheet& SheetIndex::sheet(const std::string& name) const {
    // An unknown name gives an empty sheet, so find() simply sees no frames there.
    static const Sheet kMissing;
    const auto it = _sheets.find(name);
    return it == _sheets.end() ? kMissing : it->second;
}

const Frame* SheetIndex::find(const std::string& frame,
                              const std::vector<std::string>& sheets) const {
    // Order matters: when two sheets hold the same frame name, the first listed wins.
    for (const std::string& s : sheets) {
        const Sheet& sh = sheet(s);
        if (const auto it = sh.frames.find(frame); it != sh.frames.end()) return &it->second;
    }
    return nullptr;
}

const Frame* SheetIndex::find(const std::string& frame) const {
    return find(frame, playSheets());
}

const RequiredList& requiredList() {
    static const RequiredList list = parseRequired(
        (std::filesystem::path(CORAL_TEST_SOURCE_DIR).parent_path() / "assets" / "required.txt")
            .string());
    return list;
}

engine::Value readData(const std::string& name, std::vector<std::string>* warnings) {
    // The capture has to exist before the read to collect its log lines; they replace what
    // warnings held instead of being appended.
    engine::ScopedLogCapture capture;
    engine::Value v = engine::plist::readFile(resource(name));
    if (warnings) *warnings = capture.lines();
    return v;
}

}  // namespace coral::test
