#pragma once
// A notice the user has to see: a title and a text. It is always one error
// line in the log; while a windowed shell is open it is also a dialog over
// its window, which blocks until the user dismisses it. Headless runs,
// tests and tools get the log line only. The caller goes on afterwards in
// every case. Main thread only.

#include <functional>
#include <string>

namespace engine {

/// Shows a notice to the user (the dialog part of showMessageBox).
using MessageBoxPresenter = std::function<void(const std::string& title, const std::string& text)>;

/// Logs "<title>: <text>" as an error, then hands it to the presenter, if
/// one is installed.
void showMessageBox(const std::string& title, const std::string& text);

/// Installs `presenter` (an empty one leaves the log line alone) and returns
/// the previous one. The windowed shell installs its dialog while its window
/// is open.
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace engine
