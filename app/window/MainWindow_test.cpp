/*
 * Drives a real main window over a recording search engine and test settings, and reads the
 * outcome from the engine's counters, the options object and the window's widgets. The fixture
 * builds the window at the first call of Form(), so a test first sets the options, services or
 * event filters that construction has to meet. Key presses are sent straight to a widget once it
 * has the focus, and effects that arrive through the event loop are awaited with a time limit. The
 * last test needs no window and checks the mode mask on its own.
 */
#include "app/window/MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <tuple>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/window/TrayIcon.h"
#include "core/Core.h"
#include "core/ProductInfo.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/Ribbon.h"
#include "ui/searchbox/FilterLabels.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/views/VirtualTreeView.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>

namespace qel {
namespace {

using namespace std::chrono_literals;

// The services the window reaches before they are built, as it calls them.
class TMwRecordingServices final : public TInterfacedObject, public virtual IMainWindowServices {
 public:
  void SetSurveyId(const std::string& pId) override { SurveyId = pId; }
  void SurveyIdle() override { ++Idles; }
  void SetOutOfMemoryMessage(const std::string& pMessage) override { OutOfMemoryMessage = pMessage; }
  std::string SurveyId;
  std::string OutOfMemoryMessage;
  int Idles = 0;
};

// Each caption the window gets while it is made, with the presenters
// registered at that moment.
class TMwCaptionWatcher final : public QObject {
 public:
  struct TCaption {
    std::string Title;
    // A copy of the ids taken when the title changed, so presenters registered later don't show up
    // in it.
    TPresenterIDs Registered;
  };
  // Installed on the application, this sees the events of every object in the main thread, hence
  // the cast to pick out the form. Titles set before the form has a presenter manager are skipped,
  // as there are no ids to read yet. Returning false lets each event go on to its receiver.
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    if (pEvent->type() == QEvent::WindowTitleChange)
      if (const auto* form = dynamic_cast<TMainForm*>(pWatched); form != nullptr && form->PresenterManager())
        Captions.push_back({form->windowTitle().toStdString(), form->PresenterManager()->GetPresenterIDs()});
    return false;
  }
  std::vector<TCaption> Captions;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    fOptions = fSetting.Options;
  }
  // The form is disposed before it is destroyed, and also when a test has already disposed it, so
  // Dispose has to bear a repeated call. Passing null takes out the services a test installed, so
  // that they don't reach the next one.
  void TearDown() override {
    if (fForm) fForm->Dispose();
    fForm.reset();
    SetMainWindowServices(nullptr);
  }

  // After fForm is reset, the next call builds a new window on the same engine and options; this
  // is how a test reopens the window.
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
    // The condition is never true, so this runs the event loop for the full 100 ms and lets
    // showing and layout settle.
    testing::ProcessEventsUntil([] { return false; }, 100ms);
  }
  // A key pressed in the widget that has the focus, as the window's filter sees it.
  static void Press(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    target.setFocus();
    // A failed assertion here leaves Press, not the calling test, which then goes on without the
    // key having been sent.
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
  // Asked before Show(), so the result list has to count as visible while the window itself is
  // still not shown.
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
  // The wait is meant to run out: no second query may arrive within 300 ms.
  EXPECT_FALSE(testing::ProcessEventsUntil([this] { return fEngine->Queries.size() > 1; }, 300ms));

  // With the start button shown, Enter is still a start: a forced one.
  fOptions->SetShowStartButton(true);
  Press(form.SearchComboBox().EditField(), Qt::Key_Return);
  EXPECT_TRUE(testing::ProcessEventsUntil([this] { return fEngine->Queries.size() == 2; }));

  // Earlier steps may have stopped the engine too, so the count is taken just before Escape and
  // has only to grow.
  const int stops = fEngine->Stops;
  Press(form.SearchResultList(), Qt::Key_Escape);
  EXPECT_GT(fEngine->Stops, stops);
  EXPECT_EQ(QApplication::focusWidget(), &form.SearchComboBox().EditField()) << "Escape goes back to the box";

  // F3 with an empty list keeps the focus where it is.
  Press(form.SearchComboBox().EditField(), Qt::Key_F3);
  EXPECT_EQ(QApplication::focusWidget(), &form.SearchComboBox().EditField());
}

