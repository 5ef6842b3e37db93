#pragma once
// A group box that, in its modern look, shows a large caption followed by a
// horizontal line instead of a frame. Its height follows its children (the
// lowest visible child's bottom, its margin below and the box's padding);
// when it takes the focus it hands it to its topmost child, or, reached
// backwards from one of its children, to the control before it. An info
// button beside the caption, shown always or while the mouse is over the
// box, opens the box's help or runs OnInfoButtonClick. GUI thread only.

#include <functional>
#include <optional>

#include <QtCore/QMargins>
#include <QtWidgets/QGroupBox>

#include "core/EnumTexts.h"

class QPushButton;

namespace qel {

QEL_ENUM(TShowButtonMode, Never, OnMouseOver, Always);

class TQelGroupBox : public QGroupBox {
 public:
  using TCanShowEvent = std::function<void(QObject& sender, bool& pCanShow)>;
  using TNotifyEvent = std::function<void(QObject& sender)>;

  explicit TQelGroupBox(QWidget* parent = nullptr);
  explicit TQelGroupBox(const QString& caption, QWidget* parent = nullptr);

  [[nodiscard]] QString Caption() const { return title(); }
  void SetCaption(const QString& value);
  [[nodiscard]] bool AutoSize() const noexcept { return fAutoSize; }
  void SetAutoSize(bool value);
  [[nodiscard]] bool UseModernStyle() const noexcept { return fUseModernStyle; }
  void SetUseModernStyle(bool value);
  // The caption's font height at 96 DPI; negative: the character height.
  // Read when the caption font is first made.
  [[nodiscard]] int HeaderFontHeight() const noexcept { return fHeaderFontHeight; }
  void SetHeaderFontHeight(int value) noexcept { fHeaderFontHeight = value; }
  // Room inside the box around its children.
  [[nodiscard]] const QMargins& Padding() const noexcept { return fPadding; }
  void SetPadding(const QMargins& value);

  [[nodiscard]] int InfoButtonImageIndex() const noexcept { return fInfoButtonImageIndex; }
  void SetInfoButtonImageIndex(int value) noexcept { fInfoButtonImageIndex = value; }
  [[nodiscard]] TShowButtonMode ShowInfoButtonMode() const noexcept { return fShowInfoButtonMode; }
  void SetShowInfoButtonMode(TShowButtonMode value);
  // True unless the mode is Never; true sets OnMouseOver, false Never.
  [[nodiscard]] bool ShowHelpButton() const noexcept { return fShowInfoButtonMode != TShowButtonMode::Never; }
  void SetShowHelpButton(bool value);
  // The info button while it exists.
  [[nodiscard]] QPushButton* HelpButton() const noexcept { return fHelpButton; }

  // Enables or disables every control inside the box, at every depth.
  void SetChildControlsEnabled(bool pValue);
  // The caption's rectangle: at the top left, the caption's extent in the
  // caption font; empty for an empty caption.
  [[nodiscard]] QRect GetHeaderTextRect();
  // The caption font, made on first use for the current resolution.
  [[nodiscard]] const QFont& GetHeaderFont();
  // The height the box takes now: the lowest bottom edge of its visible
  // children plus their margin below (1 without one), plus the padding.
  void UpdateAutoHeight();

  TCanShowEvent OnCanShowHelpButton;
  TNotifyEvent OnInfoButtonClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void childEvent(QChildEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Initialize();
  void FocusArrived(QWidget* previous);
  void UpdateClientMargins();
  void CreateHelpButton();
  void UpdateHelpButton();
  void PlaceHelpButton();
  void ShowHelpButtonNow();
  void HelpButtonClick();

  bool fAutoSize = true;
  bool fAutoResizeInProgress = false;
  bool fUseModernStyle = true;
  std::optional<QFont> fHeaderFont;
  int fHeaderFontHeight = -16;
  int fHeaderFontPPI = 0;
  QPushButton* fHelpButton = nullptr;
  int fInfoButtonImageIndex = 51;
  TShowButtonMode fShowInfoButtonMode = TShowButtonMode::Never;
  QMargins fPadding;
  // The margins the platform group box gives its contents.
  QMargins fPlatformMargins;
  bool fApplyingMargins = false;
};

}  // namespace qel
