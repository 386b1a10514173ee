/*
 * Routes a notice to the installed handler or, failing that, to the shared popup.
 */
#include "tasks/TaskNotice.h"

#include "app/OZTopPopup.h"

namespace {
TaskNotice::Handler& currentHandler() {
    static TaskNotice::Handler handler;
    return handler;
}
}  // namespace

void TaskNotice::show(const std::string& image, const std::string& text, bool isFrame) {
    // Calling a copy lets a handler replace itself through setHandler() without destroying the
    // function that is running.
    Handler handler = currentHandler();
    if (handler) {
        handler(image, text, isFrame);
    } else {
        OZTopPopup::sharedPopup()->showImageAndText(image.c_str(), text.c_str(), isFrame);
    }
}

TaskNotice::Handler TaskNotice::setHandler(Handler handler) {
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}
