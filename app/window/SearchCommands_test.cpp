/*
 * Checks the search commands, and their interplay with the filter and result commands, mostly
 * against the recording test setting. The usual path is to set a state or option, call
 * RunActionUpdates so that the actions take it over, trigger an action and compare what was
 * recorded. The last test runs the same commands over a real main window with a recording engine,
 * where starts are delayed and the event loop has to run.
 */
#include "app/window/SearchCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QtGui/QAction>

#include "app/window/FilterCommands.h"
#include "app/window/MainWindow.h"
#include "app/window/ResultCommands.h"
#include "app/window/SearchCommandsTesting.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// googletest builds a new fixture for each test, so the recordings start empty. Only the search
// set is created here; actions of the filter and result sets can't be found through fSet.
class SearchCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateSearchCommands(fSet.Context, fSet.Owner); }
  testing::TCommandTestSetting fSet;
};

TEST_F(SearchCommandsTest, StartAndStopTakeTurnsByTheSearchState) {
  struct TCase {
    TSearchState State;
    bool Searching;
  };
  // Searching comes a second time at the end, to show that the pair also switches back after a run
  // of idle states.
  const TCase cases[] = {{TSearchState::ssInitializing, false}, {TSearchState::ssSearching, true},
                         {TSearchState::ssStopped, false},      {TSearchState::ssDiscarded, false},
                         {TSearchState::ssFinished, false},     {TSearchState::ssSearching, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.State));
    fSet.State = c.State;
    // A new State alone changes no action; the enabled states follow with this update run.
    RunActionUpdates(fSet.Owner);
    EXPECT_EQ(fSet.Action("StartSearchAction").isEnabled(), !c.Searching);
    EXPECT_EQ(fSet.Action("StopSearchAction").isEnabled(), c.Searching);
  }
}

TEST_F(SearchCommandsTest, StartStopClearAndRefreshReachTheSearchBox) {
  fSet.Action("StartSearchAction").trigger();
  fSet.Action("RefreshResultsAction").trigger();
  EXPECT_EQ(fSet.Starts, (std::vector<bool>{true, true}));  // both pass the start-button gate

  fSet.State = TSearchState::ssSearching;
  // Qt ignores trigger() on an action that was set disabled, so Stop has to take over the
  // searching state first.
  RunActionUpdates(fSet.Owner);
  fSet.Action("StopSearchAction").trigger();
  fSet.Action("ResetSearchAction").trigger();
  EXPECT_EQ(fSet.SearchBox->Calls, (std::vector<std::string>{"StopSearch", "ClearSearch"}));

  // Without a search box the commands do nothing.
  fSet.HasSearchBox = false;
  // Stop is still enabled from the update above, so its trigger does reach the handler, which then
  // finds no search box. The two location commands get a null drive list in this setting and have
  // to cope with it.
  fSet.Action("StopSearchAction").trigger();
  fSet.Action("ResetSearchAction").trigger();
  fSet.Action("RefreshIndexAction").trigger();
  fSet.Action("SelectSearchDirectoryAction").trigger();
  // The two calls are those recorded before the search box was taken away.
  EXPECT_EQ(fSet.SearchBox->Calls.size(), 2U);
}

