/*
 * Checks the filter commands from the outside: a test sets the filter options, triggers an action
 * by its object name and looks at the options, the recorded search-box calls and the recorded
 * search starts. The commands are built anew for each test on a test context that stands in for
 * the window. No event loop runs the idle updates, so a test calls RunActionUpdates itself
 * wherever check marks, captions, icons or enabled states have to follow the options. Tests that
 * go through several cases clear the recorded calls and starts between them, so that each case
 * sees its own.
 */
#include "app/window/FilterCommands.h"

#include "ui/kit/RibbonCollectionAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>
#include <QtWidgets/QMenu>

#include "app/window/SearchCommandsTesting.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using tolvane::TSizeFilter;
using tolvane::TSizeFilterPreset;

// The actions are children of fSet.Owner, and fActions only points at them; both members live for
// one test.
class FilterCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { fActions = CreateFilterCommands(fSet.Context, fSet.Owner); }
  // The same options object that the commands write to, so a test can both prepare a state and
  // read the result through it.
  tolvane::IXQTFilterOptions& Filter() { return *fSet.Setting.Options->GetFilterOptions(); }
  testing::TCommandTestSetting fSet;
  TSearchBoxActions fActions;
};

// A left click anywhere between two idle updates closes the search box's
// lists once; other buttons and updates without a click leave them.
TEST_F(FilterCommandsTest, ALeftClickSinceTheLastUpdateClosesTheSearchBoxLists) {
  QWidget elsewhere;
  elsewhere.resize(40, 40);
  // sendEvent() delivers before it returns and passes the application's event filters on the way,
  // so the watcher has noted the press by the next line. No release is sent, as the watcher looks
  // at presses only.
  const auto press = [&elsewhere](Qt::MouseButton pButton) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), elsewhere.mapToGlobal(QPointF(5, 5)), pButton, pButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&elsewhere, &event);
  };
  // Counts the ClosePopups calls of one update pass alone: earlier calls are cleared first, and
  // other calls are ignored.
  const auto closes = [this] {
    fSet.SearchBox->Calls.clear();
    RunActionUpdates(fSet.Owner);
    return std::count(fSet.SearchBox->Calls.begin(), fSet.SearchBox->Calls.end(), "ClosePopups");
  };

  EXPECT_EQ(closes(), 0) << "no click";
  press(Qt::RightButton);
  EXPECT_EQ(closes(), 0) << "right button";
  press(Qt::LeftButton);
  press(Qt::LeftButton);
  // Two presses set the same flag, and of the two update handlers that poll it the first takes it.
  // Hence one call, neither two for the presses nor two for the handlers.
  EXPECT_EQ(closes(), 1) << "the clicks since the last update count once";
  EXPECT_EQ(closes(), 0) << "and only until that update";

  // The press is taken before the search box is looked up, so the update without a search box uses
  // it up, and the search box that comes back finds nothing to close.
  fSet.HasSearchBox = false;
  press(Qt::LeftButton);
  EXPECT_EQ(closes(), 0);
  fSet.HasSearchBox = true;
  EXPECT_EQ(closes(), 0) << "a click is forgotten at the update that saw it, search box or not";
}

// At least one of files and folders stays included; dropping files drops the
// file-type gallery's check too.
TEST_F(FilterCommandsTest, FilesAndFoldersNeverBothOff) {
  struct TCase {
    const char* Action;
    bool Files, Folders;
    bool FilesAfter, FoldersAfter, GalleryAfter;
  };
  // The columns are the options before the click and after it. In the first row files alone are
  // on: unticking them turns folders on and unchecks the gallery. In the third row the click ticks
  // files beside folders, so both end up on and the gallery keeps its check.
  const TCase cases[] = {
      {"IncludeFilesAction", true, false, false, true, false},
      {"IncludeFilesAction", true, true, false, true, false},
      {"IncludeFilesAction", false, true, true, true, true},
      {"IncludeFoldersAction", false, true, true, false, true},
      {"IncludeFoldersAction", true, true, true, false, true},
      {"IncludeFoldersAction", true, false, true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Action) + (c.Files ? " files" : "") + (c.Folders ? " folders" : ""));
    Filter().SetIncludeFiles(c.Files);
    Filter().SetIncludeFolders(c.Folders);
    // Checked afresh in each case, so an unchecked gallery afterwards can only come from the
    // click.
    fActions.FilegroupsCollectionAction->setChecked(true);
    // Needed before the click: trigger() inverts the action's own check mark, and the include
    // handlers store that mark. Without this update the mark would still be that of the previous
    // case.
    RunActionUpdates(fSet.Owner);
    fSet.Starts.clear();

    fSet.Action(c.Action).trigger();
    EXPECT_EQ(Filter().GetIncludeFiles(), c.FilesAfter);
    EXPECT_EQ(Filter().GetIncludeFolders(), c.FoldersAfter);
    EXPECT_EQ(fActions.FilegroupsCollectionAction->isChecked(), c.GalleryAfter);
    // Exactly one search per click, even when the click changed both options.
    EXPECT_EQ(fSet.Starts, std::vector<bool>{false});
    RunActionUpdates(fSet.Owner);
    EXPECT_EQ(fSet.Action("IncludeFilesAction").isChecked(), c.FilesAfter);
    EXPECT_EQ(fSet.Action("IncludeFoldersAction").isChecked(), c.FoldersAfter);
  }
}

