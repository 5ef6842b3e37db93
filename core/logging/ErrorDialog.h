#pragma once
// Showing an error to the user. The UI installs its task dialog at start-up;
// until then (and in console mode) the error is logged and written to
// standard error, with its secrets masked as in every log.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace qel {

using TErrorDialogHandler =
    std::function<void(const std::exception& error, std::string_view additionalMessage, bool appendMessage)>;

void SetErrorDialogHandler(TErrorDialogHandler handler);

// Logs the error at debug level with the additional message, then shows it.
void ShowErrorDialog(const std::exception& error, std::string_view additionalMessage = {},
                     bool appendMessage = false);

// The dialog's text: the additional message, a line break and the error's
// message (the error's message first when appendMessage); without an
// additional message the error's message, else its class name.
std::string ErrorDialogText(const std::exception& error, std::string_view additionalMessage,
                            bool appendMessage);

}  // namespace qel
