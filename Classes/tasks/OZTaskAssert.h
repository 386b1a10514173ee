#pragma once
// The task system's assertion notice: a message box titled "Assert error"
// with "<file> function:<name> line:<n>". Execution always continues after
// it. The box is drawn by a replaceable hook; by default it goes to
// engine::showMessageBox: one error line in the log (tests, headless runs)
// and, while the desktop window is open, a dialog over it, shown once per
// distinct notice and run (every repeat is still logged).

#include <functional>
#include <string>

class OZTaskAssert {
  public:
    using MessageBoxHook = std::function<void(const std::string& title, const std::string& text)>;

    static constexpr const char* kTitle = "Assert error";

    /// Shows the notice for a failed check at `file`:`line` in `function`.
    static void raise(const char* file, const char* function, int line);
    /// The notice text, "%s function:%s line:%d".
    static std::string format(const char* file, const char* function, int line);

    /// Installs `hook` (an empty one restores the default) and returns the
    /// previous one.
    static MessageBoxHook setMessageBoxHook(MessageBoxHook hook);
};