// Turning the filter on without an active pattern asks for patterns; with
// one it does not; turning it off never does.
TEST_F(FilterCommandsTest, ExcludeFilterAsksForPatternsOnlyWhenItWouldExcludeNothing) {
  // Inactive differs from None in that the list has patterns but none of them counts, which must
  // ask just as an empty list does.
  enum class TPatterns { None, Inactive, Active };
  struct TCase {
    const char* Action;
    bool EnabledBefore;
    TPatterns Patterns;
    bool Asks;
  };
  const TCase cases[] = {
      {"ExcludeFilterAction", false, TPatterns::None, true},
      {"UseExcludeFilterAction", false, TPatterns::Inactive, true},
      {"ExcludeFilterAction", false, TPatterns::Active, false},
      {"ExcludeFilterAction", true, TPatterns::None, false},
      {"UseExcludeFilterAction", true, TPatterns::Inactive, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Action) + " " + std::to_string(static_cast<int>(c.Patterns)));
    const auto patterns = Filter().GetExcludePatterns();
    // The list is changed through the pointer that the options hand out, and the command then
    // counts the patterns in it. Clearing it removes what the previous case added.
    patterns->Clear();
    if (c.Patterns != TPatterns::None) {
      patterns->AddStrings("*.tmp;*.bak", TPatternType::ptyExclude);
      if (c.Patterns == TPatterns::Inactive)
        for (const auto& pattern : patterns->GetPatterns()) pattern->SetActive(false);
    }
    Filter().SetExcludeFilterEnabled(c.EnabledBefore);
    fSet.SearchBox->Calls.clear();
    fSet.Starts.clear();

    // No update is needed before this click: the command inverts the stored option and ignores the
    // check mark.
    fSet.Action(c.Action).trigger();
    EXPECT_EQ(Filter().GetExcludeFilterEnabled(), !c.EnabledBefore);
    // The name after the colon is that of the sender, so this also tells apart the two actions
    // that share the command.
    EXPECT_EQ(fSet.SearchBox->Calls, c.Asks ? std::vector<std::string>{std::string("OpenExcludePatternDialog:") + c.Action}
                                            : std::vector<std::string>{});
    // The search starts whether or not the dialog was asked for.
    EXPECT_EQ(fSet.Starts, std::vector<bool>{false});
  }
}

// Copies of a QIcon share their cache key, while the two standard icons have different ones, so
// unequal keys show that the update really swapped the image.
TEST_F(FilterCommandsTest, ExcludeFilterImageShowsWhetherItIsOn) {
  QAction& exclude = fSet.Action("ExcludeFilterAction");
  Filter().SetExcludeFilterEnabled(true);
  RunActionUpdates(fSet.Owner);
  const qint64 onKey = exclude.icon().cacheKey();
  Filter().SetExcludeFilterEnabled(false);
  RunActionUpdates(fSet.Owner);
  EXPECT_NE(exclude.icon().cacheKey(), onKey);
  EXPECT_FALSE(exclude.icon().isNull());
}