TEST_F(MainWindowTest, TheContentFieldKeepsFourHundredPixelsFromEitherSide) {
  // 900 of a 1000 pixel window would leave the search box 100 at most, so the stored width can't
  // be applied as it stands and the left side must still get its 400.
  fOptions->SetContentFieldWidth(900);
  Form().resize(1000, 500);
  Show();
  auto* splitter = Form().findChild<QSplitter*>("ContentFieldSplitter");
  ASSERT_NE(splitter, nullptr);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return splitter->sizes().value(0) >= 400; }))
      << splitter->sizes().value(0) << " " << splitter->sizes().value(1);

  // Hidden by the option, shown again with its width.
  fOptions->SetShowContentField(false);
  // Setting the option is followed by this call, which brings the field in line with it.
  Form().ShowContentField();
  EXPECT_FALSE(Form().ContentField().isVisible());
  fOptions->SetShowContentField(true);
  fOptions->SetContentFieldWidth(420);
  // At 1400 pixels a field of 420 leaves the other side well over 400, so neither limit interferes
  // and the stored width should come back, give or take 2 pixels.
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
  // No events are processed after close(), so the stop has to happen within the call itself.
  EXPECT_GT(fEngine->Stops, stops);
  // A second close-down does nothing more.
  const int afterClose = fEngine->Stops;
  Form().Dispose();
  EXPECT_EQ(fEngine->Stops, afterClose);
}

TEST_F(MainWindowTest, TheFivePresentersAreRegisteredBeforeTheCaptionIsApplied) {
  const auto services = New<TMwRecordingServices>();
  // Installed before the first Form() call, because the survey id and the crash message are
  // expected to have been handed over by the time the window is made.
  SetMainWindowServices(services);
  TMwCaptionWatcher watcher;
  // The form doesn't exist yet and its caption is set during construction, so the filter goes on
  // the application. It is removed right after, while the watcher is still alive.
  qApp->installEventFilter(&watcher);
  TMainForm& form = Form();
  qApp->removeEventFilter(&watcher);

  const std::string caption =
      TProductInfo::ProductName() + "   -   " + GetHotkeyAsText(fOptions->GetActivateShortcut());
  // Looks for the first title that begins with the product name and shortcut; text after them is
  // allowed, and titles set earlier are passed over.
  const auto applied = std::find_if(watcher.Captions.begin(), watcher.Captions.end(), [&](const auto& entry) {
    return entry.Title.starts_with(caption);
  });
  ASSERT_NE(applied, watcher.Captions.end()) << form.windowTitle().toStdString();
  const TPresenterIDs expected = {presenter_ids::Results, presenter_ids::SearchBox, presenter_ids::StatusBar,
                                  presenter_ids::ScansList, presenter_ids::Preview};
  // The first check covers the moment of the caption, the second the finished window: the same
  // five ids must be there both times, with none added later.
  EXPECT_EQ(applied->Registered, expected);
  EXPECT_EQ(form.PresenterManager()->GetPresenterIDs(), expected);
  EXPECT_NE(form.GetDriveListPresenter(), nullptr);
  EXPECT_NE(form.GetPreviewPresenter(), nullptr);

  EXPECT_EQ(services->SurveyId, "185879");
  EXPECT_EQ(services->OutOfMemoryMessage,
            "The application ran out of memory\nPlease close other applications or upgrade your RAM and try again.");
  // The idle call needs the event loop to run, unlike the two values above, which are there
  // without it.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return services->Idles == 1; }));
  EXPECT_EQ(form.RibbonSettingsFile(),
            (std::filesystem::path(fOptions->GetXMLFileName()).parent_path() / "RibbonOptions.xml").string());
}

TEST_F(MainWindowTest, ThePreviewCountsAsShownOnlyWhileItsPaneIs) {
  TMainForm& form = Form();
  Show();
  EXPECT_TRUE(form.IsPresenterVisible(presenter_ids::Results));
  // The pane is shown at start, its switch checked.
  auto* const toggle = form.findChild<QAction*>("ShowFilePreviewAction");
  EXPECT_TRUE(form.IsPresenterVisible(presenter_ids::Preview));
  EXPECT_TRUE(toggle->isChecked());
  toggle->trigger();
  EXPECT_FALSE(form.IsPresenterVisible(presenter_ids::Preview));
  EXPECT_TRUE(form.PreviewPane().isHidden());
  EXPECT_FALSE(toggle->isChecked());
  // The other direction: the pane is shown by code, and the switch has to follow without being
  // triggered.
  form.SetPreviewPaneVisible(true);
  EXPECT_TRUE(form.IsPresenterVisible(presenter_ids::Preview));
  EXPECT_TRUE(toggle->isChecked());
  // Its close button hides it as the switch does.
  auto* const close = form.PreviewPane().findChild<QToolButton*>(QStringLiteral("ToggleControlCloseButton"));
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_TRUE(form.PreviewPane().isHidden());
  EXPECT_FALSE(toggle->isChecked());
}

