/*
 * Checks where a ribbon pop-up lands, first as plain rectangle arithmetic and then with a real
 * trigger over a small window. The arithmetic tests pass a fixed work area, so their results do
 * not depend on the screen. The window tests give the trigger two tool buttons to search and a
 * pop-up whose mouse position the test sets. Showing and hiding are awaited through the event
 * loop, because the trigger defers the showing.
 */
#include "ui/kit/RibbonPopupTrigger.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

#include "core/Exceptions.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(RibbonPopupTriggerTest, PlacesThePopupUnderTheButtonInsideTheWorkArea) {
  const QRect area(0, 0, 1920, 1040);
  struct Case {
    const char* Name;
    QRect Button;
    QSize Popup;
    TAlignment Alignment;
    QPoint Expected;
  };
  // Centred gives 1000 + (40 - 400) / 2 = 820; with a width of 401 the half of -361 truncates to
  // -180 and lands on 820 too. The pop-up flips above when its lower edge would pass 1040: 930 +
  // 200 does, so the top becomes 900 - 200 = 700.
  const Case cases[] = {
      {"centred", QRect(1000, 100, 40, 30), QSize(400, 200), TAlignment::taCenter, QPoint(820, 130)},
      {"centred, odd spare truncates", QRect(1000, 100, 40, 30), QSize(401, 200), TAlignment::taCenter,
       QPoint(820, 130)},
      {"left", QRect(1000, 100, 40, 30), QSize(400, 200), TAlignment::taLeftJustify, QPoint(1000, 130)},
      {"right starts at the button's end", QRect(1000, 100, 40, 30), QSize(400, 200), TAlignment::taRightJustify,
       QPoint(1040, 130)},
      {"past the right edge", QRect(1800, 100, 40, 30), QSize(400, 200), TAlignment::taLeftJustify,
       QPoint(1520, 130)},
      {"past the left edge", QRect(10, 100, 40, 30), QSize(400, 200), TAlignment::taCenter, QPoint(0, 130)},
      {"past the bottom opens above", QRect(1000, 900, 40, 30), QSize(400, 200), TAlignment::taLeftJustify,
       QPoint(1000, 700)},
      {"never above the top", QRect(1000, 100, 40, 30), QSize(400, 1000), TAlignment::taLeftJustify,
       QPoint(1000, 0)},
      {"nothing found: the corner", QRect(), QSize(400, 200), TAlignment::taCenter, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PlaceRibbonPopup(c.Button, c.Popup, c.Alignment, area), c.Expected);
  }
}

TEST(RibbonPopupTriggerTest, AMinimisedRibbonPlacesThePopup32PixelsBelowThePointer) {
  const QRect button = RibbonButtonRect(true, QPoint(500, 40), QRect(1, 2, 3, 4));
  EXPECT_EQ(button, QRect(500, 40, 1, 32));
  // The button is one pixel wide, so the offset is (1 - 300) / 2 = -149 and the left edge 351; the
  // top is 40 + 32 = 72.
  EXPECT_EQ(PlaceRibbonPopup(button, QSize(300, 100), TAlignment::taCenter, QRect(0, 0, 1920, 1040)),
            QPoint(500 - 299 / 2, 72));
  EXPECT_EQ(RibbonButtonRect(false, QPoint(500, 40), QRect(1, 2, 3, 4)), QRect(1, 2, 3, 4));
}

// A pop-up that sees the mouse where the test puts it: over the ribbon
// button, which keeps it open while the focus is elsewhere.
class TRibbonTestPopup final : public TQelAutoHideForm {
 public:
  QPoint Cursor;

 protected:
  QPoint CursorPosition() const override { return Cursor; }
};

class RibbonPopupTriggerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fForm.setWindowTitle("Main");
    auto* const layout = new QHBoxLayout(&fForm);
    for (const char* caption : {"Search", "&Date modified"}) {
      auto* const button = new QToolButton(&fForm);
      button->setText(caption);
      layout->addWidget(button);
    }
    fForm.setGeometry(50, 50, 500, 80);
    fForm.show();
    fPopup.resize(200, 120);
    fPopup.SetContainingForm(&fForm);
    // Lets the layout settle, so that the buttons have their final geometry before a test reads
    // it.
    QCoreApplication::processEvents();
  }
  void TearDown() override { fPopup.hide(); }

  QWidget fForm;
  TRibbonTestPopup fPopup;
};

TEST_F(RibbonPopupTriggerWindowTest, ShowsThePopupUnderTheButtonAndCoversTheButton) {
  TQelRibbonPopupTrigger trigger(fPopup);
  EXPECT_THROW(trigger.ShowPopup(), EInvalidOperation);
  auto* const button = fForm.findChildren<QToolButton*>().at(1);
  fPopup.Cursor = button->mapToGlobal(button->rect().center());
  trigger.SetRibbonCommand({"&Date modified", &fForm, {}, {}, {}});
  trigger.SetAlignment(TAlignment::taLeftJustify);
  trigger.ShowPopup();
  EXPECT_FALSE(trigger.PopupShowing());  // only after the current event
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return trigger.PopupShowing(); }));

  const QPoint buttonTopLeft = button->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(fPopup.pos(), QPoint(buttonTopLeft.x(), buttonTopLeft.y() + button->height()));
  ASSERT_NE(trigger.Placeholder(), nullptr);
  EXPECT_TRUE(trigger.Placeholder()->isVisible());
  // Both geometries are relative to a parent, so they are equal only if the placeholder uses the
  // form's coordinates as the button does.
  EXPECT_EQ(trigger.Placeholder()->geometry(), button->geometry());
  qel::testing::SaveScreenshot(fForm, "ribbon_trigger_form");

  fPopup.close();
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !trigger.Placeholder()->isVisible(); }));
}

TEST_F(RibbonPopupTriggerWindowTest, AMinimisedRibbonOpensAtThePointer) {
  TQelRibbonPopupTrigger trigger(fPopup);
  // Has to come before SetRibbonCommand, which places the pop-up at once and needs the pointer for
  // that.
  trigger.SetCursorSource([] { return QPoint(300, 60); });
  trigger.SetRibbonCommand({"Search", &fForm, [] { return true; }, {}, {}});
  // (1 - 200) / 2 truncates to -99, so the left edge is 201, and the top is 60 + 32 = 92.
  // ShowPopup is not called: setting the command alone moves the pop-up.
  EXPECT_EQ(fPopup.pos(), QPoint(300 - 199 / 2, 92));
}

}  // namespace
}  // namespace qel