// Each size class selects its preset; the update then checks that class and
// "&File size" alone.
TEST_F(FilterCommandsTest, SizeClassesSelectTheirPreset) {
  struct TCase {
    const char* Action;
    TSizeFilterPreset Preset;
    const char* Caption;
  };
  // The custom class has no fixed caption to compare, as its text follows the custom range.
  const TCase cases[] = {
      {"SizefilterEmptyAction", TSizeFilterPreset::Empty, "&Empty (0 KB)"},
      {"SizefilterTinyAction", TSizeFilterPreset::VerySmall, "&Tiny (0-16 KB)"},
      {"SizefilterSmallAction", TSizeFilterPreset::Small, "&Small (16 KB-1 MB)"},
      {"SizefilterMediumAction", TSizeFilterPreset::Medium, "&Medium (1-128 MB)"},
      {"SizefilterLargeAction", TSizeFilterPreset::Large, "&Large (128 MB-1 GB)"},
      {"SizefilterHugeAction", TSizeFilterPreset::Huge, "&Huge (1-4 GB)"},
      {"SizefilterGiganticAction", TSizeFilterPreset::Gigantic, "&Gigantic (>4 GB)"},
      {"SizefilterCustomAction", TSizeFilterPreset::Custom, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    fSet.SearchBox->Calls.clear();
    QAction& action = fSet.Action(c.Action);
    if (c.Caption != nullptr) {
      EXPECT_EQ(action.text().toStdString(), c.Caption);
    }
    action.trigger();
    EXPECT_EQ(Filter().GetSizeFilter().SelectedPreset, c.Preset);
    // The command itself only tells the search box, exactly once.
    EXPECT_EQ(fSet.SearchBox->Calls, std::vector<std::string>{"SizeFilterChanged"});
    RunActionUpdates(fSet.Owner);
    // Comparing addresses picks out the row under test, so this class must be checked and the
    // other seven not. As each case starts from the preset of the one before, it also shows that
    // the old mark goes away.
    for (const TCase& other : cases) EXPECT_EQ(fSet.Action(other.Action).isChecked(), &other == &c) << other.Action;
    EXPECT_TRUE(fSet.Action("SizefilterAction").isChecked());
  }
}

// "&File size" clears a set filter and brings the last preset back.
TEST_F(FilterCommandsTest, FileSizeTogglesBetweenNoneAndTheLastPreset) {
  QAction& size = fSet.Action("SizefilterAction");
  // Never chosen: the stored default.
  const TSizeFilterPreset defaultPreset = Filter().GetLastSizeFilterPreset();
  // With None as the default, the first click would lead from None to None and show nothing.
  ASSERT_NE(defaultPreset, TSizeFilterPreset::None);
  Filter().SetSizeFilter(TSizeFilter::FromPreset(TSizeFilterPreset::None));
  size.trigger();
  EXPECT_EQ(Filter().GetSizeFilter().SelectedPreset, defaultPreset);

  // Huge is chosen, the first click on the size action stores None, and the second brings Huge
  // back. No update is needed between the clicks, since the handler decides by the stored preset.
  fSet.Action("SizefilterHugeAction").trigger();
  size.trigger();
  EXPECT_EQ(Filter().GetSizeFilter().SelectedPreset, TSizeFilterPreset::None);
  RunActionUpdates(fSet.Owner);
  EXPECT_FALSE(size.isChecked());
  EXPECT_FALSE(fSet.Action("SizefilterHugeAction").isChecked());
  size.trigger();
  EXPECT_EQ(Filter().GetSizeFilter().SelectedPreset, TSizeFilterPreset::Huge);
  RunActionUpdates(fSet.Owner);
  EXPECT_TRUE(size.isChecked());
}

TEST_F(FilterCommandsTest, CustomCaptionShowsTheCustomRange) {
  struct TCase {
    std::int64_t Min, Max;
    const char* Caption;
  };
  // Sizes are in bytes, and -1 leaves a side open. 1048576 is 1024 * 1024, hence "1 MB", and 2048
  // is 2 * 1024, hence "2 KB". With both sides open only the word and its trailing blank remain.
  const TCase cases[] = {
      {1048576, -1, "Custom (>1 MB)"},
      {-1, -1, "Custom "},
      {-1, 2048, "Custom (<2 KB)"},
      {1024, 1048576, "Custom (1 KB-1 MB)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    Filter().SetCustomMinSize(c.Min);
    Filter().SetCustomMaxSize(c.Max);
    RunActionUpdates(fSet.Owner);
    EXPECT_EQ(fSet.Action("SizefilterCustomAction").text().toStdString(), c.Caption);
  }
}

// The custom-size command waits for the search box that opens its popup, an
// empty file-type gallery for its items: no control does nothing.
TEST_F(FilterCommandsTest, CommandsWithoutTheirPopupOrItemsAreDisabled) {
  RunActionUpdates(fSet.Owner);
  for (const char* name : {"SizefilterCustomizeAction", "FileGroupsCollectionAction"})
    EXPECT_FALSE(fSet.Action(name).isEnabled()) << name;
  for (const char* name : {"OpenFileGroupsAction", "OpenContentFilterAction", "CustomizeExcludeFilterAction",
                           "DateAccessedIntervalAction", "DateCreatedIntervalAction", "DateModifiedIntervalAction"})
    EXPECT_TRUE(fSet.Action(name).isEnabled()) << name;
  // A gallery with file types in it can be opened.
  auto* gallery = dynamic_cast<TQelRibbonCollectionAction*>(&fSet.Action("FileGroupsCollectionAction"));
  // The cast gives access to AddItem(), which QAction lacks; a failed cast ends the test here
  // instead of crashing below.
  ASSERT_NE(gallery, nullptr);
  gallery->AddItem(QStringLiteral("Pictures"));
  RunActionUpdates(fSet.Owner);
  EXPECT_TRUE(gallery->isEnabled());
}

// Ticked while its range holds every date, a date filter would filter
// nothing: the popup opens instead and the filter stays off.
TEST_F(FilterCommandsTest, ADateBoxOverTheUnrestrictedRangeOpensItsPopup) {
  auto& filter = *fSet.Setting.Options->GetFilterOptions();
  filter.SetDateCreatedFilter(TTimespan::Unrestricted());
  filter.SetDateCreatedFilterActive(false);
  fSet.SearchBox->Calls.clear();
  fSet.Action("DateCreatedCheckBoxAction").trigger();
  EXPECT_FALSE(filter.GetDateCreatedFilterActive());
  // No update has run since the click, so the command itself must have taken the tick back.
  EXPECT_FALSE(fSet.Action("DateCreatedCheckBoxAction").isChecked());
  EXPECT_EQ(fSet.SearchBox->Calls, std::vector<std::string>{"ShowDateCreatedFilter:DateCreatedCheckBoxAction"});
  // The option did not change, so there is nothing new to search for.
  EXPECT_TRUE(fSet.Starts.empty());
}

// Wired already for when the search box opens them.
TEST_F(FilterCommandsTest, DialogsAndPopupsOpenWithTheirCommandAsSender) {
  for (const char* name : {"CustomizeExcludeFilterAction", "OpenFileGroupsAction", "OpenContentFilterAction",
                           "DateAccessedIntervalAction", "DateCreatedIntervalAction", "DateModifiedIntervalAction"}) {
    // trigger() does nothing on a disabled action, so the wiring is tested apart from the enabled
    // state.
    fSet.Action(name).setEnabled(true);
    fSet.Action(name).trigger();
  }
  // The calls pile up over the loop, so they appear in the order of the names above, each with its
  // own action as the sender.
  EXPECT_EQ(fSet.SearchBox->Calls,
            (std::vector<std::string>{"OpenExcludePatternDialog:CustomizeExcludeFilterAction",
                                      "OpenFileGroupsDialog:OpenFileGroupsAction",
                                      "OpenContentFilterDialog:OpenContentFilterAction",
                                      "ShowDateAccessedFilter:DateAccessedIntervalAction",
                                      "ShowDateCreatedFilter:DateCreatedIntervalAction",
                                      "ShowDateModifiedFilter:DateModifiedIntervalAction"}));
  EXPECT_TRUE(fSet.Starts.empty());
}

// The search box reads and fills these actions.
TEST_F(FilterCommandsTest, HandsTheSearchBoxItsActions) {
  // Comparing addresses shows that the result holds the very actions found by name below the
  // owner, not others that look alike.
  EXPECT_EQ(fActions.FilegroupsCollectionAction, &fSet.Action("FileGroupsCollectionAction"));
  ASSERT_NE(dynamic_cast<TQelRibbonCollectionAction*>(fActions.FilegroupsCollectionAction), nullptr);
  EXPECT_TRUE(fActions.FilegroupsCollectionAction->isCheckable());
  EXPECT_EQ(fActions.FileGroupsAction, &fSet.Action("OpenFileGroupsAction"));
  EXPECT_EQ(fActions.DateAccessedCheckBoxAction, &fSet.Action("DateAccessedCheckBoxAction"));
  EXPECT_EQ(fActions.DateModifiedIntervalAction, &fSet.Action("DateModifiedIntervalAction"));
  EXPECT_EQ(fActions.CustomizeSizeFiltersAction, &fSet.Action("SizefilterCustomizeAction"));
  for (QAction* gallery : {fActions.SavedSearchesCollectionAction, fActions.VisibleColumnsCollectionAction,
                           fActions.SortColumnCollectionAction}) {
    ASSERT_NE(dynamic_cast<TQelRibbonCollectionAction*>(gallery), nullptr);
    // Empty, it would open nothing.
    RunActionUpdate(*gallery);
    // The handler was run just before, so this checks its answer for an empty gallery and not
    // merely the state set at creation.
    EXPECT_FALSE(gallery->isEnabled()) << gallery->objectName().toStdString();
  }
}

}  // namespace
}  // namespace qel
