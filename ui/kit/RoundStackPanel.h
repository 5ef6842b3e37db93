#pragma once
// A stack panel with rounded corners: its controls one after another (in a
// column, or a row for the filter row), on a window-coloured rounded
// background with a one-pixel border in the border colour (the
// inactive-border colour while disabled, the background colour without a
// border style). The shape is rounded at every size. GUI thread only.

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>

#include "options/common/Colors.h"
#include "ui/kit/Panel.h"

namespace qel {

class TRoundStackPanel : public QFrame {
 public:
  explicit TRoundStackPanel(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Vertical);

  [[nodiscard]] QBoxLayout& StackLayout() const noexcept { return *fLayout; }
  [[nodiscard]] Qt::Orientation Orientation() const;
  void SetOrientation(Qt::Orientation value);

  [[nodiscard]] TColor BorderColor() const noexcept { return fBorderColor; }
  void SetBorderColor(TColor value);
  [[nodiscard]] TPanelBorderStyle BorderStyle() const noexcept { return fBorderStyle; }
  void SetBorderStyle(TPanelBorderStyle value);
  [[nodiscard]] TColor Color() const noexcept { return fColor; }
  void SetColor(TColor value);
  [[nodiscard]] TColor GetEffectiveBorderColor() const;
  // The colour the outline is drawn in.
  [[nodiscard]] TColor PaintedBorderColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QBoxLayout* fLayout = nullptr;
  TColor fBorderColor = clActiveBorder;
  TPanelBorderStyle fBorderStyle = TPanelBorderStyle::bsSingle;
  TColor fColor = clWindow;
};

}  // namespace qel
