#include "ui/kit/CustomStyleDropdown.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "ui/kit/CustomStyleDropdownTesting.h"
#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Runs xdotool while the GUI thread keeps handling events (the typed keys
// arrive through them); its standard output, trimmed.
QString DropdownXdotool(const QStringList& arguments) {
  QProcess process;
  process.start("xdotool", arguments);
  EXPECT_TRUE(testing::ProcessEventsUntil([&process] { return process.state() == QProcess::NotRunning; }))
      << arguments.join(' ').toStdString();
  EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                   << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A window of the test's own, found by its title, with the search box in it.
class CustomStyleDropdownXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    fTitle = QString("Search box test %1").arg(QCoreApplication::applicationPid());
    fForm.setObjectName("CustomStyleDropdownXvfbForm");
    fForm.setWindowTitle(fTitle);
    fForm.SetPreserveFormSettings(false);
    fBox = new TQelCustomStyleDropdown(&fForm);
    fBox->setGeometry(10, 10, 300, 26);
    fBox->SetItems(std::make_shared<QStringList>(QStringList{"Abc", "xab", "ABD"}));
    fBox->SetAutoSuggest(true);
    fOther = new QLineEdit(&fForm);
    fOther->setGeometry(10, 200, 200, 24);
  }

  // Shows the window at the screen point, focuses the box's edit and finds
  // the window as xdotool sees it.
  void ShowAt(const QPoint& where, int height = 260) {
    fForm.setGeometry(QRect(where, QSize(420, height)));
    fForm.show();
    fForm.activateWindow();
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return QApplication::activeWindow() == &fForm; }));
    fBox->SetFocus();
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return QApplication::focusWidget() == &fBox->EditField(); }));
    ASSERT_FALSE(DropdownXdotool({"search", "--sync", "--name", fTitle}).isEmpty());
  }

  bool ListOpen() const { return fBox->Popup()->isVisible(); }

  TQELForm<QWidget> fForm;
  QString fTitle;
  TQelCustomStyleDropdown* fBox = nullptr;
  QLineEdit* fOther = nullptr;
};

TEST_F(CustomStyleDropdownXvfb, TypingOpensTheSuggestionsBelowWithTheFocusInTheEditAndAClickOutsideClosesThem) {
  ShowAt(QPoint(60, 60));
  DropdownXdotool({"type", "--delay", "60", "ab"});
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fBox->Text() == "ab" && ListOpen(); }));
  QListWidget& list = fBox->Popup()->Dropdown();
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text(), "Abc");
  EXPECT_EQ(list.item(1)->text(), "ABD");
  EXPECT_EQ(fBox->Popup()->geometry().topLeft(), fBox->mapToGlobal(QPoint(0, fBox->height())));
  EXPECT_EQ(QApplication::focusWidget(), &fBox->EditField());
  EXPECT_EQ(QApplication::activeWindow(), &fForm);
  qel::testing::SaveDropdownScreenshot(fForm, *fBox, "CustomStyleDropdownXvfbAutoSuggest");

  // A click on the window outside the box and its list.
  const QPoint outside = fForm.mapToGlobal(QPoint(380, 120));
  DropdownXdotool({"mousemove", QString::number(outside.x()), QString::number(outside.y()), "click", "1"});
  EXPECT_TRUE(testing::ProcessEventsUntil([this] { return !ListOpen(); }));
  EXPECT_EQ(fBox->Text(), "ab");
}

TEST_F(CustomStyleDropdownXvfb, NearTheScreensBottomTheListOpensAbove) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The box ends 40 pixels above the screen's bottom: no room for the list.
  ShowAt(QPoint(60, screen.bottom() + 1 - 76), 76);
  ASSERT_EQ(fBox->mapToGlobal(QPoint(0, fBox->height())).y(), screen.bottom() + 1 - 40);
  DropdownXdotool({"type", "--delay", "60", "a"});
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return ListOpen(); }));
  const QRect popup = fBox->Popup()->geometry();
  EXPECT_EQ(popup.bottom() + 1, fBox->mapToGlobal(QPoint(0, 0)).y());
  EXPECT_EQ(popup.left(), fBox->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_EQ(QApplication::focusWidget(), &fBox->EditField());

  // Narrowing the list keeps it touching the box from above.
  DropdownXdotool({"type", "--delay", "60", "bd"});
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fBox->Text() == "abd"; }));
  ASSERT_TRUE(ListOpen());
  EXPECT_EQ(fBox->Popup()->Dropdown().count(), 1);
  EXPECT_EQ(fBox->Popup()->geometry().bottom() + 1, fBox->mapToGlobal(QPoint(0, 0)).y());
}

}  // namespace
}  // namespace qel
