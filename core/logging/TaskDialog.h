#pragma once
// The program's vocabulary for messages and questions, free of any window
// system: dialog kinds, buttons, icons and results, custom buttons with
// explanatory hints, and the properties of a task dialog (a title, a text, an
// icon, common and custom buttons, one of them the default, and an optional
// "Do not show again" check box).
//
// Non-UI code asks its questions through ShowTaskDialog. The UI installs its
// dialog at start-up; until then (and in console mode) the question is logged
// and answered as a dialog closed without a choice.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TQelDialogType, dtWarning, dtError, dtInformation, dtConfirmation, dtCustom);
QEL_ENUM(TQelDialogButton, dbNone, dbOk, dbCancel, dbAbort, dbRetry, dbIgnore, dbYes, dbNo, dbClose, dbHelp, dbTryAgain,
         dbContinue, dbYesToAll, dbNoToAll, dbIgnoreAll);
QEL_ENUM(TQelDialogResult, drNone, drOk, drCancel, drRetry, drAbort, drIgnore, drYes, drNo, drClose, drHelp, drNoToAll,
         drYesToAll);
QEL_ENUM(TQelDialogIcon, diBlank, diHand, diWarning, diQuestion, diError, diInformation, diExclamation, diAsterisk,
         diUser, diStop, diShield, diShieldError, diShieldOk, diShieldWarning);

// The answer of a modal dialog: the pressed button's modal result. A plain
// 32-bit integer, because custom buttons bring results of their own (100, 101
// ...) beside the common ones below.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrClose = 8;
inline constexpr int mrHelp = 9;
inline constexpr int mrTryAgain = 10;
inline constexpr int mrContinue = 11;
inline constexpr int mrAll = 12;
inline constexpr int mrNoToAll = 13;
inline constexpr int mrYesToAll = 14;

// The answer of a dialog closed without a choice (Escape, the close button).
inline constexpr int kTaskDialogClosed = mrCancel;

// A set of dialog buttons, bit n for the button of ordinal n.
class TQelDialogButtons {
 public:
  constexpr TQelDialogButtons() noexcept = default;
  constexpr TQelDialogButtons(std::initializer_list<TQelDialogButton> buttons) noexcept {
    for (const TQelDialogButton button : buttons) Include(button);
  }

  [[nodiscard]] static constexpr TQelDialogButtons FromBits(std::uint16_t bits) noexcept {
    TQelDialogButtons buttons;
    buttons.fBits = bits;
    return buttons;
  }
  [[nodiscard]] constexpr std::uint16_t Bits() const noexcept { return fBits; }
  [[nodiscard]] constexpr bool Contains(TQelDialogButton button) const noexcept { return (fBits & Bit(button)) != 0; }
  [[nodiscard]] constexpr bool Empty() const noexcept { return fBits == 0; }
  constexpr void Include(TQelDialogButton button) noexcept { fBits = static_cast<std::uint16_t>(fBits | Bit(button)); }
  constexpr void Exclude(TQelDialogButton button) noexcept { fBits = static_cast<std::uint16_t>(fBits & ~Bit(button)); }
  // The members in ordinal order.
  [[nodiscard]] std::vector<TQelDialogButton> Members() const;

  friend constexpr bool operator==(TQelDialogButtons, TQelDialogButtons) noexcept = default;

 private:
  static constexpr std::uint16_t Bit(TQelDialogButton button) noexcept {
    return static_cast<std::uint16_t>(1U << static_cast<unsigned>(button));
  }

  std::uint16_t fBits = 0;
};

// The modal result that stands for a dialog result (drNone: mrNone), and the
// dialog result of a modal result; a modal result without one raises
// EUnknownEnumException.
[[nodiscard]] int ModalResultOf(TQelDialogResult result);
[[nodiscard]] TQelDialogResult DialogResultOf(int modalResult);

struct TQelDialogCustomButton {
  std::string Caption;
  std::string Hint;  // shown under the caption of a command link
  int ModalResult = mrNone;

  [[nodiscard]] static TQelDialogCustomButton Create(std::string caption, std::string hint, int modalResult);
  void Assign(std::string caption, std::string hint, int modalResult);

  friend bool operator==(const TQelDialogCustomButton&, const TQelDialogCustomButton&) = default;
};

// The button the program offers for a common button, with its translated
// caption and hint; dbNone and values without one raise EUnknownEnumException.
[[nodiscard]] TQelDialogCustomButton PredefinedCustomButton(TQelDialogButton button);

// The custom buttons of a dialog, in the order added.
class IQelDialogCustomButtons : public virtual IInterface {
 public:
  // One button per caption with the hint of the same index (empty when there
  // is none) and the modal results 100, 101, 102 ... in order.
  virtual void Assign(const std::vector<std::string>& captions, const std::vector<std::string>& hints) = 0;
  [[nodiscard]] virtual std::vector<std::string> GetCaptions() const = 0;
  [[nodiscard]] virtual std::vector<std::string> GetHints() const = 0;
  virtual void Add(const std::string& caption, const std::string& hint, int modalResult) = 0;
  virtual void Add(const std::string& caption, int modalResult) = 0;
  // The predefined button of each member, in ordinal order.
  virtual void Add(TQelDialogButtons buttons) = 0;
  // Removes the equal buttons.
  virtual void Remove(const TQelDialogCustomButton& button) = 0;
  virtual void Clear() = 0;
  [[nodiscard]] virtual int Count() const = 0;
  [[nodiscard]] virtual bool AllHintsEmpty() const = 0;
  // Raises EArgumentOutOfRangeException for an index outside the list.
  [[nodiscard]] virtual TQelDialogCustomButton Get(int index) const = 0;
};

