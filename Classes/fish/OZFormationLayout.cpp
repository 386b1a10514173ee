/*
 * Turns a parsed formation dictionary into a flat list of fish kinds and start positions. load()
 * reads the file and hands it to layout(), which walks rows and items by their numbered names. A
 * cursor x moves along each row, and the farthest cursor reached so far becomes the start of the
 * next stage. Unusable entries do not stop the walk: they are noted, and load() logs a single
 * summary of them.
 */
#include "fish/OZFormationLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Plist.h"

namespace {

// Counts the unusable entries and keeps the first description.
struct Problems {
    std::string first;
    int skipped = 0;
    void note(const std::string& what) {
        if (first.empty()) first = what;
        ++skipped;
    }
};

// Far beyond any screen in design pixels, and exact in a float and an int.
constexpr double kMaxNumber = 1e6;

// Numbers may be stored as text; anything else (a container, a missing
// value) is no number, and neither is one that is not finite or lies
// beyond kMaxNumber (it would overflow the float and int it becomes).
bool readNumber(const engine::ValueMap& map, const char* key, double& out) {
    // On failure `out` is left untouched, so callers must initialise it. The negated comparison
    // also rejects NaN, for which every ordered comparison is false.
    const engine::Value* value = map.find(key);
    if (!value || !(value->isNumber() || value->isString())) return false;
    const double number = value->asDouble();
    if (!(std::fabs(number) <= kMaxNumber)) return false;  // `out` keeps its default
    out = number;
    return true;
}

}  // namespace

std::vector<OZFormationSlot> OZFormationLayout::layout(const engine::Value& root, bool reversePass,
                                                       float scale, const engine::Size& window,
                                                       const WidthOf& widthOf,
                                                       std::string* problem) {
    std::vector<OZFormationSlot> slots;
    Problems problems;
    if (!root.isMap()) {
        if (problem) *problem = "the top level is not a dictionary";
        return slots;
    }
    const engine::ValueMap& rows = root.asMap();
    // Both passes start from x = 0. farthest then grows on the first pass and falls below zero on
    // the reverse pass.
    float stageStart = 0.0f;
    float farthest = 0.0f;
    int previousStage = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string rowName = "Path" + std::to_string(r);
        const engine::Value* rowValue = rows.find(rowName);
        if (!rowValue || !rowValue->isMap()) {
            problems.note(rowName + (rowValue ? " is not a dictionary" : " is missing"));
            continue;
        }
        const engine::ValueMap& row = rowValue->asMap();
        double stageNumber = 0.0;
        if (!readNumber(row, "stage", stageNumber)) problems.note(rowName + " has no stage");
        const int stage = static_cast<int>(stageNumber);
        // Compared with the last row that was laid out, since skipped rows do not update
        // previousStage. Rows of one stage keep the same stageStart even though farthest moves on
        // in between.
        if (stage != previousStage) stageStart = farthest;
        float x = stageStart;
        // The item count comes from the dictionary's size, so "stage" must not be counted as an
        // item.
        const size_t items = row.size() - (row.contains("stage") ? 1 : 0);
        for (size_t i = 0; i < items; ++i) {
            const std::string itemName = rowName + " Item" + std::to_string(i);
            const engine::Value* itemValue = row.find("Item" + std::to_string(i));
            if (!itemValue || !itemValue->isMap()) {
                problems.note(itemName + (itemValue ? " is not a dictionary" : " is missing"));
                continue;
            }
            const engine::ValueMap& item = itemValue->asMap();
            double type = 0.0, offsetX = 0.0, offsetY = 0.0;
            if (!readNumber(item, "type", type) || !readNumber(item, "offsetX", offsetX) ||
                !readNumber(item, "offsetY", offsetY)) {
                problems.note(itemName + " lacks type, offsetX or offsetY");
                continue;
            }
            // The range is checked before the slot is stored, so widthOf is only asked about kinds
            // within it.
            const int kind = static_cast<int>(type);
            if (kind < kFirstFishType || kind > kLastFishType) {
                problems.note(itemName + " has fish kind " + std::to_string(kind));
                continue;
            }
            float placedX;
            if (!reversePass) {
                // With a window 1000 wide, scale 1 and x = 0, an offsetX of 50 gives 50, which is
                // shifted to 1050. If that fish is 100 wide, x becomes 1150, and a second offset
                // of 50 gives 1200 with no further shift.
                placedX = x + static_cast<float>(offsetX) * scale;
                // The formation begins beyond the right edge.
                if (placedX < window.width) placedX += window.width;
            } else {
                placedX = x - static_cast<float>(offsetX) * scale;
            }
            slots.push_back({kind, engine::Vec2(placedX, window.height / 2 +
                                                             static_cast<float>(offsetY) * scale)});
            // Without a width callback fish count as zero wide, so only the offsets separate them.
            const float width = widthOf ? widthOf(kind) * scale : 0.0f;
            x = reversePass ? placedX - width : placedX + width;
        }
        // Rows of a stage may differ in length; the longest one decides where the next stage
        // begins.
        farthest = reversePass ? std::min(farthest, x) : std::max(farthest, x);
        previousStage = stage;
    }
    // `problem` is left unchanged when nothing was noted, which is why load() can test it for
    // emptiness.
    if (problem && problems.skipped > 0) {
        *problem = problems.first;
        if (problems.skipped > 1)
            *problem += " (" + std::to_string(problems.skipped) + " entries skipped)";
    }
    return slots;
}

std::vector<OZFormationSlot> OZFormationLayout::load(const std::string& file, bool reversePass,
                                                     float scale, const engine::Size& window,
                                                     const WidthOf& widthOf) {
    // readFile logs a missing or unreadable file itself.
    const engine::Value root = engine::plist::readFile(file);
    // Returning here avoids a second log line from layout(), which would report a null root as not
    // being a dictionary.
    if (root.isNull()) return {};
    std::string problem;
    std::vector<OZFormationSlot> slots =
        layout(root, reversePass, scale, window, widthOf, &problem);
    if (!problem.empty()) engine::logWarning("%s: %s", file.c_str(), problem.c_str());
    return slots;
}