TEST_F(SearchCommandsTest, KeysOfTheSearchCommands) {
  // Stop has two keys and shortcut() would return only the first, so the whole list is searched.
  EXPECT_TRUE(fSet.Action("StopSearchAction").shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
  EXPECT_EQ(fSet.Action("RefreshResultsAction").shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(fSet.Action("RefreshIndexAction").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
  // The ampersand marks the mnemonic and is part of the text. The comparison needs Translate to
  // return the English source text.
  EXPECT_EQ(fSet.Action("StartSearchAction").text(), "&Start");
  EXPECT_EQ(fSet.Action("StartSearchAction").toolTip(), "Start searching for files using the specified criteria.");
}

// Showing an empty content field searches nothing; hiding a filled one
// searches again without it. The focus goes to the content field only when it
// shows and the search box holds text.
TEST_F(SearchCommandsTest, ContentSearchShowsTheFieldAndSearchesOnlyWithContentText) {
  struct TCase {
    bool ShownBefore;
    const char* SearchText;
    const char* ContentText;
    bool FocusContentField;
    bool Searches;
  };
  // In the third row the option goes from true to false: the field is hidden, the focus goes to
  // the search box, and "budget" still causes a search. The last row shows a field that kept its
  // text, which searches too.
  const TCase cases[] = {
      {false, "report", "", true, false},
      {false, "", "", false, false},
      {true, "report", "budget", false, true},
      {false, "report", "budget", true, true},
  };
  QAction& content = fSet.Action("ContentSearchAction");
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.SearchText) + "|" + c.ContentText);
    fSet.Setting.Options->SetShowContentField(c.ShownBefore);
    // Set by hand, because writing the option doesn't move the recorded field.
    fSet.ContentFieldShown = c.ShownBefore;
    fSet.SearchText = c.SearchText;
    fSet.ContentText = c.ContentText;
    fSet.Starts.clear();
    fSet.FocusedContentField.clear();
    // Brings the check in line with the starting option, as the previous row left it at another
    // state.
    RunActionUpdates(fSet.Owner);
    EXPECT_EQ(content.isChecked(), c.ShownBefore);

    content.trigger();
    EXPECT_EQ(fSet.Setting.Options->GetShowContentField(), !c.ShownBefore);
    EXPECT_EQ(fSet.ContentFieldShown, !c.ShownBefore);
    // Comparing whole vectors also proves that the focus was requested exactly once; the next line
    // does the same for the start, which must be unforced.
    EXPECT_EQ(fSet.FocusedContentField, std::vector<bool>{c.FocusContentField});
    EXPECT_EQ(fSet.Starts, c.Searches ? std::vector<bool>{false} : std::vector<bool>{});
    RunActionUpdates(fSet.Owner);
    EXPECT_EQ(content.isChecked(), !c.ShownBefore);
  }
}

// Each toggle of both command sets inverts its option, searches again
// without forcing, and shows the option on the next update, whatever the
// action's own check said before.
TEST(CommandTogglesTest, EveryToggleWritesItsOptionAndShowsItOnTheNextUpdate) {
  testing::TCommandTestSetting set;
  CreateSearchCommands(set.Context, set.Owner);
  // Both sets share one owner, so one RunActionUpdates serves all their actions.
  CreateFilterCommands(set.Context, set.Owner);
  auto& options = *set.Setting.Options;
  auto& filter = *options.GetFilterOptions();
  // Active patterns: enabling the exclude filter opens no dialog here.
  filter.GetExcludePatterns()->Clear();
  filter.GetExcludePatterns()->AddStrings("*.tmp", TPatternType::ptyExclude);
  struct TToggle {
    const char* Name;
    std::function<bool()> Option;
  };
  // ExcludeFilterAction and UseExcludeFilterAction stand for the same option, so each has to
  // invert what the other one left.
  const TToggle toggles[] = {
      {"IncludeZipFilesAction", [&] { return options.GetTraverseContainerFiles(); }},
      {"MatchNormalizedTextAction", [&] { return options.GetMatchNormalizedText(); }},
      {"ExcludeFilterAction", [&] { return filter.GetExcludeFilterEnabled(); }},
      {"UseExcludeFilterAction", [&] { return filter.GetExcludeFilterEnabled(); }},
      {"DateAccessedCheckBoxAction", [&] { return filter.GetDateAccessedFilterActive(); }},
      {"DateCreatedCheckBoxAction", [&] { return filter.GetDateCreatedFilterActive(); }},
      {"DateModifiedCheckBoxAction", [&] { return filter.GetDateModifiedFilterActive(); }},
  };
  for (const TToggle& t : toggles) {
    SCOPED_TRACE(t.Name);
    QAction& action = set.Action(t.Name);
    // Two rounds cover both directions and leave the option as it was found, for example false,
    // true, false.
    for (int round = 0; round < 2; ++round) {
      const bool before = t.Option();
      set.Starts.clear();
      // setChecked emits toggled but not triggered. The trigger() below flips the check once more
      // before the handlers of triggered run, so a handler that trusted the check would write the
      // wrong value.
      action.setChecked(!action.isChecked());  // a stale check must not matter
      action.trigger();
      EXPECT_EQ(t.Option(), !before);
      EXPECT_EQ(set.Starts, std::vector<bool>{false});
      RunActionUpdates(set.Owner);
      EXPECT_EQ(action.isChecked(), !before);
    }
  }
  // No toggle went through the search box; a dialog for exclude patterns would have been recorded
  // here.
  EXPECT_EQ(set.SearchBox->Calls, std::vector<std::string>{});
}

