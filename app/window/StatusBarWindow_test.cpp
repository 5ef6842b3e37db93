/*
 * Builds the real main window around a recording engine and checks that it shows the bar of the
 * presenter registered under the status bar ID, and that a running search reaches the panels and
 * the progress bar.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/window/MainWindow.h"
#include "app/window/StatusBar.h"
#include "app/window/StatusBarPresenter.h"
#include "columns/SizeFormatting.h"
#include "core/Core.h"
#include "model/PresenterIDs.h"
#include "platform/RegistryTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressBar>

namespace qel {
namespace {

using namespace std::chrono_literals;

TEST(StatusBarWindow, TheMainWindowShowsTheStatusBarOfItsPresenter) {
  testing::TSearchBoxTestSetting setting;
  ASSERT_TRUE(setting.Registry.IsReady());
  const auto engine = New<testing::TRecordingSearchEngine>();
  TMainForm form(engine, setting.Options);
  form.SetPreserveFormSettings(false);

  std::shared_ptr<IPresenter<IHierarchicalObject>> registered;
  ASSERT_TRUE(form.PresenterManager()->TryGetPresenter(presenter_ids::StatusBar, registered));
  const auto presenter = std::dynamic_pointer_cast<TStatusbarPresenter>(registered);
  ASSERT_NE(presenter, nullptr);
  EXPECT_EQ(form.statusBar(), presenter->GetStatusBar());

  form.show();
  engine->SetState(TSearchState::ssSearching);
  presenter->SearchStarted();
  // The condition never holds, so events run for the full 200 ms and the shown window can lay out
  // its bar before the rectangles are compared.
  testing::ProcessEventsUntil([] { return false; }, 200ms);
  TQelStatusBar& bar = *presenter->GetStatusBar();
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.Panel(sbpStatus).GetText(), "Searching...");
  EXPECT_EQ(bar.Panel(sbpAll).GetText(), " 0 files found (" + Format(setting.Options->GetSizeFormat(), 0) + ")");
  // The status text takes what the fixed panels leave.
  EXPECT_EQ(bar.PanelRect(sbpStatus).right(), bar.PanelRect(sbpProgress).left() - 1);
  EXPECT_TRUE(presenter->GetProgressBar()->isVisible());
  testing::SaveScreenshot(form, "main_window_status_bar");
  form.Dispose();
}

}  // namespace
}  // namespace qel
