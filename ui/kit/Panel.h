#pragma once
// The kit's plain container controls. TQelRoundablePanel frames the result
// list, the preview pane and every drop-down control: a window-coloured panel
// with a one-pixel border it paints itself, rounded corners (its shape is
// masked) and, when asked, a highlighted border while it has the focus.
// TQelPanel is a plain panel with an optional three-colour gradient and a
// caption that can be set as a bold, larger header.

#include <optional>

#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include "core/EnumTexts.h"
#include "options/common/Colors.h"
#include "ui/kit/Drawing.h"

namespace qel {

// The look of the kit's panels, combo boxes, edits and pop-up panels.
QEL_ENUM(TPanelStyle, Normal, Rounded);
// Whether a panel draws its border line.
QEL_ENUM(TPanelBorderStyle, bsNone, bsSingle);

class TQelRoundablePanel : public QFrame {
 public:
  explicit TQelRoundablePanel(QWidget* parent = nullptr);

  [[nodiscard]] TColor BorderColor() const noexcept { return fBorderColor; }
  void SetBorderColor(TColor value);
  [[nodiscard]] TPanelStyle Style() const noexcept { return fStyle; }
  void SetStyle(TPanelStyle value);
  // While set, the border turns to the highlight colour when the panel
  // counts as focused.
  [[nodiscard]] bool DrawFocusedState() const noexcept { return fDrawFocusedState; }
  void SetDrawFocusedState(bool value);
  [[nodiscard]] TColor Color() const noexcept { return fColor; }
  virtual void SetColor(TColor value);
  [[nodiscard]] int BorderWidth() const noexcept { return fBorderWidth; }
  void SetBorderWidth(int value);
  [[nodiscard]] TPanelBorderStyle BorderStyle() const noexcept { return fBorderStyle; }
  void SetBorderStyle(TPanelBorderStyle value);
  [[nodiscard]] const QString& Caption() const noexcept { return fCaption; }
  void SetCaption(const QString& value);

  // The focused look: on while the panel has the focus, or while a
  // descendant says so (a pop-up panel while its pop-up is open).
  [[nodiscard]] bool Focused() const noexcept { return fFocused; }
  virtual void SetFocused(bool value);
  // Gives the panel its rounded shape when its style is Rounded. A Normal
  // panel keeps the shape it has until its size changes.
  virtual void UpdateRegion();
  // The border colour in force: the inactive-border colour while disabled.
  [[nodiscard]] TColor GetEffectiveBorderColor() const;
  // The colour the border is drawn in, the focus highlight included.
  [[nodiscard]] TColor PaintedBorderColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateMargins();

  TColor fBorderColor = clActiveBorder;
  TPanelStyle fStyle = TPanelStyle::Rounded;
  bool fDrawFocusedState = false;
  bool fFocused = false;
  TColor fColor = clWindow;
  int fBorderWidth = 0;
  TPanelBorderStyle fBorderStyle = TPanelBorderStyle::bsSingle;
  QString fCaption;
};

class TQelPanel : public QFrame {
 public:
  explicit TQelPanel(QWidget* parent = nullptr);

  [[nodiscard]] TColor GradientColor1() const noexcept { return fGradientColor1; }
  void SetGradientColor1(TColor value);
  [[nodiscard]] TColor GradientColor2() const noexcept { return fGradientColor2; }
  void SetGradientColor2(TColor value);
  [[nodiscard]] TColor GradientColor3() const noexcept { return fGradientColor3; }
  void SetGradientColor3(TColor value);
  [[nodiscard]] TGradientDirection Direction() const noexcept { return fDirection; }
  void SetDirection(TGradientDirection value);
  [[nodiscard]] bool GradientActive() const noexcept { return fGradientActive; }
  void SetGradientActive(bool value);
  // Shown, the caption is bold and a fifth larger.
  [[nodiscard]] bool TextAsHeader() const noexcept { return fTextAsHeader; }
  void SetTextAsHeader(bool value) noexcept { fTextAsHeader = value; }
  // The background; unset, the parent's (the palette's window colour).
  [[nodiscard]] TColor Color() const;
  void SetColor(std::optional<TColor> value);
  // Above 0, without a border style, a frame of that width is drawn in the
  // background colour moved halfway toward grey.
  [[nodiscard]] int BorderWidth() const noexcept { return fBorderWidth; }
  void SetBorderWidth(int value);
  [[nodiscard]] const QString& Caption() const noexcept { return fCaption; }
  void SetCaption(const QString& value);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The font adjustments made once, before the panel is first shown.
  void AdjustFont();

  TColor fGradientColor1 = clBtnFace;
  TColor fGradientColor2 = clBtnFace;
  TColor fGradientColor3 = clBtnFace;
  TGradientDirection fDirection = TGradientDirection::gdVertical;
  bool fGradientActive = false;
  bool fTextAsHeader = false;
  bool fFontAdjusted = false;
  std::optional<TColor> fColor;
  int fBorderWidth = 0;
  QString fCaption;
};

}  // namespace qel
