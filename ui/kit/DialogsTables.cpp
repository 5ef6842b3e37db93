/*
 * Translates dialog kinds, icons, buttons and results into the numbers, button sets and event
 * types that a window or the event log uses. The functions work from their arguments and constant
 * tables and keep no state of their own. The default button takes two steps: MessageDialogDefault
 * turns the asked result into a rule, and ChooseDefaultButton applies that rule to the buttons
 * really shown. The enum switches have no default branch, so a value outside the enumeration
 * leaves them and reaches the throw behind.
 */
#include "ui/kit/DialogsTables.h"

#include <algorithm>
#include <array>

#include "core/Exceptions.h"

namespace qel {
namespace {

using enum TQelDialogButton;

// The bottom row's order: accepting answers first, then the ones that stop.
constexpr std::array kDialogsTablesRowOrder{dbOk,     dbYes,      dbYesToAll, dbNo,        dbNoToAll, dbAbort, dbRetry,
                                            dbIgnore, dbTryAgain, dbContinue, dbIgnoreAll, dbCancel,  dbClose, dbHelp};

// Intersects the two sets bit by bit: a button missing from kept drops out without an error.
TQelDialogButtons DialogsTablesKeep(TQelDialogButtons buttons, TQelDialogButtons kept) {
  return TQelDialogButtons::FromBits(static_cast<std::uint16_t>(buttons.Bits() & kept.Bits()));
}

}  // namespace

int TaskDialogMainIcon(TQelDialogIcon icon) {
  switch (icon) {
    case TQelDialogIcon::diBlank:
    case TQelDialogIcon::diUser:
      return kTaskDialogIconNone;
    case TQelDialogIcon::diHand:
    case TQelDialogIcon::diError:
    case TQelDialogIcon::diStop:
      return kTaskDialogIconError;
    case TQelDialogIcon::diWarning:
    case TQelDialogIcon::diExclamation:
      return kTaskDialogIconWarning;
    case TQelDialogIcon::diInformation:
    case TQelDialogIcon::diAsterisk:
      return kTaskDialogIconInformation;
    case TQelDialogIcon::diShield:
      return kTaskDialogIconShield;
    case TQelDialogIcon::diQuestion:
      return kTaskDialogIconQuestion;
    case TQelDialogIcon::diShieldError:
      return kTaskDialogIconShieldError;
    case TQelDialogIcon::diShieldOk:
      return kTaskDialogIconShieldOk;
    case TQelDialogIcon::diShieldWarning:
      return kTaskDialogIconShieldWarning;
  }
  throw EUnknownEnumException::CreateFor(icon);
}

TQelDialogButtons TaskDialogCommonButtons(TQelDialogButtons buttons) {
  return DialogsTablesKeep(buttons, {dbOk, dbYes, dbNo, dbCancel, dbRetry, dbClose});
}

TQelDialogButtons MessageDialogButtons(TQelDialogButtons buttons) {
  return DialogsTablesKeep(buttons,
                           {dbYes, dbNo, dbOk, dbCancel, dbAbort, dbRetry, dbIgnore, dbClose, dbYesToAll, dbNoToAll});
}

// Walks the fixed order, not the set, so {dbClose, dbCancel, dbNo, dbYes} comes out as Yes, No,
// Cancel, Close. A button must stand in kDialogsTablesRowOrder to be shown at all.
std::vector<TQelDialogCustomButton> DialogButtonRow(TQelDialogButtons buttons) {
  std::vector<TQelDialogCustomButton> row;
  for (const TQelDialogButton button : kDialogsTablesRowOrder) {
    if (!buttons.Contains(button)) continue;
    TQelDialogCustomButton shown = PredefinedCustomButton(button);
    // The entry is a local copy, so the predefined button keeps its hint.
    shown.Hint.clear();
    row.push_back(std::move(shown));
  }
  return row;
}

TQelDialogIcon MessageDialogIcon(TQelDialogType dialogType) {
  switch (dialogType) {
    case TQelDialogType::dtWarning:
      return TQelDialogIcon::diWarning;
    case TQelDialogType::dtError:
      return TQelDialogIcon::diError;
    case TQelDialogType::dtInformation:
      return TQelDialogIcon::diInformation;
    case TQelDialogType::dtConfirmation:
      return TQelDialogIcon::diQuestion;
    case TQelDialogType::dtCustom:
      return TQelDialogIcon::diBlank;
  }
  throw EUnknownEnumException("TQelDialogType not known");
}

TDialogDefaultButton MessageDialogDefault(TQelDialogResult defaultButton) {
  switch (defaultButton) {
    case TQelDialogResult::drOk:
      // OK stands first in the row order, so the own rule still finds it when it is shown; when it
      // is not, the row's first button takes over.
      return TDialogDefaultButton::OwnRule();
    case TQelDialogResult::drNone:
      return TDialogDefaultButton::NoButton();
    case TQelDialogResult::drCancel:
    case TQelDialogResult::drRetry:
    case TQelDialogResult::drAbort:
    case TQelDialogResult::drIgnore:
    case TQelDialogResult::drYes:
    case TQelDialogResult::drNo:
    case TQelDialogResult::drClose:
    case TQelDialogResult::drHelp:
    case TQelDialogResult::drNoToAll:
    case TQelDialogResult::drYesToAll:
      return TDialogDefaultButton::ForResult(ModalResultOf(defaultButton));
  }
  // A named value loses its "dr" prefix; a value without a name keeps its text, so 40 is reported
  // as "40".
  std::string name = EnumToString(defaultButton);
  if (name.starts_with("dr")) name.erase(0, 2);
  throw EUnknownEnumException("Cannot convert button \"" + name + "\" to TMsgDlgBtn. Not a known tpye.");
}

// shownResults lists the buttons above the row first, and firstRowButton is the index where the
// row begins. With {100, 6, 7} and 1, asking for 7 gives 2, while asking for 8, which is not
// shown, gives 1.
std::optional<std::size_t> ChooseDefaultButton(const std::vector<int>& shownResults, std::size_t firstRowButton,
                                               TDialogDefaultButton defaultButton) {
  if (shownResults.empty() || defaultButton.Kind == TDialogDefaultButton::TKind::None) return std::nullopt;
  if (defaultButton.Kind == TDialogDefaultButton::TKind::ModalResult) {
    const auto found = std::find(shownResults.begin(), shownResults.end(), defaultButton.ModalResult);
    if (found != shownResults.end()) return static_cast<std::size_t>(found - shownResults.begin());
  }
  // An index at or past the end means that there is no bottom row: {100, 101} with 2 gives 0.
  return firstRowButton < shownResults.size() ? firstRowButton : 0;
}

// Compares the icon itself, not the main icon it maps to: diStop shares the error picture but is
// logged as information.
platform::TEventType TaskDialogEventType(TQelDialogIcon icon) {
  if (icon == TQelDialogIcon::diWarning) return platform::TEventType::Warning;
  if (icon == TQelDialogIcon::diError) return platform::TEventType::Error;
  return platform::TEventType::Information;
}

platform::TEventType MessageDialogEventType(TQelDialogType dialogType) {
  switch (dialogType) {
    case TQelDialogType::dtWarning:
      return platform::TEventType::Warning;
    case TQelDialogType::dtError:
    // A custom dialog is logged as an error although its icon is blank.
    case TQelDialogType::dtCustom:
      return platform::TEventType::Error;
    case TQelDialogType::dtInformation:
    case TQelDialogType::dtConfirmation:
      return platform::TEventType::Information;
  }
  throw EUnknownEnumException("TQelDialogType not known");
}

}  // namespace qel
