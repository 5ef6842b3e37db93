#pragma once
// Asking the user a question with a task dialog: a title, a text, an icon
// and command buttons (caption, note, result), one of them the default. The
// UI installs its dialog at start-up; until then (and in console mode) the
// question is logged and answered as a dialog closed without a choice.

#include <functional>
#include <string>
#include <vector>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TQelDialogIcon, diBlank, diHand, diWarning, diQuestion, diError, diInformation, diExclamation, diAsterisk,
         diUser, diStop, diShield, diShieldError, diShieldOk, diShieldWarning);

// The answer of a dialog closed without a choice (Escape, the close button).
inline constexpr int kTaskDialogClosed = 2;

struct TTaskDialogButton {
  std::string Caption;
  std::string Note;  // the line under the caption
  int ModalResult = 0;
};

struct TTaskDialogProperties {
  std::string MessageTitle;  // the main instruction
  std::string MessageText;
  std::string DialogCaption;
  TQelDialogIcon IconType = TQelDialogIcon::diBlank;
  std::vector<TTaskDialogButton> CustomButtons;  // in the order shown
  int DefaultButton = 1;
  // The caption of a check box under the buttons ("&Do not show again");
  // empty: no check box.
  std::string VerificationText;
  // The check box's state: the dialog starts with it and leaves the user's
  // choice in it when it closes.
  bool VerificationChecked = false;
};

// Shows the dialog and answers the chosen button's ModalResult, or
// kTaskDialogClosed; a dialog with a check box stores its final state in
// VerificationChecked.
using TTaskDialogHandler = std::function<int(TTaskDialogProperties& properties)>;

void SetTaskDialogHandler(TTaskDialogHandler handler);

// The check box's final state comes back in properties.VerificationChecked
// (unchanged when no dialog could be shown).
[[nodiscard]] int ShowTaskDialog(TTaskDialogProperties& properties);
// For dialogs without check box.
[[nodiscard]] int ShowTaskDialog(const TTaskDialogProperties& properties);

}  // namespace qel
