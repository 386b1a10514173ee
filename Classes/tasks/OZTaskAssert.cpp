#include "tasks/OZTaskAssert.h"

#include <set>

#include "engine/Log.h"
#include "engine/MessageBox.h"

namespace {
OZTaskAssert::MessageBoxHook& currentHook() {
    static OZTaskAssert::MessageBoxHook hook;
    return hook;
}
}  // namespace

std::string OZTaskAssert::format(const char* file, const char* function, int line) {
    return std::string(file ? file : "") + " function:" + (function ? function : "") +
           " line:" + std::to_string(line);
}

void OZTaskAssert::raise(const char* file, const char* function, int line) {
    const std::string text = format(file, function, line);
    // Copied so a hook that replaces itself cannot pull the function out
    // from under its own call.
    MessageBoxHook hook = currentHook();
    if (hook) {
        hook(kTitle, text);
    } else {
        // A broken check can fire on every cache write: the user is shown
        // each one once per run, the log keeps them all.
        static std::set<std::string> shown;
        if (shown.insert(text).second) {
            engine::showMessageBox(kTitle, text);
        } else {
            engine::logError("%s: %s", kTitle, text.c_str());
        }
    }
}

OZTaskAssert::MessageBoxHook OZTaskAssert::setMessageBoxHook(MessageBoxHook hook) {
    MessageBoxHook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}
