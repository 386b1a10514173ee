#include "engine/MessageBox.h"

#include "engine/Log.h"

namespace engine {

namespace {
MessageBoxPresenter& currentPresenter() {
    static MessageBoxPresenter presenter;
    return presenter;
}
}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
    logError("%s: %s", title.c_str(), text.c_str());
    // Copied so a presenter that replaces itself keeps running to its end.
    MessageBoxPresenter presenter = currentPresenter();
    if (presenter) presenter(title, text);
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter) {
    MessageBoxPresenter previous = std::move(currentPresenter());
    currentPresenter() = std::move(presenter);
    return previous;
}

}  // namespace engine
