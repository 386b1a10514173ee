/*
 * Loads sprite sheets described by property lists and hands out their frames by name. loadSheet
 * finds the list and its picture, turns the entries into frames through readFrame and fitsTexture,
 * and files them in _frames, noting their names in _sheets under the list's full path.
 * getSpriteFrameByName looks in _frames first, then falls back to single picture files, whose
 * frames are kept apart in _imageFrames. The removal functions work on the same maps, and
 * removeUnusedSpriteFrames compares reference counts with the cache's own holds to find what
 * nobody else uses.
 */
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/ServiceSlots.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"

namespace engine {

namespace {

// Reads the numbers of "{x,y}" or "{{x,y},{w,h}}"; anything but numbers,
// braces, commas and blanks makes the text unusable.
std::optional<std::vector<float>> parseNumbers(const std::string& text, size_t expected) {
    // Braces and commas only separate, their nesting is not checked: "{{1,2},{3,4}}" and "1 2 3 4"
    // read the same.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        const char c = *p;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const float value = std::strtof(p, &end);
        // If strtof consumed nothing, the loop would never advance. It also accepts "inf" and
        // "nan", which are no use as coordinates.
        if (end == p || !std::isfinite(value)) return std::nullopt;
        numbers.push_back(value);
        p = end;
    }
    // Too many numbers fail as well as too few: "{1,2,3}" is not a point.
    if (numbers.size() != expected) return std::nullopt;
    return numbers;
}

std::optional<Vec2> parsePoint(const Value& value) {
    auto n = parseNumbers(value.asString(), 2);
    if (!n) return std::nullopt;
    return Vec2((*n)[0], (*n)[1]);
}

std::optional<Size> parseSize(const Value& value) {
    auto n = parseNumbers(value.asString(), 2);
    if (!n) return std::nullopt;
    // The sign is dropped, so "{-32,48}" reads as 32 by 48.
    return Size(std::fabs((*n)[0]), std::fabs((*n)[1]));
}

std::optional<Rect> parseRect(const Value& value) {
    auto n = parseNumbers(value.asString(), 4);
    if (!n) return std::nullopt;
    return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

// The values of one entry in a common form, whatever the sheet's format. An originalSize that is
// not positive both ways makes SpriteFrame::init use the rectangle's size.
struct FrameSpec {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Fills `desc` from one frame description; on failure says why.
bool readFrame(const ValueMap& entry, int format, FrameSpec& desc, std::string& why) {
    // Format 0 spells each number out under its own key and has no rotation or aliases here. This
    // branch never fails; an unusable rectangle is left for fitsTexture to turn down.
    if (format == 0) {
        desc.rect = Rect(entry.at("x").asFloat(), entry.at("y").asFloat(),
                         entry.at("width").asFloat(), entry.at("height").asFloat());
        desc.offset = Vec2(entry.at("offsetX").asFloat(), entry.at("offsetY").asFloat());
        desc.originalSize = Size(std::fabs(entry.at("originalWidth").asFloat()),
                                 std::fabs(entry.at("originalHeight").asFloat()));
        return true;
    }
    // Formats 1 and 2 share one set of key names, format 3 has its own.
    const bool v3 = format == 3;
    auto rect = parseRect(entry.at(v3 ? "textureRect" : "frame"));
    if (!rect) {
        why = "bad rectangle";
        return false;
    }
    desc.rect = *rect;
    desc.rotated = entry.at(v3 ? "textureRotated" : "rotated").asBool();
    const Value& offset = entry.at(v3 ? "spriteOffset" : "offset");
    // The offset and the source size may be absent, but one that is present and unreadable fails
    // the frame.
    if (!offset.isNull()) {
        auto point = parsePoint(offset);
        if (!point) {
            why = "bad offset";
            return false;
        }
        desc.offset = *point;
    }
    const Value& source = entry.at(v3 ? "spriteSourceSize" : "sourceSize");
    if (!source.isNull()) {
        auto size = parseSize(source);
        if (!size) {
            why = "bad source size";
            return false;
        }
        desc.originalSize = *size;
    }
    if (v3) {
        for (const Value& alias : entry.at("aliases").asArray()) {
            // An alias that is empty or not text is passed over without failing the frame.
            if (alias.isString() && !alias.asString().empty())
                desc.aliases.push_back(alias.asString());
        }
    }
    return true;
}

bool fitsTexture(const FrameSpec& desc, const Texture2D* texture) {
    const Rect& r = desc.rect;
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(r.size.width > 0.0f && r.size.height > 0.0f)) return false;
    // A rotated frame lies on its side in the picture while its rectangle keeps the upright size:
    // 30 by 50 covers 50 across and 30 down.
    const float coveredW = desc.rotated ? r.size.height : r.size.width;
    const float coveredH = desc.rotated ? r.size.width : r.size.height;
    constexpr float kSlack = 0.01f;
    return r.origin.x >= -kSlack && r.origin.y >= -kSlack &&
           r.origin.x + coveredW <= float(texture->getPixelsWide()) + kSlack &&
           r.origin.y + coveredH <= float(texture->getPixelsHigh()) + kSlack;
}

// Used when the sheet states no format. The first entry with a telling key decides for the whole
// sheet; 2 is assumed when none has one.
int guessFormat(const ValueMap& frames) {
    for (const auto& [name, entry] : frames) {
        const ValueMap& m = entry.asMap();
        if (m.contains("textureRect")) return 3;
        if (m.contains("frame")) return 2;
        if (m.contains("x")) return 0;
    }
    return 2;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The slash is kept so a file name can be appended directly: "ui/icons.plist" gives "ui/", and
    // a bare file name gives an empty text.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& plist) {
    const size_t slash = plist.find_last_of('/');
    const size_t dot = plist.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/icons" becomes "v1.2/icons.png", not
    // "v1.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return plist + ".png";
    }
    return plist.substr(0, dot) + ".png";
}

// The picture's full path: beside the sheet first, then the search paths.
std::string findPicture(const std::string& name, const std::string& sheetFolder) {
    FileUtils& files = FileUtils::getInstance();
    if (name.empty()) return {};
    // An absolute name cannot be joined to the sheet's folder, so it goes straight to the search.
    if (name.front() != '/' && !sheetFolder.empty()) {
        std::string beside = sheetFolder + name;
        if (files.isFileExist(beside)) return beside;
    }
    return files.fullPathForFilename(name);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    return services::lookup(&ServiceSlots::spriteFrameCache);
}

// Sheets are filed under their full path, so different spellings that resolve to one file find the
// same entry. If the file is not found, the text is used as given.
std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return loadSheet(plist, nullptr, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    return loadSheet(plist, nullptr, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // Null must stop here, because loadSheet takes a null texture as a request to find the picture
    // itself.
    if (!texture) {
        logError("SpriteFrameCache: '%s': no picture given; no frames added", plist.c_str());
        return false;
    }
    return loadSheet(plist, texture, std::string());
}

// A given texture wins over textureFile, which wins over the names in the sheet's metadata. Every
// failure returns before the cache is touched, so it leaves the frames already held as they were.
bool SpriteFrameCache::loadSheet(const std::string& plist, Texture2D* texture,
                                 const std::string& textureFile) {
    const std::string fullPlist = FileUtils::getInstance().fullPathForFilename(plist);
    if (fullPlist.empty()) {
        logError("SpriteFrameCache: '%s' not found; no frames added", plist.c_str());
        return false;
    }
    const Value root = plist::readFile(fullPlist);
    if (root.isNull()) return false;  // the reader named the file and the fault
    if (!root.isMap()) {
        logError("SpriteFrameCache: '%s': top level is not a dictionary; no frames added",
                 fullPlist.c_str());
        return false;
    }
    const ValueMap& dict = root.asMap();
    const Value* framesValue = dict.find("frames");
    if (!framesValue || !framesValue->isMap()) {
        logError("SpriteFrameCache: '%s': no 'frames' dictionary; no frames added",
                 fullPlist.c_str());
        return false;
    }
    const ValueMap& frames = framesValue->asMap();
    const ValueMap& metadata = dict.at("metadata").asMap();

    // A stated format is taken at its word; guessing is only for sheets without one.
    int format = metadata.contains("format") ? metadata.at("format").asInt() : guessFormat(frames);
    if (format < 0 || format > 3) {
        logError("SpriteFrameCache: '%s': sheet format %d is not supported; no frames added",
                 fullPlist.c_str(), format);
        return false;
    }

    if (!texture) {
        std::vector<std::string> names;
        // An explicit file name is the only candidate. Otherwise the metadata names come first,
        // and the list's own name with .png is the last resort: "icons.plist" tries "icons.png".
        if (!textureFile.empty()) {
            names.push_back(textureFile);
        } else {
            for (const char* key : {"textureFileName", "realTextureFileName"}) {
                const std::string name = metadata.at(key).asString();
                if (!name.empty()) names.push_back(name);
            }
            names.push_back(withPngExtension(plist));
        }
        const std::string folder = folderOf(fullPlist);
        std::string picture;
        for (const std::string& name : names) {
            // The first candidate that exists is taken, so the order of names is the order of
            // preference.
            picture = findPicture(name, folder);
            if (!picture.empty()) break;
        }
        if (picture.empty()) {
            logError("SpriteFrameCache: '%s': picture '%s' not found; no frames added",
                     fullPlist.c_str(), names.front().c_str());
            return false;
        }
        texture = TextureCache::getInstance().addImage(picture);
        if (!texture) return false;  // the cache named the picture and the fault
    }

    // Entered only once the picture is loaded, so a failed first load does not make
    // isSpriteFramesWithFileLoaded true. Loading the sheet again starts its name list afresh.
    std::vector<std::string>& registered = _sheets[fullPlist];
    registered.clear();
    size_t skipped = 0;
    std::string firstSkipped;
    std::string firstReason;
    for (const auto& [name, entry] : frames) {
        FrameSpec desc;
        std::string why;
        bool ok = entry.isMap() && readFrame(entry.asMap(), format, desc, why);
        if (!entry.isMap()) why = "not a dictionary";
        if (ok && !fitsTexture(desc, texture)) {
            ok = false;
            why = "rectangle empty or outside the picture";
        }
        if (!ok) {
            // A bad entry costs only itself. The first one is remembered with its reason and the
            // rest are counted, so a broken sheet logs one line, not hundreds.
            if (skipped++ == 0) {
                firstSkipped = name;
                firstReason = why;
            }
            continue;
        }
        SpriteFrame* frame =
            SpriteFrame::create(texture, desc.rect, desc.rotated, desc.offset, desc.originalSize);
        if (!frame) continue;
        // A name already in the cache now leads to the new frame.
        _frames[name] = frame;
        registered.push_back(name);
        for (const std::string& alias : desc.aliases) {
            // An alias shares the frame object but holds a reference of its own, which
            // removeUnusedSpriteFrames has to count.
            _frames[alias] = frame;
            registered.push_back(alias);
        }
    }
    if (skipped > 0) {
        logError("SpriteFrameCache: '%s': %zu frame(s) skipped, first '%s': %s", fullPlist.c_str(),
                 skipped, firstSkipped.c_str(), firstReason.c_str());
    }
    // True even when entries were skipped: the sheet itself was read.
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // The name joins no sheet's list, so on its own it is not tied to the unloading of any file.
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    // Sheet frames come before picture files, so a frame named like a file on disk hides that
    // file.
    if (it != _frames.end()) return it->second.get();
    auto image = _imageFrames.find(name);
    if (image != _imageFrames.end()) return image->second.get();

    if (!name.empty() && FileUtils::getInstance().isFileExist(name)) {
        if (Texture2D* texture = TextureCache::getInstance().addImage(name)) {
            SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
            // Remembered under the name asked for, so the next call finds it without going to the
            // file or the texture cache.
            _imageFrames[name] = frame;
            return frame;
        }
        return nullptr;
    }
    logDebug("SpriteFrameCache: no frame named '%s'", name.c_str());
    return nullptr;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _sheets.count(sheetKey(plist)) != 0;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The sheet's name list is not changed, so the sheet still counts as loaded. Erasing the name
    // again later does nothing.
    _frames.erase(name);
    _imageFrames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // Goes through the same key as loading, so any spelling that resolves to the file will do.
    auto sheet = _sheets.find(sheetKey(plist));
    if (sheet == _sheets.end()) return;
    for (const std::string& name : sheet->second) _frames.erase(name);
    _sheets.erase(sheet);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto* map : {&_frames, &_imageFrames}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second->getTexture() == texture) {
                // Erasing ends the current iterator, so the loop goes on from the one erase
                // returns.
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Drops a frame when the cache holds its only references and its picture is held by nothing but
// such frames and the texture cache. One sprite still using a picture therefore keeps all the
// frames cut from it.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    // The cache's own references: one per name a frame is registered under.
    std::unordered_map<const SpriteFrame*, unsigned> names;
    for (const auto* map : {&_frames, &_imageFrames}) {
        // A frame with one alias is met twice and counts 2, matching the two references the maps
        // hold.
        for (const auto& entry : *map) ++names[entry.second.get()];
    }
    // Frames only the cache holds, and how many of them hold each picture.
    std::unordered_map<const Texture2D*, unsigned> idleFrames;
    for (const auto& [frame, count] : names) {
        // Equal counts mean nobody outside the cache holds the frame.
        if (frame->getReferenceCount() == count && frame->getTexture()) {
            ++idleFrames[frame->getTexture()];
        }
    }
    const TextureCache& textures = TextureCache::getInstance();
    std::unordered_map<const Texture2D*, bool> idlePictures;
    for (const auto& [texture, count] : idleFrames) {
        // With 5 idle frames and one reference from the texture cache, a count of 6 makes the
        // picture idle; a seventh means something else still uses it.
        idlePictures[texture] =
            texture->getReferenceCount() == count + textures.cacheReferences(texture);
    }
    // Chosen before any goes: dropping one name of a frame changes its count.
    std::unordered_set<const SpriteFrame*> unused;
    for (const auto& [frame, count] : names) {
        // A frame without a picture is judged by its own count alone.
        if (frame->getReferenceCount() == count &&
            (!frame->getTexture() || idlePictures[frame->getTexture()])) {
            unused.insert(frame);
        }
    }
    for (auto* map : {&_frames, &_imageFrames}) {
        for (auto it = map->begin(); it != map->end();) {
            // The set's pointers are only compared, never followed, so it does not matter that a
            // frame may be freed once its last name goes.
            if (unused.count(it->second.get())) {
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto sheet = _sheets.begin(); sheet != _sheets.end();) {
        // A sheet is forgotten once none of its names is left in _frames, so
        // isSpriteFramesWithFileLoaded turns false and callers can tell it needs loading again.
        const bool left =
            std::any_of(sheet->second.begin(), sheet->second.end(),
                        [this](const std::string& name) { return _frames.count(name); });
        sheet = left ? std::next(sheet) : _sheets.erase(sheet);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Only the cache's references go; a frame still held elsewhere lives on. The sheet lists are
    // cleared too, or they would report sheets as loaded with no frames behind them.
    _frames.clear();
    _imageFrames.clear();
    _sheets.clear();
}

}  // namespace engine
