/*
 * Drives the interval picker and a filter row as real windows on a display and checks them through
 * geometry, focus, dates and text. The fixture shows an active form holding one panel; the first
 * test opens the panel's pop-up, types a new start date and closes it with Escape, while the
 * second lays filter controls out in a row. Window changes arrive asynchronously, so checks that
 * depend on them follow either a wait for a condition or a fixed settling time. Pictures are saved
 * along the way.
 */
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "tests/TestSupport.h"
#include "ui/kit/CalendarView.h"
#include "ui/kit/Form.h"
#include "ui/kit/IntervalPickerControls.h"
#include "ui/kit/IntervalPickerPanel.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/MultiFilterPanel.h"

namespace qel {
namespace {

// Lets the window system deliver what showing or clicking causes.
void PickerSettle() {
  // The full 300 ms pass even when no event is waiting, because there is no condition to end the
  // wait sooner.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class IntervalPickerOnScreen : public ::testing::Test {
 protected:
  IntervalPickerOnScreen() : fFormat(TFormatSettings()) {}

  void SetUp() override {
    // Keeps the mouse clear of the form, which covers x 60 to 579 and y 60 to 179, so that no
    // hover effect gets into the pictures.
    QCursor::setPos(1200, 1000);
    fForm.setObjectName("IntervalPickerForm");
    fForm.SetPreserveFormSettings(false);
    fForm.setGeometry(60, 60, 520, 120);
    fPanel = new TQelIntervalPickerPanel(&fForm);
    fPanel->setGeometry(10, 10, 320, 24);
    fPanel->SetPredefinedIntervals(TIntervalDefinitions::FromBits(2047));
    fForm.show();
    fForm.activateWindow();
    // A widget has the keyboard focus only while its window is active, so the focus checks in the
    // tests depend on this wait.
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return QApplication::activeWindow() == &fForm; }));
  }

  // Declared before the form, so the format settings are in place before any widget is built and
  // outlast the form's destruction.
  tolvane::testing::ScopedFormatSettings fFormat;
  TQELForm<QWidget> fForm;
  TQelIntervalPickerPanel* fPanel = nullptr;
};

TEST_F(IntervalPickerOnScreen, TheOpenPickerShowsBelowThePanelAndTakesTypedDatesWithoutClosing) {
  fPanel->Popup()->SetTimespan(
      TTimespan::Create(EncodeDate(2026, 3, 5), EncodeDateTime(2026, 3, 18, 23, 59, 59, 0)));
  fPanel->setFocus();
  PickerSettle();
  EXPECT_TRUE(testing::SaveScreenshot(fForm, "IntervalPickerPanel"));
  fPanel->TogglePopup(fPanel);
  TQelIntervalPickerPopup& popup = *fPanel->Popup();
  ASSERT_TRUE(testing::ProcessEventsUntil([&popup] { return popup.isVisible(); }));
  PickerSettle();
  // The pop-up's top left corner meets the panel's bottom left one, which is (0, 24) in the
  // panel's coordinates.
  EXPECT_EQ(popup.geometry().topLeft(), fPanel->mapToGlobal(QPoint(0, fPanel->height())));
  EXPECT_FALSE(popup.CalendarPanel().isHidden());
  EXPECT_EQ(fPanel->Text(), "      Between 03/05/2026 and 03/18/2026");
  EXPECT_TRUE(testing::SaveScreenshot(popup, "IntervalPickerPopupOpen"));
  // The months and the years, greyed outside the limits.
  popup.SetMinDate(EncodeDate(2024, 4, 1));
  popup.CalendarFrom().SetDisplayMode(TCalendarDisplayMode::dmYear);
  popup.CalendarTo().SetDisplayMode(TCalendarDisplayMode::dmDecade);
  PickerSettle();
  EXPECT_TRUE(testing::SaveScreenshot(popup.CalendarPanel(), "IntervalPickerMonthsAndYears"));
  popup.CalendarFrom().SetDisplayMode(TCalendarDisplayMode::dmMonth);
  popup.CalendarTo().SetDisplayMode(TCalendarDisplayMode::dmMonth);

  // A click into the start field lends it the keyboard; typing changes the start.
  QTest::mouseClick(&popup.LabelFrom(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  ASSERT_TRUE(testing::ProcessEventsUntil([&popup] { return popup.LabelFrom().hasFocus(); }));
  // With the old text selected, the first key typed replaces it instead of adding to it.
  popup.LabelFrom().selectAll();
  QTest::keyClicks(&popup.LabelFrom(), "03/01/2026");
  PickerSettle();
  EXPECT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.GetDateFrom(), EncodeDate(2026, 3, 1));
  EXPECT_EQ(popup.CalendarFrom().Date(), EncodeDate(2026, 3, 1));
  // The typed start has reached the panel's text, while the end set at the beginning is unchanged.
  EXPECT_EQ(fPanel->Text(), "      Between 03/01/2026 and 03/18/2026");

  // Escape closes it and the keyboard goes back to the panel.
  QTest::keyClick(&popup.LabelFrom(), Qt::Key_Escape);
  ASSERT_TRUE(testing::ProcessEventsUntil([&popup] { return !popup.isVisible(); }));
  EXPECT_TRUE(testing::ProcessEventsUntil([this] { return fPanel->hasFocus(); }));
}

TEST_F(IntervalPickerOnScreen, TheFilterRowShowsOneControlPerColumn) {
  // Lives on the stack and is destroyed before the form, so the form never deletes it as a child.
  TMultiFilterPanel row(&fForm);
  row.move(10, 50);
  const auto column = [](TViewType viewType) {
    return TShellColumnId(ViewTypeFmtid, static_cast<std::uint32_t>(viewType));
  };
  row.AddFilterPanel(column(TViewType::vt_LastChange), {}, false);
  row.AddFilterPanel(column(TViewType::vt_Extension), {"txt", "pdf"}, false);
  row.AddFilterPanel(column(TViewType::vt_Owner), {"anna", "ben"}, true);
  row.show();
  PickerSettle();
  // The bound comes to 530 pixels: 220 + 300 + 10.
  EXPECT_GE(row.width(), 220 + 2 * 150 + 2 * 5);
  EXPECT_TRUE(testing::SaveScreenshot(row, "MultiFilterPanelRow"));
}

}  // namespace
}  // namespace qel
