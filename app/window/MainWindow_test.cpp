#include "app/window/MainWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "core/Core.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/FilterLabels.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/views/VirtualTreeView.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>

namespace qel {
namespace {

using namespace std::chrono_literals;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    fOptions = fSetting.Options;
  }
  void TearDown() override {
    if (fForm) fForm->Dispose();
    fForm.reset();
  }

  TMainForm& Form() {
    if (!fForm) {
      fForm = std::make_unique<TMainForm>(fEngine, fOptions);
      fForm->SetPreserveFormSettings(false);
    }
    return *fForm;
  }
  void Show() {
    Form().show();
    QApplication::setActiveWindow(&Form());
    testing::ProcessEventsUntil([] { return false; }, 100ms);
  }
  // A key pressed in the widget that has the focus, as the window's filter sees it.
  static void Press(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    target.setFocus();
    ASSERT_TRUE(testing::ProcessEventsUntil([&target] { return QApplication::focusWidget() == &target; }));
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(&target, &release);
  }

  testing::TSearchBoxTestSetting fSetting;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  std::shared_ptr<testing::TRecordingSearchEngine> fEngine = New<testing::TRecordingSearchEngine>();
  std::unique_ptr<TMainForm> fForm;
};

TEST_F(MainWindowTest, HoldsTheSearchBoxAndTheResultListWithTheirPresenters) {
  TMainForm& form = Form();
  for (const char* name : {"MainPanel", "UpperPanel", "SearchboxPanel", "InputFieldPanel", "ContentFieldSplitter",
                           "LowerPanel", "SearchResultListPanel"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(form.findChild<QWidget*>("SearchComboBox"), &form.SearchComboBox());
  EXPECT_EQ(form.findChild<QWidget*>("ContentField"), &form.ContentField());
  EXPECT_EQ(form.findChild<QWidget*>("FilterPanel"), &form.FilterPanel());
  EXPECT_EQ(form.findChild<QWidget*>("SearchResultList"), &form.SearchResultList());
  EXPECT_TRUE(form.FilterPanel().FixedLabel().font().bold());
  EXPECT_EQ(form.FilterPanel().FixedLabel().objectName(), "FilterLabel");

  ASSERT_NE(form.GetSearchBoxPresenter(), nullptr);
  ASSERT_NE(form.GetResultListPresenter(), nullptr);
  EXPECT_TRUE(form.IsPresenterVisible(presenter_ids::Results));
  Show();
  form.SearchComboBox().SetText("name:report");
  testing::SaveScreenshot(form, "main_window");
}

TEST_F(MainWindowTest, EnterStartsTheSearchExceptInTheResultList) {
  Show();
  TMainForm& form = Form();
  form.SearchComboBox().SetText("invoice");
  Press(form.SearchComboBox().EditField(), Qt::Key_Return);
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fEngine->Queries.size() == 1; }));

  Press(form.SearchResultList(), Qt::Key_Return);
  EXPECT_FALSE(testing::ProcessEventsUntil([this] { return fEngine->Queries.size() > 1; }, 300ms));

  // With the start button shown, Enter is still a start: a forced one.
  fOptions->SetShowStartButton(true);
  Press(form.SearchComboBox().EditField(), Qt::Key_Return);
  EXPECT_TRUE(testing::ProcessEventsUntil([this] { return fEngine->Queries.size() == 2; }));

  const int stops = fEngine->Stops;
  Press(form.SearchResultList(), Qt::Key_Escape);
  EXPECT_GT(fEngine->Stops, stops);
  EXPECT_EQ(QApplication::focusWidget(), &form.SearchComboBox().EditField()) << "Escape goes back to the box";

  // F3 with an empty list keeps the focus where it is.
  Press(form.SearchComboBox().EditField(), Qt::Key_F3);
  EXPECT_EQ(QApplication::focusWidget(), &form.SearchComboBox().EditField());
}

TEST_F(MainWindowTest, TheContentFieldKeepsFourHundredPixelsFromEitherSide) {
  fOptions->SetContentFieldWidth(900);
  Form().resize(1000, 500);
  Show();
  auto* splitter = Form().findChild<QSplitter*>("ContentFieldSplitter");
  ASSERT_NE(splitter, nullptr);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return splitter->sizes().value(0) >= 400; }))
      << splitter->sizes().value(0) << " " << splitter->sizes().value(1);

  // Hidden by the option, shown again with its width.
  fOptions->SetShowContentField(false);
  Form().ShowContentField();
  EXPECT_FALSE(Form().ContentField().isVisible());
  fOptions->SetShowContentField(true);
  fOptions->SetContentFieldWidth(420);
  Form().resize(1400, 500);
  testing::ProcessEventsUntil([] { return false; }, 50ms);
  Form().ShowContentField();
  EXPECT_TRUE(Form().ContentField().isVisible());
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return std::abs(splitter->sizes().value(1) - 420) <= 2; }))
      << splitter->sizes().value(1);
}

TEST_F(MainWindowTest, ClosingStopsTheSearchAndDisposesThePresenters) {
  Show();
  const int stops = fEngine->Stops;
  Form().close();
  EXPECT_GT(fEngine->Stops, stops);
  // A second close-down does nothing more.
  const int afterClose = fEngine->Stops;
  Form().Dispose();
  EXPECT_EQ(fEngine->Stops, afterClose);
}

}  // namespace
}  // namespace qel
