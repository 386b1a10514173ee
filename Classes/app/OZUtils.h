#pragma once
// Shared helpers: the text table, string replacement, safe text formats,
// the pixel-exact sprite collision test and the day stamp.

#include <chrono>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class OZUtils {
  public:
    /// The resource name of the text table.
    static constexpr const char* kStringsFile = "strings.plist";

    /// The text for `key` with every backslash-n turned into a line feed;
    /// "" when the table has no such key. The table is read on first use
    /// (a missing or broken file is logged once and reads as empty).
    static std::string getLocaleString(const std::string& key);
    /// Reads the table from another file from now on (tests, tools).
    static void setStringsFile(const std::string& file);

    /// Replaces every occurrence of `search`, left to right, continuing
    /// behind each inserted text. An empty `search` changes nothing.
    static void ReplaceStringInPlace(std::string& subject, const std::string& search,
                                     const std::string& replacement);

    /// Fills a printf-style format from the text table without trusting it:
    /// %d/%i take the next argument as an integer, %s as text, %f as a
    /// number, %% is a percent sign; any other sequence is copied as it is
    /// and missing arguments read as 0 or "".
    static std::string formatText(const std::string& format,
                                  const std::vector<engine::Value>& args);

    /// Whether two sprites touch: either's box (in world space) holds the
    /// other's anchor position, or over the boxes' intersection (edges
    /// truncated to whole pixels) some pixel gets colour (non-zero alpha)
    /// from both. Each sprite counts alone (its own quad, corners snapped to
    /// whole pixels; not its children), and a hidden or fully transparent
    /// sprite colours nothing. Neither sprite is changed. Symmetric.
    static bool isCollisionBetweenSprite(engine::Sprite* first, engine::Sprite* second);

    /// How the pixel step of isCollisionBetweenSprite is done. Both give the
    /// same answers; Direct reads the frames' alpha without drawing and is
    /// the default, RenderTexture draws each sprite off-screen and reads the
    /// pixels back.
    enum class CollisionMethod { Direct, RenderTexture };
    static void setCollisionMethod(CollisionMethod method);
    static CollisionMethod getCollisionMethod();
    /// The pixel step alone by one method (the early answers still apply).
    static bool isCollisionBetweenSprite(engine::Sprite* first, engine::Sprite* second,
                                         CollisionMethod method);

    /// What the collision test needs of one sprite, worked out once so that
    /// a sprite tested against many others pays for it once. It holds while
    /// the sprite, its frame and its ancestors stay as they were.
    struct CollisionShape {
        const engine::Sprite* sprite = nullptr;
        engine::AffineTransform toWorld;
        engine::Rect box;       // the content rectangle in world space
        engine::Vec2 position;  // the anchor position in world space
    };
    static CollisionShape collisionShapeOf(const engine::Sprite* sprite);
    /// isCollisionBetweenSprite on shapes taken beforehand (same answers).
    static bool isCollisionBetween(const CollisionShape& first, const CollisionShape& second);
    static bool isCollisionBetween(const CollisionShape& first, const CollisionShape& second,
                                   CollisionMethod method);

    /// Time spent in the pixel step (the alpha test over the boxes'
    /// intersection, once the box tests have not answered), for benchmarks:
    /// while a sink is set, each such step adds its steady-clock duration and
    /// one to the count. Null (the default) costs one test per pixel step.
    struct PixelStepTally {
        std::chrono::nanoseconds time{0};
        long steps = 0;
    };
    static void setPixelStepTally(PixelStepTally* tally);

    /// Today's stamp "<years since 1900> <month from 0>-<day>" from
    /// engine::Clock, e.g. "113 1-4" on 4 February 2013.
    static std::string getNowDay();
};
