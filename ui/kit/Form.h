#pragma once
// The base of every window of the program: TQELForm<QWidget>, <QDialog> or
// <QMainWindow>. It remembers its placement per form (at 96 PPI, in the
// options), fits into its screen's work area when shown, re-translates when
// the interface language changes, opens context help, builds its caption, and
// leaves the application-wide work (short-cuts, session end, splash screen,
// saving the options when the main form goes) to its TFormAssistant.
//
//   class TSearchWindow : public TQELForm<QMainWindow> {
//    public:
//     TSearchWindow() { setObjectName("SearchWindow"); }   // the settings name
//    protected:
//     bool CloseQuery() override;   // may refuse to close
//   };

#include <functional>
#include <string>
#include <utility>

#include <QtWidgets/QWidget>

#include "options/global/GlobalOptionsConfig.h"
#include "options/global/ControlScaling.h"
#include "ui/kit/FormAssistant.h"
#include "ui/kit/WindowPlacement.h"

class QScreen;

namespace qel {

// Which screen a form opens on: the primary one, else the main form's.
QEL_ENUM(TDefaultMonitor, dmDesktop, dmPrimary, dmMainForm, dmActiveForm);

class TQELFormCore : public virtual IControlPixelsPerInch {
 public:
  using TStatusUpdateEvent = std::function<void(QWidget& sender, TUpdateLevel level, const std::string& hint)>;
  using TWindowMoveEvent = std::function<void(QWidget& sender)>;
  using TWindowStateEvent = std::function<void(Qt::WindowStates state)>;

  explicit TQELFormCore(QWidget& pForm);
  ~TQELFormCore() override;
  TQELFormCore(const TQELFormCore&) = delete;
  TQELFormCore& operator=(const TQELFormCore&) = delete;

  [[nodiscard]] QWidget& Form() noexcept { return fForm; }
  [[nodiscard]] IFormAssistant& Assistant() noexcept { return *fAssistant; }
  [[nodiscard]] TFormAssistant& FormAssistant() noexcept { return *fAssistant; }

  // The form's logical resolution (its screen's); stored sizes scale by it.
  [[nodiscard]] int GetCurrentPPI() const override;

  // --- properties ---
  [[nodiscard]] bool PreserveFormSettings() const noexcept { return fPreserveFormSettings; }
  void SetPreserveFormSettings(bool value) noexcept { fPreserveFormSettings = value; }
  [[nodiscard]] TFormBorderStyle BorderStyle() const noexcept { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value) noexcept { fBorderStyle = value; }
  [[nodiscard]] TFormPosition Position() const noexcept { return fPosition; }
  void SetPosition(TFormPosition value) noexcept { fPosition = value; }
  [[nodiscard]] TDefaultMonitor DefaultMonitor() const noexcept { return fDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor value) noexcept { fDefaultMonitor = value; }
  void SetOnStatusUpdate(TStatusUpdateEvent handler) { fOnStatusUpdate = std::move(handler); }
  void SetOnWindowMove(TWindowMoveEvent handler) { fOnWindowMove = std::move(handler); }
  void SetOnWindowStateChange(TWindowStateEvent handler) { fOnWindowStateChange = std::move(handler); }

  // The application's main form: its first showing installs the help
  // handler, its destruction writes the options.
  static void SetMainForm(QWidget* form);
  [[nodiscard]] static QWidget* MainForm();
  [[nodiscard]] bool IsMainForm() const;

  // --- operations ---
  // The caption, or the product name with its edition when empty; an
  // outdated program says so after " - ". The debug-mode suffix follows.
  void UpdateCaption(const std::string& pText);
  void MaximizeWindow();
  void MinimizeWindow();
  void RestoreWindow();
  // The placement of the options (or, lacking it, of the registry) applied;
  // false when there is none or the form keeps no placement.
  bool RestoreFormSettings();
  // The placement written to the options (at 96 PPI) when they exist, else
  // to the registry; false when the form keeps no placement or the registry
  // failed.
  bool SaveFormSettings();
  // Moves and shrinks the form into the screen's work area (nil: its own).
  void FitIntoWorkArea(QScreen* pScreen);
  [[nodiscard]] TWindowPlacement GetWindowPlacement() const;
  void SetWindowPlacement(const TWindowPlacement& placement);

  void DoStatusUpdate(TUpdateLevel level, const std::string& hint);
  // The prefix of the form's placement values: its object name.
  [[nodiscard]] virtual std::string GetSettingsName() const;
  // Whether the form may close; descendants ask the user.
  virtual bool CloseQuery() { return true; }
  // Chooses the screen, restores the placement, fits the form in.
  virtual void AdjustPosition();
  // The language changed: the form and its children receive
  // QEvent::LanguageChange and re-translate their texts.
  virtual void LanguageChanged(const std::string& language);
  virtual void OpenConfigFile();
  virtual void ShowHelp(QObject* sender);

  // Called by the assistant.
  void NotifyMoved();
  void NotifyStateChanged();
  // Saves the placement when the form keeps it; never raises.
  void SaveOnClose();

 private:
  QWidget& fForm;
  TFormAssistant* fAssistant;  // a child of the form
  bool fPreserveFormSettings = true;
  TFormBorderStyle fBorderStyle = TFormBorderStyle::bsSizeable;
  TFormPosition fPosition = TFormPosition::poDesigned;
  TDefaultMonitor fDefaultMonitor = TDefaultMonitor::dmActiveForm;
  TPoint fMinPosition{-1, -1};
  TPoint fMaxPosition{-1, -1};
  std::int32_t fPlacementFlags = 0;
  std::size_t fLanguageHandler = 0;
  TStatusUpdateEvent fOnStatusUpdate;
  TWindowMoveEvent fOnWindowMove;
  TWindowStateEvent fOnWindowStateChange;
};

// The settings name of any window: a form's own, else its object name.
[[nodiscard]] std::string GetFormSettingsName(const QWidget& form);

template <class TBase>
class TQELForm : public TBase, public TQELFormCore {
 public:
  template <class... TArgs>
  explicit TQELForm(TArgs&&... args) : TBase(std::forward<TArgs>(args)...), TQELFormCore(static_cast<QWidget&>(*this)) {
    FormAssistant().DoCreate();
  }
  ~TQELForm() override { FormAssistant().DoDestroy(); }
};

}  // namespace qel
