#pragma once
// The kit's combo-like control: a rounded panel with a one-line caption and a
// drop-down button at its right edge that opens, places and closes a pop-up
// form under (or, where the monitor has no room, above) itself. The panel
// and its button are the pop-up's trigger controls, so a press on them while
// the pop-up is open closes it once instead of closing and reopening it. The
// pop-up closes when the focus leaves it and the panel, on Escape and when
// the application is deactivated; it never takes the focus from the panel or
// from an edit the owner lists among its focusable controls.
//
// The panel does not create or own the pop-up: its owner makes one and hands
// it over once.
//
//   auto* panel = new TQelPopupPanel<TQelListBoxPopup>(form);
//   panel->SetPopup(new TQelListBoxPopup(form));

#include <functional>
#include <type_traits>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "core/EnumTexts.h"
#include "ui/kit/AutoHideForm.h"
#include "ui/kit/Panel.h"

class QLineEdit;
class QToolButton;

namespace qel {

// How the drop-down button looks: hot while the mouse is over the panel,
// pressed while the pop-up is open.
QEL_ENUM(TComboButtonState, bsNormal, bsHot, bsPressed);

// Makes a pop-up window that never takes the focus or the activation: a
// frameless tool window kept above the others, shown without activating.
// Call before the window is first shown.
void KeepFocusInOwner(QWidget& popup);

// A pop-up made by KeepFocusInOwner takes the keyboard only for an editor of
// its own (a path typed in place): the window may take the focus again, is
// activated and the editor gets the focus. The answer is the widget that
// had the focus; hand it to ReturnKeyboardFocus when the editing ends, which
// makes the pop-up a window without focus again and gives the focus back.
[[nodiscard]] QPointer<QWidget> LendKeyboardFocus(QWidget& popup, QWidget& editor);
void ReturnKeyboardFocus(QWidget& popup, QWidget* previous);

// The panel without the pop-up's type; TQelPopupPanel<T> adds it.
class TQelPopupPanelBase : public TQelRoundablePanel {
 public:
  using TNotifyEvent = std::function<void(QWidget& sender)>;

  explicit TQelPopupPanelBase(QWidget* parent = nullptr);
  ~TQelPopupPanelBase() override;

  [[nodiscard]] QToolButton& ComboButton() const noexcept { return *fComboButton; }
  [[nodiscard]] TComboButtonState ComboButtonState() const noexcept { return fComboButtonState; }
  [[nodiscard]] QLineEdit& CaptionEdit() const noexcept { return *fCaptionLabel; }
  [[nodiscard]] QWidget& CaptionPanel() const noexcept { return *fCaptionPanel; }

  // Raised with the panel after the pop-up was shown, and after it was
  // hidden for whatever reason.
  void SetOnPopupShow(TNotifyEvent handler) { fOnPopupShow = std::move(handler); }
  void SetOnPopupHide(TNotifyEvent handler) { fOnPopupHide = std::move(handler); }

  // The panel's height follows its font.
  [[nodiscard]] bool AutoHeight() const noexcept { return fAutoHeight; }
  void SetAutoHeight(bool value);
  // Read-only (the start): the caption cannot be edited and a press on it
  // opens the pop-up like a press on the panel.
  [[nodiscard]] bool ReadOnly() const;
  void SetReadOnly(bool value);
  // The caption. Setting a new one shows the caption area (for good) and
  // calls CaptionChange; setting the same one does nothing.
  [[nodiscard]] QString Text() const;
  void SetText(const QString& value);

  // The program form the panel sits on, or null.
  [[nodiscard]] QWidget* GetParentQELForm() const;
  // Opens the pop-up under or above the panel, or closes it when it is open.
  // Nothing without a pop-up.
  virtual void TogglePopup(QObject* sender);

  void UpdateRegion() override;
  // The caption edit and the drop-down button take the panel's colour.
  void SetColor(TColor value) override;

 protected:
  [[nodiscard]] TQelAutoHideForm* PopupForm() const noexcept { return fPopup; }
  // Takes the pop-up over: its show and hide reach the panel, the panel and
  // its button become its trigger controls, the panel and its caption edit
  // may hold the focus while it is open.
  void AttachPopup(TQelAutoHideForm* popup);

  virtual void PopupShown(QObject* sender);
  virtual void PopupHidden(QObject* sender);
  virtual void AlignComboButton();
  // The caption changed (typed or set).
  virtual void CaptionChange(QObject* /*sender*/) {}
  // A hook for descendants; the panel itself never calls it.
  virtual void ExtraHook(QObject* /*sender*/, QVariant& /*value*/, const QVariant& /*data*/) {}
  // A key in the caption edit; setting key to 0 swallows it.
  virtual void CaptionKeyDown(QObject* /*sender*/, int& /*key*/, Qt::KeyboardModifiers /*shift*/) {}
  // The screen rectangle the pop-up is placed against: the monitor of the
  // program form the panel sits on, else the primary screen from its top.
  [[nodiscard]] virtual QRect MonitorBounds() const;

  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Every opening gives the pop-up the panel's width.
  bool fApplyWidthToPopup = true;

 private:
  void SetComboButtonState(TComboButtonState state);
  void AlignCaption();
  void AdjustHeight();
  // Escape in a control that owns the pop-up's focus: cancels the pop-up.
  bool CancelOnEscape(QObject* watched, QEvent* event);

  QPointer<TQelAutoHideForm> fPopup;
  QToolButton* fComboButton;     // a child
  QWidget* fCaptionPanel;        // a child
  QLineEdit* fCaptionLabel;      // a child of the caption panel
  QObject* fKeyWatch;            // a child; watches the application for Escape while the pop-up is open
  TComboButtonState fComboButtonState = TComboButtonState::bsNormal;
  TNotifyEvent fOnPopupShow;
  TNotifyEvent fOnPopupHide;
  bool fAutoHeight = false;
  bool fWatchingKeys = false;
  // The pop-up's show and hide as the panel last heard of them: a hide
  // while hidden (a window re-created) is no closing.
  bool fPopupOpen = false;
};

template <class T>
class TQelPopupPanel : public TQelPopupPanelBase {
  static_assert(std::is_base_of_v<TQelAutoHideForm, T>, "a pop-up panel opens an auto-hide form");

 public:
  using TQelPopupPanelBase::TQelPopupPanelBase;

  [[nodiscard]] T* Popup() const noexcept { return static_cast<T*>(PopupForm()); }
  // Assigned once, with a pop-up.
  virtual void SetPopup(T* value) { AttachPopup(value); }
};

}  // namespace qel
