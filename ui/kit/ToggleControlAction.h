#pragma once
// A checkable command that shows and hides one pane of a window (the main
// window's preview pane). It remembers the pane's bounds at 96 DPI, so a pane
// that is shown again gets the size it had when it was hidden, also after the
// screen's scaling changed, and a stored size can be handed in at start-up.
// A pane inside a QSplitter gets its size through the splitter's sizes. An
// optional close button sits in the pane's top-right corner. Main thread only.

#include <functional>
#include <string>

#include <QtCore/QPointer>
#include <QtGui/QAction>

class QToolButton;
class QWidget;

namespace qel {

class TToggleControlAction : public QAction {
 public:
  using TAfterToggleEvent = std::function<void(TToggleControlAction& sender)>;

  explicit TToggleControlAction(QObject* parent = nullptr);
  ~TToggleControlAction() override;
  TToggleControlAction(const TToggleControlAction&) = delete;
  TToggleControlAction& operator=(const TToggleControlAction&) = delete;

  [[nodiscard]] QWidget* Control() const noexcept { return fControl.data(); }
  // Takes the pane's current bounds as the remembered ones, then fires
  // OnAfterToggle.
  void SetControl(QWidget* control);

  // A widget that is shown and hidden with the pane (a separator beside it).
  [[nodiscard]] QWidget* Splitter() const noexcept { return fSplitter.data(); }
  void SetSplitter(QWidget* splitter);

  [[nodiscard]] bool ShowCloseButton() const noexcept { return fShowCloseButton; }
  void SetShowCloseButton(bool value);
  [[nodiscard]] QToolButton* CloseButton() const noexcept { return fCloseButton.data(); }

  void SetOnAfterToggle(TAfterToggleEvent handler) { fOnAfterToggle = std::move(handler); }

  // The bounds at 96 DPI: the pane's live bounds while it is shown, the ones
  // it had when it was last hidden otherwise. Setting them moves a shown
  // pane (the left and top only when it is not in a splitter).
  [[nodiscard]] int ControlLeft() const;
  [[nodiscard]] int ControlTop() const;
  [[nodiscard]] int ControlWidth() const;
  [[nodiscard]] int ControlHeight() const;
  void SetControlLeft(int value);
  void SetControlTop(int value);
  void SetControlWidth(int value);
  void SetControlHeight(int value);

  // The options' identifiers of the pane's state begin with this:
  // "TToggleControlAction.<object name>" (".Visible", ".Left", ".Top",
  // ".Width", ".Height").
  [[nodiscard]] std::string PropertyPrefix() const;

  // Hides a shown pane (remembering its bounds) or shows a hidden one at its
  // remembered bounds; nothing without a pane.
  void Toggle();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RememberBounds();
  void ApplyBounds(bool withPosition);
  void UpdateSplitter();
  void UpdateCloseButton();
  void PlaceCloseButton();
  [[nodiscard]] bool ControlShown() const;

  QPointer<QWidget> fControl;
  QPointer<QWidget> fSplitter;
  QPointer<QToolButton> fCloseButton;
  bool fShowCloseButton = false;
  TAfterToggleEvent fOnAfterToggle;
  int fLeft = 0;
  int fTop = 0;
  int fWidth = 0;
  int fHeight = 0;
};

}  // namespace qel