TEST_F(MainWindowTest, TheCommandAreaHoldsTheWindowsCommandsAndTheStyleCommandsSetTheStyle) {
  TMainForm& form = Form();
  // The ribbon's own action list is compared by pointer with the actions found by name in the
  // form, so an action that exists but was not put on the ribbon fails.
  const QList<QAction*> shown = form.Ribbon().actions();
  for (const char* name : {"StartSearchAction", "FileGroupsCollectionAction", "OpenFileGroupsAction",
                           "SizefilterCustomizeAction", "ShowFilePreviewAction"})
    EXPECT_TRUE(shown.contains(form.findChild<QAction*>(name))) << name;
  for (const char* name : {"DarkThemeAction", "LightThemeAction", "AutoThemeAction", "UnitMBAction"}) {
    auto* action = form.findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(action->isEnabled()) << name;
  }
  // Dark comes first, so the later Light is a real change whatever style the options began with.
  form.findChild<QAction*>("DarkThemeAction")->trigger();
  EXPECT_EQ(fOptions->GetUIStyle(), TUIStyle::Dark);
  form.findChild<QAction*>("LightThemeAction")->trigger();
  EXPECT_EQ(fOptions->GetUIStyle(), TUIStyle::Light);

  // A unit chosen is stored and alone checked.
  form.findChild<QAction*>("UnitMBAction")->trigger();
  EXPECT_EQ(fOptions->GetSizeUnit(), TSizeUnit::suMega);
  EXPECT_TRUE(form.findChild<QAction*>("UnitMBAction")->isChecked());
  EXPECT_FALSE(form.findChild<QAction*>("UnitKBAction")->isChecked());
}

TEST_F(MainWindowTest, TheRibbonFollowsTheStartButtonOptionAndKeepsItsMinimisedState) {
  TMainForm& form = Form();
  Show();
  EXPECT_EQ(form.Ribbon().ApplicationModes(), form.RibbonApplicationModes());
  // The start group comes and goes with the option, without a new window.
  for (const bool on : {true, false, true}) {
    // The second true checks that the group comes back after it was taken away, not just that it
    // can be there at first.
    fOptions->SetShowStartButton(on);
    form.UpdateRibbonModes();
    // Tab 0 is brought to the front first, because the last check asks what is displayed at that
    // moment.
    form.Ribbon().SetCurrentTab(0);
    EXPECT_EQ(form.Ribbon().GroupNames(0).contains("GrpStartStop"), on);
    EXPECT_EQ(form.Ribbon().IsCurrentlyDisplayed("StartSearchAction"), on);
  }
  EXPECT_EQ(form.Ribbon().CommandCaption("TabHome"), "&Home");

  // Starting from the full ribbon makes the minimised state below a change that this test brought
  // about.
  ASSERT_FALSE(form.Ribbon().Minimized());
  form.Ribbon().SetMinimized(true);
  fForm->Dispose();
  fForm.reset();
  // Form() builds a second window here, which has to take up the state the first one left behind.
  EXPECT_TRUE(std::filesystem::exists(Form().RibbonSettingsFile()));
  EXPECT_TRUE(Form().Ribbon().Minimized());
  // The way back is checked as well: a third window must not find the earlier minimised state
  // still stored.
  Form().Ribbon().SetMinimized(false);
  fForm->Dispose();
  fForm.reset();
  EXPECT_FALSE(Form().Ribbon().Minimized());
}

TEST(MainWindowApplicationModesTest, ModeZeroAlwaysThenElevationStartButtonAndDebugLog) {
  struct TCase {
    bool Elevated, StartButton, DebugLog;
    std::uint32_t Modes;
  };
  // Mode n is bit n: a plain process gives bits 0 and 1, which is 0x3, and elevation swaps bit 1
  // for bit 2, giving 0x5. The start button adds bit 11, 0x800, and the debug log bit 31, so the
  // last case comes to 0x80000805.
  for (const TCase& test : {TCase{false, false, false, 0x1U | 0x2U}, TCase{true, false, false, 0x1U | 0x4U},
                            TCase{false, true, false, 0x1U | 0x2U | 0x800U},
                            TCase{true, true, true, 0x1U | 0x4U | 0x800U | 0x80000000U}}) {
    SCOPED_TRACE(::testing::PrintToString(std::tuple{test.Elevated, test.StartButton, test.DebugLog}));
    EXPECT_EQ(MainWindowApplicationModes(test.Elevated, test.StartButton, test.DebugLog), test.Modes);
  }
}

}  // namespace
}  // namespace qel
