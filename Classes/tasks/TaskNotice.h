#pragma once
// Where the task system shows its completion notice. The composition root
// points it at the shared top notice; until then (and in headless runs) the
// notice is one info line in the log. Tests install their own handler.

#include <functional>
#include <string>

class TaskNotice {
  public:
    /// image: a picture file, or a sprite frame name when isFrame is true.
    using Handler =
        std::function<void(const std::string& image, const std::string& text, bool isFrame)>;

    static void show(const std::string& image, const std::string& text, bool isFrame);
    /// Installs `handler` (an empty one restores the log line) and returns
    /// the previous one.
    static Handler setHandler(Handler handler);
};
