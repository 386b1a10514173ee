#pragma once
// Where text sits in its box: the alignments and padding labels take, and
// line layout places lines by.

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

/// Space kept clear between a label's edges and its text, in design points.
struct TextPadding {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const TextPadding&) const = default;
};

}  // namespace engine