class TQelDialogCustomButtons : public TInterfacedObject, public virtual IQelDialogCustomButtons {
 public:
  TQelDialogCustomButtons() = default;
  TQelDialogCustomButtons(const std::vector<std::string>& captions, const std::vector<std::string>& hints);
  explicit TQelDialogCustomButtons(std::vector<TQelDialogCustomButton> buttons);

  void Assign(const std::vector<std::string>& captions, const std::vector<std::string>& hints) override;
  [[nodiscard]] std::vector<std::string> GetCaptions() const override;
  [[nodiscard]] std::vector<std::string> GetHints() const override;
  void Add(const std::string& caption, const std::string& hint, int modalResult) override;
  void Add(const std::string& caption, int modalResult) override;
  void Add(TQelDialogButtons buttons) override;
  void Add(TQelDialogCustomButton button);
  void Remove(const TQelDialogCustomButton& button) override;
  void Clear() override;
  [[nodiscard]] int Count() const override;
  [[nodiscard]] bool AllHintsEmpty() const override;
  [[nodiscard]] TQelDialogCustomButton Get(int index) const override;

 private:
  std::vector<TQelDialogCustomButton> fList;
};

// What a task dialog shows and, after it ran, the check box's final state.
// A copy holds a copy of the custom buttons, so that a dialog shown from
// another thread never shares its list with the caller's record.
struct TTaskDialogProperties {
  std::string MessageText;    // the body text; may hold <a href="...">links</a>
  std::string MessageTitle;   // the main instruction above the text
  std::string DialogCaption;  // the window caption
  TQelDialogIcon IconType = TQelDialogIcon::diBlank;
  // The verification check box's text ("&Do not show again"); empty: none.
  std::string CheckBoxMessage;
  // The check box's state: the dialog starts with it and leaves the user's
  // choice in it when it closes.
  bool CheckState = false;
  // The modal result of the default button, and the answer when the dialog
  // cannot be shown.
  int DefaultButton = mrOk;
  TQelDialogResult DialogResult = TQelDialogResult::drNone;  // not read by the dialogs
  TQelDialogButtons CommonButtons;
  // Called with a link's address when the user clicks it; unassigned: the
  // address is opened in the browser (web and mail addresses only).
  std::function<void(const std::string& address)> OnHyperLinkClicked;

  TTaskDialogProperties() = default;
  TTaskDialogProperties(const TTaskDialogProperties& other);
  TTaskDialogProperties& operator=(const TTaskDialogProperties& other);
  TTaskDialogProperties(TTaskDialogProperties&&) noexcept = default;
  TTaskDialogProperties& operator=(TTaskDialogProperties&&) noexcept = default;
  ~TTaskDialogProperties() = default;

  // A warning with the title and an OK button.
  [[nodiscard]] static TTaskDialogProperties Create(std::string title);
  // The two texts under the application's title; no icon, no buttons.
  [[nodiscard]] static TTaskDialogProperties Minimal(std::string messageTitle, std::string messageText);
  [[nodiscard]] static TTaskDialogProperties DoNotShowAgain(std::string messageTitle, std::string messageText);
  [[nodiscard]] static TTaskDialogProperties Question(std::string messageTitle, std::string messageText);
  [[nodiscard]] static TTaskDialogProperties Error(std::string messageTitle, std::string messageText);
  [[nodiscard]] static TTaskDialogProperties Information(std::string messageTitle, std::string messageText);
  [[nodiscard]] static TTaskDialogProperties Warning(std::string messageTitle, std::string messageText);

  // The custom buttons, made empty on first use.
  IQelDialogCustomButtons& CustomButtons();
  // An empty list when none were made.
  [[nodiscard]] const IQelDialogCustomButtons& CustomButtons() const;
  [[nodiscard]] bool HasCustomButtons() const noexcept;

 private:
  std::shared_ptr<IQelDialogCustomButtons> fCustomButtons;
};

// Shows the dialog and answers the chosen button's ModalResult, or
// kTaskDialogClosed; a dialog with a check box stores its final state in
// CheckState.
using TTaskDialogHandler = std::function<int(TTaskDialogProperties& properties)>;

void SetTaskDialogHandler(TTaskDialogHandler handler);

// The check box's final state comes back in properties.CheckState (unchanged
// when no dialog could be shown).
[[nodiscard]] int ShowTaskDialog(TTaskDialogProperties& properties);
// For dialogs without check box.
[[nodiscard]] int ShowTaskDialog(const TTaskDialogProperties& properties);

}  // namespace qel
