#include "core/logging/TaskDialog.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/logging/MessageManager.h"

namespace qel {
namespace {

constinit TSlot<TTaskDialogHandler> gTaskDialogHandler;

// The first modal result that Assign gives to buttons made from captions.
constexpr int kTaskDialogFirstAssignedResult = 100;

struct TTaskDialogResultPair {
  TQelDialogResult Result;
  int ModalResult;
};

constexpr std::array kTaskDialogResultTable{
    TTaskDialogResultPair{TQelDialogResult::drOk, mrOk},
    TTaskDialogResultPair{TQelDialogResult::drCancel, mrCancel},
    TTaskDialogResultPair{TQelDialogResult::drRetry, mrRetry},
    TTaskDialogResultPair{TQelDialogResult::drAbort, mrAbort},
    TTaskDialogResultPair{TQelDialogResult::drIgnore, mrIgnore},
    TTaskDialogResultPair{TQelDialogResult::drYes, mrYes},
    TTaskDialogResultPair{TQelDialogResult::drNo, mrNo},
    TTaskDialogResultPair{TQelDialogResult::drClose, mrClose},
    TTaskDialogResultPair{TQelDialogResult::drHelp, mrHelp},
    TTaskDialogResultPair{TQelDialogResult::drNoToAll, mrNoToAll},
    TTaskDialogResultPair{TQelDialogResult::drYesToAll, mrYesToAll},
};

struct TTaskDialogPredefinedButton {
  TQelDialogButton Button;
  const char* Caption;
  const char* Hint;
  int ModalResult;
};

constexpr std::array kTaskDialogPredefinedButtons{
    TTaskDialogPredefinedButton{TQelDialogButton::dbOk, "&OK", "Accept", mrOk},
    TTaskDialogPredefinedButton{TQelDialogButton::dbCancel, "&Cancel", "Cancel the current operation", mrCancel},
    TTaskDialogPredefinedButton{TQelDialogButton::dbAbort, "&Abort", "Abort the current operation", mrAbort},
    TTaskDialogPredefinedButton{TQelDialogButton::dbRetry, "&Retry", "Retry the current operation", mrRetry},
    TTaskDialogPredefinedButton{TQelDialogButton::dbIgnore, "&Ignore",
                                "Ignore this error and continue the current operation", mrIgnore},
    TTaskDialogPredefinedButton{TQelDialogButton::dbYes, "&Yes", "Accept", mrYes},
    TTaskDialogPredefinedButton{TQelDialogButton::dbNo, "&No", "Reject", mrNo},
    TTaskDialogPredefinedButton{TQelDialogButton::dbClose, "&Close", "Close this dialog", mrClose},
    TTaskDialogPredefinedButton{TQelDialogButton::dbHelp, "&Help", "Show additional help", mrHelp},
    TTaskDialogPredefinedButton{TQelDialogButton::dbTryAgain, "Try Again", "Try to execute this operation again",
                                mrTryAgain},
    TTaskDialogPredefinedButton{TQelDialogButton::dbContinue, "Continue", "Continue the execution of this operation",
                                mrContinue},
    TTaskDialogPredefinedButton{TQelDialogButton::dbYesToAll, "Yes to &All",
                                "Accept this and all equal following questions and continue the current operation",
                                mrYesToAll},
    TTaskDialogPredefinedButton{TQelDialogButton::dbNoToAll, "N&o to All",
                                "Reject this and all equal following questions and continue the current operation",
                                mrNoToAll},
    TTaskDialogPredefinedButton{TQelDialogButton::dbIgnoreAll, "Ignore all",
                                "Ignore this and all following errors and continue the current operation", 1000},
};

const TQelDialogCustomButtons& TaskDialogNoCustomButtons() {
  static const TQelDialogCustomButtons kNone;
  return kNone;
}

}  // namespace

// --- Buttons and results ------------------------------------------------------------

std::vector<TQelDialogButton> TQelDialogButtons::Members() const {
  std::vector<TQelDialogButton> members;
  for (std::size_t ordinal = 0; ordinal < EnumTable<TQelDialogButton>().Count(); ++ordinal) {
    const auto button = static_cast<TQelDialogButton>(ordinal);
    if (Contains(button)) members.push_back(button);
  }
  return members;
}

int ModalResultOf(TQelDialogResult result) {
  if (result == TQelDialogResult::drNone) return mrNone;
  for (const auto& pair : kTaskDialogResultTable)
    if (pair.Result == result) return pair.ModalResult;
  throw EUnknownEnumException::CreateFor(result);
}

TQelDialogResult DialogResultOf(int modalResult) {
  for (const auto& pair : kTaskDialogResultTable)
    if (pair.ModalResult == modalResult) return pair.Result;
  throw EUnknownEnumException("No appropriate analogy found for given Result type. (" + std::to_string(modalResult) +
                              ")");
}

TQelDialogCustomButton TQelDialogCustomButton::Create(std::string caption, std::string hint, int modalResult) {
  return {std::move(caption), std::move(hint), modalResult};
}

void TQelDialogCustomButton::Assign(std::string caption, std::string hint, int modalResult) {
  Caption = std::move(caption);
  Hint = std::move(hint);
  ModalResult = modalResult;
}

TQelDialogCustomButton PredefinedCustomButton(TQelDialogButton button) {
  for (const auto& predefined : kTaskDialogPredefinedButtons)
    if (predefined.Button == button)
      return {Translate(predefined.Caption), Translate(predefined.Hint), predefined.ModalResult};
  throw EUnknownEnumException("No predefined custom button found for this value");
}

// --- Custom buttons ---------------------------------------------------------------------

TQelDialogCustomButtons::TQelDialogCustomButtons(const std::vector<std::string>& captions,
                                                 const std::vector<std::string>& hints) {
  TQelDialogCustomButtons::Assign(captions, hints);
}

TQelDialogCustomButtons::TQelDialogCustomButtons(std::vector<TQelDialogCustomButton> buttons)
    : fList(std::move(buttons)) {}

void TQelDialogCustomButtons::Assign(const std::vector<std::string>& captions, const std::vector<std::string>& hints) {
  fList.clear();
  for (std::size_t index = 0; index < captions.size(); ++index)
    fList.push_back({captions[index], index < hints.size() ? hints[index] : std::string(),
                     kTaskDialogFirstAssignedResult + static_cast<int>(index)});
}

std::vector<std::string> TQelDialogCustomButtons::GetCaptions() const {
  std::vector<std::string> captions;
  for (const auto& button : fList) captions.push_back(button.Caption);
  return captions;
}

std::vector<std::string> TQelDialogCustomButtons::GetHints() const {
  std::vector<std::string> hints;
  for (const auto& button : fList) hints.push_back(button.Hint);
  return hints;
}

void TQelDialogCustomButtons::Add(const std::string& caption, const std::string& hint, int modalResult) {
  fList.push_back({caption, hint, modalResult});
}

void TQelDialogCustomButtons::Add(const std::string& caption, int modalResult) {
  fList.push_back({caption, {}, modalResult});
}

void TQelDialogCustomButtons::Add(TQelDialogButtons buttons) {
  for (const TQelDialogButton button : buttons.Members()) {
    if (button == TQelDialogButton::dbNone) continue;
    fList.push_back(PredefinedCustomButton(button));
  }
}

void TQelDialogCustomButtons::Add(TQelDialogCustomButton button) { fList.push_back(std::move(button)); }

void TQelDialogCustomButtons::Remove(const TQelDialogCustomButton& button) { std::erase(fList, button); }

void TQelDialogCustomButtons::Clear() { fList.clear(); }

int TQelDialogCustomButtons::Count() const { return static_cast<int>(fList.size()); }

bool TQelDialogCustomButtons::AllHintsEmpty() const {
  return std::all_of(fList.begin(), fList.end(), [](const auto& button) { return button.Hint.empty(); });
}

TQelDialogCustomButton TQelDialogCustomButtons::Get(int index) const {
  if (index < 0 || index >= Count()) throw EArgumentOutOfRangeException();
  return fList[static_cast<std::size_t>(index)];
}

// --- Properties --------------------------------------------------------------------------

TTaskDialogProperties::TTaskDialogProperties(const TTaskDialogProperties& other)
    : MessageText(other.MessageText),
      MessageTitle(other.MessageTitle),
      DialogCaption(other.DialogCaption),
      IconType(other.IconType),
      CheckBoxMessage(other.CheckBoxMessage),
      CheckState(other.CheckState),
      DefaultButton(other.DefaultButton),
      DialogResult(other.DialogResult),
      CommonButtons(other.CommonButtons),
      OnHyperLinkClicked(other.OnHyperLinkClicked) {
  if (!other.fCustomButtons) return;
  std::vector<TQelDialogCustomButton> buttons;
  for (int index = 0; index < other.fCustomButtons->Count(); ++index)
    buttons.push_back(other.fCustomButtons->Get(index));
  fCustomButtons = New<TQelDialogCustomButtons>(std::move(buttons));
}

TTaskDialogProperties& TTaskDialogProperties::operator=(const TTaskDialogProperties& other) {
  if (this != &other) *this = TTaskDialogProperties(other);
  return *this;
}

TTaskDialogProperties TTaskDialogProperties::Create(std::string title) {
  TTaskDialogProperties properties;
  properties.MessageTitle = std::move(title);
  properties.IconType = TQelDialogIcon::diWarning;
  properties.CommonButtons = {TQelDialogButton::dbOk};
  properties.DefaultButton = mrOk;
  return properties;
}

TTaskDialogProperties TTaskDialogProperties::Minimal(std::string messageTitle, std::string messageText) {
  TTaskDialogProperties properties;
  properties.MessageTitle = std::move(messageTitle);
  properties.MessageText = std::move(messageText);
  properties.DialogCaption = TProductInfo::Title();
  properties.IconType = TQelDialogIcon::diBlank;
  properties.DefaultButton = mrOk;
  return properties;
}

TTaskDialogProperties TTaskDialogProperties::DoNotShowAgain(std::string messageTitle, std::string messageText) {
  TTaskDialogProperties properties = Minimal(std::move(messageTitle), std::move(messageText));
  properties.CommonButtons = {TQelDialogButton::dbOk};
  properties.IconType = TQelDialogIcon::diQuestion;
  properties.CheckBoxMessage = Translate("&Do not show again");
  return properties;
}

TTaskDialogProperties TTaskDialogProperties::Question(std::string messageTitle, std::string messageText) {
  TTaskDialogProperties properties = Minimal(std::move(messageTitle), std::move(messageText));
  properties.IconType = TQelDialogIcon::diQuestion;
  properties.DialogCaption = Translate("Question");
  properties.CustomButtons().Add({TQelDialogButton::dbCancel, TQelDialogButton::dbYes, TQelDialogButton::dbNo});
  return properties;
}

TTaskDialogProperties TTaskDialogProperties::Error(std::string messageTitle, std::string messageText) {
  TTaskDialogProperties properties = Minimal(std::move(messageTitle), std::move(messageText));
  properties.IconType = TQelDialogIcon::diError;
  properties.CustomButtons().Add({TQelDialogButton::dbOk});
  return properties;
}

TTaskDialogProperties TTaskDialogProperties::Information(std::string messageTitle, std::string messageText) {
  TTaskDialogProperties properties = Minimal(std::move(messageTitle), std::move(messageText));
  properties.IconType = TQelDialogIcon::diInformation;
  properties.CustomButtons().Add({TQelDialogButton::dbOk});
  return properties;
}

TTaskDialogProperties TTaskDialogProperties::Warning(std::string messageTitle, std::string messageText) {
  TTaskDialogProperties properties = Minimal(std::move(messageTitle), std::move(messageText));
  properties.IconType = TQelDialogIcon::diWarning;
  properties.CustomButtons().Add({TQelDialogButton::dbOk, TQelDialogButton::dbCancel});
  return properties;
}

IQelDialogCustomButtons& TTaskDialogProperties::CustomButtons() {
  if (!fCustomButtons) fCustomButtons = New<TQelDialogCustomButtons>();
  return *fCustomButtons;
}

const IQelDialogCustomButtons& TTaskDialogProperties::CustomButtons() const {
  if (fCustomButtons) return *fCustomButtons;
  return TaskDialogNoCustomButtons();
}

bool TTaskDialogProperties::HasCustomButtons() const noexcept { return fCustomButtons && fCustomButtons->Count() > 0; }

// --- The slot -------------------------------------------------------------------------------

void SetTaskDialogHandler(TTaskDialogHandler handler) { gTaskDialogHandler.Install(std::move(handler)); }

int ShowTaskDialog(const TTaskDialogProperties& properties) {
  TTaskDialogProperties dialog = properties;
  return ShowTaskDialog(dialog);
}

int ShowTaskDialog(TTaskDialogProperties& properties) {
  const TTaskDialogHandler handler = gTaskDialogHandler.Get();
  if (handler) return handler(properties);
  // Nobody can choose: the caller goes on as after a dialog closed unanswered.
  TMessageManager::Write("Task dialog not shown, answered as closed: " + properties.MessageTitle +
                             (properties.MessageTitle.empty() || properties.MessageText.empty() ? "" : " - ") +
                             properties.MessageText,
                         TMessageLevel::mlInformation);
  return kTaskDialogClosed;
}

}  // namespace qel
