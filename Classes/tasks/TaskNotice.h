#pragma once
// Where the task system shows its completion notice: the shared top notice
// (OZTopPopup) unless a handler is installed. Tests and tools install their
// own handler to see the notices without a scene.

#include <functional>
#include <string>

class TaskNotice {
  public:
    /// image: a picture file, or a sprite frame name when isFrame is true.
    using Handler =
        std::function<void(const std::string& image, const std::string& text, bool isFrame)>;

    static void show(const std::string& image, const std::string& text, bool isFrame);
    /// Installs `handler` (an empty one restores the top notice) and
    /// returns the previous one.
    static Handler setHandler(Handler handler);
};
