#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/Exceptions.h"
#include "ui/kit/CompositedPanel.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/RoundStackPanel.h"

namespace qel {
namespace {

TEST(FlowPanel, ControlsInFlowOrderAndNothingPastTheEnd) {
  TFlowPanel panel;
  auto* a = new QPushButton("a");
  auto* b = new QPushButton("b");
  auto* c = new QPushButton("c");
  for (QWidget* control : {a, b, c}) panel.AddControl(control);
  panel.SetControlIndex(c, 0);
  EXPECT_EQ(TFlowPanelHelper::GetControlsInOrder(panel), (std::vector<QWidget*>{c, a, b}));
  EXPECT_EQ(TFlowPanelHelper::GetFlowControl(panel, 1), a);
  EXPECT_EQ(TFlowPanelHelper::GetFlowControl(panel, 3), nullptr);
  EXPECT_THROW((void)TFlowPanelHelper::GetFlowControl(panel, -1), EInvalidArgumentValue);
  delete a;
  EXPECT_EQ(TFlowPanelHelper::GetControlsInOrder(panel), (std::vector<QWidget*>{c, b}));
}

TEST(FlowPanel, RowsWrapWhenTheWidthRunsOut) {
  TFlowPanel panel;
  panel.FlowLayout().setContentsMargins(0, 0, 0, 0);
  panel.FlowLayout().setSpacing(4);
  std::vector<QLabel*> labels;
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel;
    label->setFixedSize(50, 20);
    panel.AddControl(label);
    labels.push_back(label);
  }
  panel.resize(120, 100);  // two fit in a row (50 + 4 + 50), the third wraps
  panel.show();
  QApplication::processEvents();
  EXPECT_EQ(labels[0]->geometry(), QRect(0, 0, 50, 20));
  EXPECT_EQ(labels[1]->geometry(), QRect(54, 0, 50, 20));
  EXPECT_EQ(labels[2]->geometry(), QRect(0, 24, 50, 20));
  EXPECT_EQ(panel.FlowLayout().heightForWidth(120), 44);
  EXPECT_EQ(panel.FlowLayout().heightForWidth(200), 20);
  // A control wider than the panel still gets a row of its own.
  EXPECT_EQ(panel.FlowLayout().heightForWidth(30), 68);
}

TEST(RoundStackPanel, OutlineColourFollowsBorderStyleAndEnabledState) {
  TRoundStackPanel panel(nullptr, Qt::Horizontal);
  EXPECT_EQ(panel.Orientation(), Qt::Horizontal);
  panel.SetBorderColor(0x000000FF);
  EXPECT_EQ(panel.PaintedBorderColor(), 0x000000FF);
  panel.setEnabled(false);
  EXPECT_EQ(panel.PaintedBorderColor(), clInactiveBorder);
  panel.SetBorderStyle(TPanelBorderStyle::bsNone);
  panel.SetColor(0x00123456);
  EXPECT_EQ(panel.PaintedBorderColor(), 0x00123456);

  // The shape is rounded at every size: the corner pixel lies outside it.
  panel.resize(80, 30);
  EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(panel.mask().contains(QPoint(40, 15)));
  panel.resize(160, 40);
  EXPECT_TRUE(panel.mask().contains(QPoint(150, 20)));
  EXPECT_FALSE(panel.mask().contains(QPoint(0, 0)));
  EXPECT_GE(panel.mask().boundingRect().width(), 160);
}

TEST(CompositedPanel, WithoutErasingTheBackgroundNothingIsFilled) {
  TCompositedPanel panel;
  EXPECT_TRUE(panel.DoEraseBackGround());
  EXPECT_TRUE(panel.autoFillBackground());
  EXPECT_FALSE(panel.UseWSExComposited());
  panel.SetUseWSExComposited(true);
  EXPECT_TRUE(panel.UseWSExComposited());
  panel.SetDoEraseBackGround(false);
  EXPECT_FALSE(panel.autoFillBackground());

  TCompositedScrollBox box;
  EXPECT_TRUE(box.widgetResizable());
}

}  // namespace
}  // namespace qel
