/*
 * Exercises the toggle action on real widgets: a free pane, a pane inside a splitter, and the
 * close button with its callback. Panes that report 144 DPI show that bounds are kept at 96 DPI
 * and scaled back by 1.5 when the pane returns.
 */
#include "ui/kit/ToggleControlAction.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include "ui/kit/ActionUpdate.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// A pane on a screen scaled to 150 %.
class TTcPaneAt150 final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Qt takes a widget's logical DPI from these two metrics, so overriding them imitates the scaled
  // screen without needing one.
  int metric(PaintDeviceMetric metric) const override {
    if (metric == PdmDpiX || metric == PdmDpiY) return 144;
    return QWidget::metric(metric);
  }
};

TEST(ToggleControlAction, HidingAndShowingRestoresTheSizeStoredAt96Dpi) {
  QWidget window;
  window.resize(800, 600);
  auto* pane = new TTcPaneAt150(&window);
  pane->setGeometry(30, 24, 300, 150);
  TToggleControlAction action;
  action.SetControl(pane);
  EXPECT_TRUE(action.isChecked());

  // Hiding divides the bounds by 1.5: 30, 24, 300, 150 become 20, 16, 200, 100.
  action.Toggle();
  EXPECT_TRUE(pane->isHidden());
  EXPECT_FALSE(action.isChecked());
  EXPECT_EQ(action.ControlWidth(), 200);
  EXPECT_EQ(action.ControlHeight(), 100);
  EXPECT_EQ(action.ControlLeft(), 20);
  EXPECT_EQ(action.ControlTop(), 16);

  // A change made while the pane is hidden must not replace the remembered bounds.
  pane->setGeometry(0, 0, 10, 10);  // the window rearranged meanwhile
  action.setChecked(true);          // as the ribbon's toggle does
  EXPECT_FALSE(pane->isHidden());
  EXPECT_EQ(pane->geometry(), QRect(30, 24, 300, 150));

  // A size handed in while hidden (from the options) is applied when shown.
  action.setChecked(false);
  action.SetControlWidth(100);
  action.setChecked(true);
  // 100 at 96 DPI times 1.5.
  EXPECT_EQ(pane->width(), 150);
}

TEST(ToggleControlAction, PaneInASplitterGetsItsWidthBack) {
  QSplitter splitter(Qt::Horizontal);
  splitter.resize(900, 400);
  auto* list = new QWidget(&splitter);
  auto* pane = new TTcPaneAt150(&splitter);
  // Has no parent and stays out of the splitter, so it takes no room there and the test deletes it
  // itself.
  auto* separator = new QWidget;
  splitter.show();
  splitter.setSizes({600, 300});
  // Read back instead of assuming 300, since the splitter shares 900 pixels between both panes and
  // its handle.
  const int paneWidth = pane->width();
  ASSERT_GT(paneWidth, 200);

  TToggleControlAction action;
  action.SetControl(pane);
  action.SetSplitter(separator);
  action.setChecked(false);
  EXPECT_TRUE(pane->isHidden());
  EXPECT_TRUE(separator->isHidden());
  EXPECT_EQ(action.ControlWidth(), static_cast<int>(std::lround(paneWidth / 1.5)));
  // Lets the splitter carry out its pending layout before the list is measured.
  QCoreApplication::processEvents();
  EXPECT_GT(list->width(), 800) << "the list takes the room";

  action.setChecked(true);
  EXPECT_FALSE(separator->isHidden());
  QCoreApplication::processEvents();
  // Rounding to whole units at 96 DPI can shift the width slightly: 298 / 1.5 rounds to 199, which
  // scales back to 298.5.
  EXPECT_NEAR(pane->width(), paneWidth, 2) << "the width went through 96 DPI";
  EXPECT_LT(list->width(), 620);
  delete separator;
}

TEST(ToggleControlAction, CheckedFollowsThePaneAndCloseButtonHides) {
  QWidget window;
  window.resize(400, 300);
  auto* pane = new QWidget(&window);
  pane->setGeometry(200, 0, 200, 300);
  window.show();
  TToggleControlAction action;
  action.setObjectName("ShowFilePreviewAction");
  EXPECT_EQ(action.PropertyPrefix(), "TToggleControlAction.ShowFilePreviewAction");
  int toggles = 0;
  action.SetOnAfterToggle([&](TToggleControlAction&) { ++toggles; });

  // Must not count as a toggle, so that the single call expected below comes from SetControl()
  // alone.
  action.setChecked(true);  // no pane: nothing to do
  action.SetControl(pane);
  EXPECT_EQ(toggles, 1);
  action.SetShowCloseButton(true);
  QToolButton* close = action.CloseButton();
  ASSERT_NE(close, nullptr);
  // A 12 pixel button kept 6 pixels from the top and right edges: x = 182 here, and 282 once the
  // pane is 300 wide.
  EXPECT_EQ(close->geometry(), QRect(200 - 12 - 6, 6, 12, 12));
  pane->resize(300, 300);
  EXPECT_EQ(close->x(), 300 - 12 - 6) << "keeps to the right edge";
  testing::SaveScreenshot(window, "toggle_control_close_button");

  close->click();
  EXPECT_TRUE(pane->isHidden());
  EXPECT_FALSE(action.isChecked());
  EXPECT_EQ(toggles, 2);

  // Bypasses the action, so its checked state is stale until the update runs.
  pane->show();  // shown by other means
  RunActionUpdate(action);
  EXPECT_TRUE(action.isChecked());
  EXPECT_EQ(toggles, 2) << "the update only follows the pane";

  action.SetControl(nullptr);
  // Without a pane the update has to clear the checked state left from before.
  RunActionUpdate(action);
  EXPECT_FALSE(action.isChecked());
}

}  // namespace
}  // namespace qel
