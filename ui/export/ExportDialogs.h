#pragma once
// The dialogs around exports: the explanation of e-mail settings that do
// not allow a report to be sent, and the page setup of printed exports.
// Main thread.

#include <string>

class QAction;

namespace qel {

class TMediaSettings;

// Task-dialog results of the e-mail settings explanation.
inline constexpr int kReviewEmailSettingsResult = 100;
inline constexpr int kCancelEmailSettingsResult = 101;

// "Invalid email settings" with the message; "Review settings" runs the
// action that opens the e-mail options (offered only with one). Nothing
// without a user interface.
void ShowInvalidEmailSettingsDialog(const std::string& pErrorMessage, QAction* pShowEmailOptionsAction);

// The page margins (tenths of a millimetre) and, when the current printer
// has one, its orientation. True when accepted: the rounded margins are stored.
bool ShowPageSetupDialog(TMediaSettings& pMediaSettings);

// Fills the e-mail subject's path shortening with the width of the
// application's font. Call once on the GUI thread after the application object is made.
void InstallSubjectPathShortener();

}  // namespace qel
