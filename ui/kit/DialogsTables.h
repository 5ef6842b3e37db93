#pragma once
// The rules by which the program's dialogs turn its vocabulary (dialog kinds,
// buttons, icons, results) into what a window shows, and the entries written
// in place of a dialog when the program runs without a user interface.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/logging/TaskDialog.h"
#include "platform/EventLog.h"

namespace qel {

// The main icon of a task dialog: none, the four system icons, and the raw
// numbers of the question and the coloured shield icons.
inline constexpr int kTaskDialogIconNone = 0;
inline constexpr int kTaskDialogIconWarning = 1;
inline constexpr int kTaskDialogIconError = 2;
inline constexpr int kTaskDialogIconInformation = 3;
inline constexpr int kTaskDialogIconShield = 4;
inline constexpr int kTaskDialogIconQuestion = 99;
inline constexpr int kTaskDialogIconShieldError = 105;
inline constexpr int kTaskDialogIconShieldOk = 106;
inline constexpr int kTaskDialogIconShieldWarning = 107;

[[nodiscard]] int TaskDialogMainIcon(TQelDialogIcon icon);

// The common buttons a task dialog has: OK, Yes, No, Cancel, Retry and Close;
// others are offered as custom buttons.
[[nodiscard]] TQelDialogButtons TaskDialogCommonButtons(TQelDialogButtons buttons);
// The buttons a message dialog has: all but Help, Try Again, Continue and
// Ignore All.
[[nodiscard]] TQelDialogButtons MessageDialogButtons(TQelDialogButtons buttons);
// The buttons of the bottom row in the order shown, with their captions and
// modal results (no hints).
[[nodiscard]] std::vector<TQelDialogCustomButton> DialogButtonRow(TQelDialogButtons buttons);

// The icon of a message dialog's kind; an unknown kind raises
// EUnknownEnumException "TQelDialogType not known".
[[nodiscard]] TQelDialogIcon MessageDialogIcon(TQelDialogType dialogType);

// Which button a dialog starts with as default.
struct TDialogDefaultButton {
  enum class TKind { OwnRule, None, ModalResult };
  TKind Kind = TKind::OwnRule;
  int ModalResult = mrNone;

  [[nodiscard]] static TDialogDefaultButton OwnRule() { return {}; }
  [[nodiscard]] static TDialogDefaultButton NoButton() { return {TKind::None, mrNone}; }
  [[nodiscard]] static TDialogDefaultButton ForResult(int modalResult) { return {TKind::ModalResult, modalResult}; }
};

// The default of a message dialog: drOk keeps the dialog's own default,
// drNone makes none, any other result the button of that result. A value
// outside the enumeration raises EUnknownEnumException.
[[nodiscard]] TDialogDefaultButton MessageDialogDefault(TQelDialogResult defaultButton);

// The index among the shown buttons' modal results of the one that is the
// default: the button of the asked result, else (and by the own rule) the
// first of the bottom row, else the first button; none when asked for none.
[[nodiscard]] std::optional<std::size_t> ChooseDefaultButton(const std::vector<int>& shownResults,
                                                             std::size_t firstRowButton,
                                                             TDialogDefaultButton defaultButton);

// The event-log entry type written in place of a dialog.
[[nodiscard]] platform::TEventType TaskDialogEventType(TQelDialogIcon icon);
[[nodiscard]] platform::TEventType MessageDialogEventType(TQelDialogType dialogType);

}  // namespace qel