// Every command of the three sets has its own name, and no key is given to
// two actions: Qt would run neither. Ctrl+G copies the path.
TEST(CommandSetsTest, NamesAndKeysAreUnique) {
  testing::TCommandTestSetting set;
  CreateSearchCommands(set.Context, set.Owner);
  CreateFilterCommands(set.Context, set.Owner);
  // An empty context is enough, as the result actions are only created and never triggered.
  CreateResultCommands(TResultCommandContext{}, set.Owner);
  std::set<QString> names;
  std::set<QString> keys;
  for (const QAction* action : set.Owner.findChildren<QAction*>()) {
    // insert reports false for a name already in the set, so the second holder is the one named in
    // the failure. Two unnamed actions would collide as well.
    EXPECT_TRUE(names.insert(action->objectName()).second) << action->objectName().toStdString();
    // Each key of an action counts by itself: Stop adds both its Return and its Enter combination,
    // an action without keys adds nothing.
    for (const QKeySequence& key : action->shortcuts())
      EXPECT_TRUE(keys.insert(key.toString()).second) << key.toString().toStdString();
  }
  EXPECT_EQ(set.Action("CopyPathToClipboardAction").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
}


// Over the real window: Start and Stop follow the engine's state, Stop stops
// the engine, Start reaches the search box, the content toggle shows the field.
TEST(SearchCommandsWindowTest, WorkOverTheWindowsEngineAndSearchBox) {
  testing::TSearchBoxTestSetting setting;
  ASSERT_TRUE(setting.Registry.IsReady());
  const auto engine = New<testing::TRecordingSearchEngine>();
  TMainForm form(engine, setting.Options);
  form.SetPreserveFormSettings(false);
  // Declared after the form, so the actions are destroyed before the window they work on.
  QObject owner;
  CreateSearchCommands(form, owner);
  auto& start = *owner.findChild<QAction*>("StartSearchAction");
  auto& stop = *owner.findChild<QAction*>("StopSearchAction");

  engine->SetState(TSearchState::ssSearching);
  RunActionUpdates(owner);
  EXPECT_FALSE(start.isEnabled());
  EXPECT_TRUE(stop.isEnabled());
  // Counted right before the trigger, so that stops made while the window was set up don't matter.
  const int stops = engine->Stops;
  stop.trigger();
  EXPECT_GT(engine->Stops, stops);

  engine->SetState(TSearchState::ssStopped);
  RunActionUpdates(owner);
  EXPECT_TRUE(start.isEnabled());
  EXPECT_FALSE(stop.isEnabled());

  form.SearchComboBox().SetText("invoice");
  // The window delays the start, so the query is awaited below by running the event loop instead
  // of being checked at once.
  const auto queries = engine->Queries.size();
  start.trigger();
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return engine->Queries.size() > queries; }));

  // The option and the window are both put to hidden first, so that the trigger has to show the
  // field.
  setting.Options->SetShowContentField(false);
  form.ShowContentField();
  owner.findChild<QAction*>("ContentSearchAction")->trigger();
  EXPECT_TRUE(setting.Options->GetShowContentField());
  // isVisibleTo answers relative to the form, so the form itself needn't be on the screen.
  EXPECT_TRUE(form.ContentField().isVisibleTo(&form));
  form.Dispose();
}

}  // namespace
}  // namespace qel
