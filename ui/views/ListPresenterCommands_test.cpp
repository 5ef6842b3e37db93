// The list presenter's selection, commands, menus and sorting over the tree
// for tests.
#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ObservableConcurrentList.h"
#include "core/logging/ErrorDialog.h"
#include "enumerators/RootOperations.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/UserDialogs.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "options/locator/ServiceLocator.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/ListPresenterTesting.h"
#include "ui/views/ResultListPresenter.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using enum THierarchicalObjectType;
using enum TShellAction;
using enum TElementOperation;
using PCommandsObject = std::shared_ptr<IHierarchicalObject>;

using TListCommandsRootOperations = testing::TListRecordingRootOperations;

// Records (mark state, operation) pairs.
class TMarkStateRecorder final : public TInterfacedObject, public virtual IObserver<TMarkState> {
 public:
  void Update(const TMarkState& pValue, TElementOperation pOperation) override { Heard.emplace_back(pValue, pOperation); }
  std::vector<std::pair<TMarkState, TElementOperation>> Heard;
};

// Keeps only the values published with tvoChanged and drops other operations, so the length of
// Heard counts changes alone.
class TSelectionRecorder final : public TInterfacedObject, public virtual IObserver<std::shared_ptr<IInterface>> {
 public:
  void Update(const std::shared_ptr<IInterface>& pValue, TElementOperation pOperation) override {
    if (pOperation == tvoChanged) Heard.push_back(pValue);
  }
  std::vector<std::shared_ptr<IInterface>> Heard;
};

// A row that is no result object.
class TCommandsPlainRow final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return "plain"; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
};

// Keeps the order of the objects, so a test can compare a selection with plain strings. No element
// may be null, since each one is dereferenced.
std::vector<std::string> CommandsPaths(const THierarchicalObjects& pObjects) {
  std::vector<std::string> paths;
  for (const auto& object : pObjects) paths.push_back(object->GetFullPath());
  return paths;
}

// The list, the tree and the presenter are made anew for each test. A test fills fList through
// Add, hands it to the presenter with Show and then drives the tree's events by hand, reading the
// outcome from the tree, from fErrors and fBulkRenames, or from the recorded runs.
class ListPresenterCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    TListCommandsRootOperations::Register();
    // The record of runs is static and outlives a fixture, so commands left by an earlier test
    // would otherwise be counted here.
    TListCommandsRootOperations::Runs().clear();
    // Both handlers are global and capture this fixture, which is why TearDown has to reset them.
    // An error is stored as message, a bar, then the exception's text.
    SetErrorDialogHandler([this](const std::exception& pError, std::string_view pMessage, bool) {
      fErrors.push_back(std::string(pMessage) + "|" + pError.what());
    });
    SetBulkRenameHandler([this](const THierarchicalObjects& pObjects) { fBulkRenames.push_back(CommandsPaths(pObjects)); });
  }
  void TearDown() override {
    // The presenter lets go of the tree first, while every member still exists. The handlers go
    // next, and the queue is emptied last, so work still waiting runs before the fixture's members
    // are destroyed and no longer writes into fErrors or fBulkRenames.
    fPresenter->Dispose();
    SetErrorDialogHandler(nullptr);
    SetBulkRenameHandler(nullptr);
    PumpMainThreadQueue();
  }

  // Makes an item below /c/ with the same text for name and title. The item is returned so that a
  // test can add further cell texts or name it in an expected result.
  std::shared_ptr<testing::TOperationsTestItem> Add(THierarchicalObjectType pType, const std::string& pName,
                                                    std::int64_t pSize = 0) {
    const auto item = fRoot->AddItem(pType, "/c/" + pName);
    for (const TViewType column : {TViewType::vt_Name, TViewType::vt_Title})
      item->SetText(TViewTypeHelper::ToMetaData(column), pName);
    item->SetPlain(TViewType::vt_Size, pSize);
    // The item joins the list only after its texts and its size are set, so nothing that reads the
    // list meets a half-filled one.
    fList->Add(item);
    return item;
  }
  void Show() { fPresenter->SetResultList(fList); }
  // Replaces the selection instead of adding to it. The numbers are places in the tree as it
  // stands now, so after a sort they no longer follow the order of the Add calls.
  void Select(std::initializer_list<int> pRows) {
    fTree.ClearSelection();
    for (const int row : pRows) fTree.SetSelected(fTree.NodeAt(static_cast<std::uint32_t>(row)), true);
  }
  // Reads the names in the tree's present order, which makes it the check for every sort made
  // through the fixture. It asks the node's data directly and not the presenter.
  [[nodiscard]] std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (PVirtualNode node = fTree.GetFirst(); node != nullptr; node = fTree.GetNext(node))
      rows.push_back(node->Data->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)));
    return rows;
  }
  // Gives the header index of the column, not its place on the screen, or -1 if the presenter
  // knows no such column.
  [[nodiscard]] int ColumnOf(TViewType pViewType) const {
    for (int column = 0; column < fTree.Header().ColumnCount(); ++column)
      if (fPresenter->GetColumnId(column) == TViewTypeHelper::ToMetaData(pViewType)) return column;
    return -1;
  }

  // Stands before the presenter because members are made in this order: a presenter made without
  // options has no column set, and then ColumnOf and sorting would have nothing to work on.
  testing::TScopedSizeArrayOptions fOptions;
  // Takes the user's part with menus: it records each one shown in ShownMenus and picks the entry
  // whose caption is in ChooseCaption. With an empty caption nothing is picked.
  testing::TScopedUserStandIn fUser;
  std::vector<std::string> fErrors;
  std::vector<std::vector<std::string>> fBulkRenames;
  const std::shared_ptr<testing::TOperationsTestRoot> fRoot =
      testing::TOperationsTestRoot::Create("/c", testing::kListProbeRootType);
  const std::shared_ptr<IConcurrentList<PCommandsObject>> fList =
      TObservableConcurrentList<PCommandsObject>::CreateList();
  // Declared before the presenter, which is given its address. Members are destroyed in reverse
  // order, so the tree is still there when the presenter goes.
  testing::TFakeVirtualTree fTree;
  const std::shared_ptr<TQelResultListPresenter<IHierarchicalObject>> fPresenter =
      New<TQelResultListPresenter<IHierarchicalObject>>(
          &fTree, nullptr, New<TResultListViewModelProvider<IHierarchicalObject>>(fList, "Results"),
          presenter_ids::Results);
};

TEST_F(ListPresenterCommands, SelectionAndCheckMarkChangesReachTheObservers) {
  Add(htFile, "a.txt");
  Add(htFile, "b.txt");
  Show();
  const auto marks = New<TMarkStateRecorder>();
  const auto selections = New<TSelectionRecorder>();
  fPresenter->MarkStateObservers().Subscribe(marks);
  fPresenter->SelectionObservers().Subscribe(selections);
  fTree.SetSelected(fTree.NodeAt(0), true);
  fTree.SetSelected(fTree.NodeAt(0), false);
  // An update with no change inside it is still announced, as one ms_All with tvoFinished. That is
  // the third pair expected below.
  fTree.BeginUpdate();
  fTree.EndUpdate();
  EXPECT_EQ(marks->Heard, (std::vector<std::pair<TMarkState, TElementOperation>>{
                              {TMarkState::ms_Selected, tvoAdd},
                              {TMarkState::ms_Selected, tvoRemove},
                              {TMarkState::ms_All, tvoFinished}}));
  // Each (delayed) selection change ages the selection and is heard once.
  const auto ageBefore = fPresenter->GetSelectionAge();
  // Selecting and deselecting above may already have been heard, so the check counts from here and
  // not from zero.
  const std::size_t heardBefore = selections->Heard.size();
  fTree.Events().OnChange(nullptr);
  EXPECT_EQ(fPresenter->GetSelectionAge(), ageBefore + 1);
  ASSERT_EQ(selections->Heard.size(), heardBefore + 1);
  // What the observers receive is the presenter itself, not the selected items. They have to ask
  // it for the selection.
  EXPECT_TRUE(TGenerics::IsSameObject(selections->Heard.back(), fPresenter));

  // Space toggles the check marks of the selection and says so.
  for (PVirtualNode node = fTree.GetFirst(); node != nullptr; node = fTree.GetNext(node))
    node->CheckType = TCheckType::ctCheckBox;
  Select({0, 1});
  // Selecting the rows raises mark changes of its own. They are dropped here so that what is found
  // below comes from the space key.
  marks->Heard.clear();
  TVTKey space{Qt::Key_Space, {}};
  fTree.Events().OnKeyDown(space);
  // The handler sets the key to zero to show that it has used it up.
  EXPECT_EQ(space.Key, 0);
  EXPECT_EQ(fTree.GetCheckedCount(), 2U);
  // Looks for the one pair instead of comparing the whole record, so further notices around the
  // toggle do not matter.
  EXPECT_NE(std::find(marks->Heard.begin(), marks->Heard.end(), std::make_pair(TMarkState::ms_Checked, tvoChanged)),
            marks->Heard.end());
}

TEST_F(ListPresenterCommands, WhichCommandsRunOnTheSelection) {
  const auto a = Add(htFile, "a.txt");
  const auto folder = Add(htFolder, "docs");
  Show();
  // Goes straight into the tree, past fList, and becomes row 2 behind the file (row 0) and the
  // folder (row 1).
  fTree.AddChild(New<TCommandsPlainRow>());
  // Handed is what InvokeCommandOnSelected returns, and Runs is what reached the root operations.
  // They are checked apart because they can differ: in the last case the command counts as handed
  // over and yet nothing runs.
  struct TCase {
    const char* Name;
    std::vector<int> Selected;
    TShellAction Action;
    bool ReadOnly;
    bool Handed;
    std::vector<std::string> Runs;
  };
  const std::vector<TCase> cases = {
      {"copy of two items", {0, 1}, saCopy, false, true, {"COPY /c/a.txt /c/docs"}},
      {"paste into one folder", {1}, saPaste, false, true, {"PASTE /c/docs"}},
      {"paste onto a file", {0}, saPaste, false, false, {}},
      {"paste onto two items", {0, 1}, saPaste, false, false, {}},
      {"nothing selected", {}, saDelete, false, false, {}},
      {"a row that is no result object", {2}, saDelete, false, false, {}},
      {"open while default actions are off", {0}, saDefault, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set for every case, because the mode would otherwise carry over from the case before.
    fOptions.Options().SetReadOnlyMode(c.ReadOnly);
    TListCommandsRootOperations::Runs().clear();
    fTree.ClearSelection();
    for (const int row : c.Selected) fTree.SetSelected(fTree.NodeAt(static_cast<std::uint32_t>(row)), true);
    EXPECT_EQ(fPresenter->AsCommandInvokable()->InvokeCommandOnSelected(c.Action), c.Handed);
    EXPECT_EQ(TListCommandsRootOperations::Runs(), c.Runs);
  }
  fOptions.Options().SetReadOnlyMode(false);
  // The loop's last case left row 0 selected, hence one.
  EXPECT_EQ(fPresenter->AsCommandInvokable()->GetSelCount(), 1);
}

TEST_F(ListPresenterCommands, TheCommandTargetOfADisposedListRunsNothing) {
  Add(htFile, "a.txt");
  Show();
  Select({0});
  // Fetched before the presenter is disposed of, as a menu or a window might still hold it
  // afterwards.
  const auto target = fPresenter->AsCommandInvokable();
  // TearDown disposes of the same presenter again, so Dispose has to bear a second call.
  fPresenter->Dispose();
  EXPECT_FALSE(target->InvokeCommandOnSelected(saCopy));
  EXPECT_EQ(target->GetSelCount(), 0);
  EXPECT_EQ(target->ShowContextMenu({1, 1}), "");
  EXPECT_TRUE(TListCommandsRootOperations::Runs().empty());
  EXPECT_FALSE(fTree.Events().OnKeyDown) << "the tree's handlers are gone";
}

TEST_F(ListPresenterCommands, TheEndOfAnOperationRefreshesAfterACopyAndReportsFailedItems) {
  // This is the folder the list shows, not one of its rows: it is made by the root and never added
  // to fList.
  const auto shown = fRoot->AddItem(htFolder, "/c");
  const auto a = Add(htFile, "a.txt");
  const auto b = Add(htFile, "b.txt");
  Show();
  fPresenter->Update(shown, TUpdateLevel::ualFull);
  // Work that Update may have queued has to run before the end of an operation is announced, since
  // the refresh goes to the folder set by it.
  PumpMainThreadQueue();

  TFileOperationOptions copy;
  copy.OperationType = TFileOperationType::CopyOperation;
  // The two lists are the items that went through and those that failed, and the last argument
  // says whether the user cancelled. A copy without failures refreshes the folder once.
  fPresenter->CommandOnSelectedFinished(copy, {a, b}, {}, false);
  EXPECT_EQ(shown->Refreshes, 1);
  EXPECT_TRUE(fErrors.empty());

  TFileOperationOptions move;
  move.OperationType = TFileOperationType::MoveOperation;
  fPresenter->CommandOnSelectedFinished(move, {a}, {b}, true);
  EXPECT_TRUE(fErrors.empty()) << "a cancelled operation reports nothing";
  fPresenter->CommandOnSelectedFinished(move, {}, {a, b}, false);
  // Still one: neither of the two moves has refreshed the folder, only the copy did.
  EXPECT_EQ(shown->Refreshes, 1);
  // All failed items share one report, with their full paths joined by line breaks.
  EXPECT_EQ(fErrors, std::vector<std::string>{"Errors detected within the last file operation:|/c/a.txt\n/c/b.txt"});
}

TEST_F(ListPresenterCommands, TheItemsCommandsAreOfferedOnlyWhereTheyMayRun) {
  const auto a = Add(htFile, "a.txt");
  Add(htFile, "b.txt");
  // Its weak pointer to a root is empty, so there are no root operations that could offer commands
  // for it. Add would have given it fRoot, so it is put into the list by hand and becomes row 2.
  const auto loose = New<testing::TOperationsTestItem>(htFile, "/loose.txt", std::weak_ptr<IHierarchicalRoot>());
  fList->Add(loose);
  Show();
  int ownEntryRuns = 0;
  TCommandMenuItem ownEntry;
  ownEntry.Caption = "Own entry";
  ownEntry.OnClick = [&ownEntryRuns] { ++ownEntryRuns; };
  fPresenter->SetPopupMenu({ownEntry});
  // Asks for the popup menu and returns the captions of the first menu shown, or "(none)". The
  // request counts as handled even when no menu appears. If ChooseCaption is set, the call also
  // runs that entry, which is why some callers ignore the result.
  const auto menuAfterClick = [&] {
    fUser.ShownMenus.clear();
    bool handled = false;
    fTree.Events().OnContextPopup({5, 5}, handled);
    EXPECT_TRUE(handled);
    return fUser.ShownMenus.empty() ? std::vector<std::string>{"(none)"}
                                    : testing::TScopedUserStandIn::Captions(fUser.ShownMenus.front());
  };
  const std::vector<std::string> own{"Own entry"};

  // Without a selection not even the list's own entry is shown, whereas the next two cases lose
  // only the items' commands.
  EXPECT_EQ(menuAfterClick(), std::vector<std::string>{"(none)"}) << "nothing selected";
  Select({2});
  EXPECT_EQ(menuAfterClick(), own) << "an item without root";
  Select({0});
  fOptions.Options().SetReadOnlyMode(true);
  EXPECT_EQ(menuAfterClick(), own) << "read-only mode";
  // The list's own entry, chosen, runs once.
  fUser.ChooseCaption = "Own entry";
  menuAfterClick();
  EXPECT_EQ(ownEntryRuns, 1);
  // Otherwise the next popup would run the own entry again.
  fUser.ChooseCaption.clear();
  fOptions.Options().SetReadOnlyMode(false);
  EXPECT_GT(menuAfterClick().size(), own.size()) << "the items' commands";

  // A rename chosen there: in place for one item, the bulk rename for several.
  fUser.ChooseCaption = GetShellActionCaption(saRename, true);
  menuAfterClick();
  // The editor opens once the root allowed the rename.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fTree.IsEditing(); }, 5s));
  EXPECT_EQ(fTree.EditedNode(), fTree.NodeAt(0));
  // Closes the editor, so that the rename of two items starts from a tree that is not editing.
  fTree.CancelEdit();
  Select({0, 1});
  menuAfterClick();
  EXPECT_EQ(fBulkRenames, (std::vector<std::vector<std::string>>{{"/c/a.txt", "/c/b.txt"}}));
  // Neither kind of rename passes through the recorded commands: one opens the editor, the other
  // goes to the bulk rename handler.
  EXPECT_TRUE(TListCommandsRootOperations::Runs().empty());
  (void)a;
}

TEST_F(ListPresenterCommands, TheHintIsTheFullPathOfTheItemUnderTheMouse) {
  Add(htFile, "a.txt");
  Show();
  fTree.AddChild(New<TCommandsPlainRow>());
  // The tree has no real mouse, so the node under each point is laid down beforehand: the file at
  // y 3, the plain row at y 30.
  fTree.SetHitTestInfo({3, 3}, THitInfo{fTree.NodeAt(0), 0, {THitPosition::hiOnItemLabel}});
  fTree.SetHitTestInfo({3, 30}, THitInfo{fTree.NodeAt(1), 0, {THitPosition::hiOnItemLabel}});
  fTree.Events().OnMouseMove({}, {3, 3});
  EXPECT_EQ(fTree.Hint(), "/c/a.txt");
  fTree.Events().OnMouseMove({}, {3, 30});
  // A row without a path has to clear the hint, or the path of the file before it would stay.
  EXPECT_EQ(fTree.Hint(), "");
}

TEST_F(ListPresenterCommands, SortByFollowsTheColumnSetAndIgnoresUnknownColumns) {
  Add(htFile, "b.txt", 1);
  Add(htFile, "a.txt", 3);
  Add(htFile, "c.txt", 2);
  Show();
  // Lets SortBy finish before it returns, so the rows can be read straight after it.
  fPresenter->SetNoSortDelay(true);
  const int sortColumn = fTree.Header().SortColumn();
  // An empty column id belongs to no column. Both the header's sort column and the order in which
  // the items were added have to stay.
  fPresenter->SortBy(TShellColumnId{});
  EXPECT_EQ(fTree.Header().SortColumn(), sortColumn);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b.txt", "a.txt", "c.txt"}));

  fPresenter->SortBy(TViewTypeHelper::ToMetaData(TViewType::vt_Size));
  EXPECT_EQ(fTree.Header().SortColumn(), ColumnOf(TViewType::vt_Size));
  // Sizes start with the largest: a.txt has 3, c.txt 2 and b.txt 1. Names, sorted below, start
  // with the lowest.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.txt", "c.txt", "b.txt"}));
  fPresenter->SortBy(TViewTypeHelper::ToMetaData(TViewType::vt_Name));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(ListPresenterCommands, ASlowColumnIsPreparedInTheBackgroundBeforeTheListSorts) {
  const TShellColumnId owner = TViewTypeHelper::ToMetaData(TViewType::vt_Owner);
  for (const auto& [name, user] : std::vector<std::pair<std::string, std::string>>{
           {"a.txt", "carol"}, {"b.txt", "alice"}, {"c.txt", "bob"}})
    Add(htFile, name)->SetText(owner, user);
  Show();
  fTree.ClickHeader(ColumnOf(TViewType::vt_Owner));
  ASSERT_NE(fPresenter->GetSortWork()->Preparation(), nullptr);
  // The header click alone only starts the preparation, and it has to be for the clicked column.
  // The owners are alice for b.txt, bob for c.txt and carol for a.txt, which gives the order
  // awaited at the end.
  EXPECT_EQ(fPresenter->GetSortWork()->Preparation()->SortType(), owner);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"})) << "not before the values are there";
  ASSERT_TRUE(testing::ProcessEventsUntil(
      [&] { return Rows() == std::vector<std::string>{"b.txt", "c.txt", "a.txt"}; }, 5s));
}

// Makes a fresh view model for every request, as a list whose view model
// follows a changing summary does.
class TFreshViewModelList final : public TQelResultListPresenter<IHierarchicalObject> {
 public:
  using TQelResultListPresenter::TQelResultListPresenter;
  // The caller gets the only lasting reference to the view model. Whoever sorts with it has to
  // hold that reference until the last comparison, because the presenter keeps no other.
  std::shared_ptr<IViewModelProvider<IHierarchicalObject>> GetSortingViewModel() override {
    auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(GetResultList(), "Fresh");
    const int sortColumn = GetView()->Header().SortColumn();
    // A new view model knows nothing of the header's sorting, so the column and the direction are
    // passed on each time.
    viewModel->SetSortColumn(GetColumnId(sortColumn), SortDirectionFactor(GetView()->Header().SortDirection()));
    return viewModel;
  }
};

TEST_F(ListPresenterCommands, AViewModelMadeForTheSortLivesAsLongAsTheSort) {
  // Attributes have no sort keys: every comparison asks the view model.
  const TShellColumnId attributes = TViewTypeHelper::ToMetaData(TViewType::vt_Attributes);
  Add(htFile, "a.txt")->SetText(attributes, "RS");
  Add(htFile, "b.txt")->SetText(attributes, "A");
  Add(htFile, "c.txt")->SetText(attributes, "H");
  testing::TFakeVirtualTree tree;
  // Made without a view model provider, so the one used for the sort comes from the override.
  const auto presenter = New<TFreshViewModelList>(&tree, nullptr, nullptr, presenter_ids::Results);
  presenter->SetResultList(fList);
  presenter->SetNoSortDelay(true);
  presenter->SortBy(attributes);
  std::vector<std::string> rows;
  for (PVirtualNode node = tree.GetFirst(); node != nullptr; node = tree.GetNext(node))
    rows.push_back(Supports<IHierarchicalObject>(node->Data)->GetFullPath());
  // The texts order as A, H, RS, which puts b.txt first, then c.txt, then a.txt.
  EXPECT_EQ(rows, (std::vector<std::string>{"/c/b.txt", "/c/c.txt", "/c/a.txt"}));
  // TearDown knows only fPresenter, so this one is disposed of here, while its tree still exists.
  presenter->Dispose();
}

TEST_F(ListPresenterCommands, AnotherResultListCancelsThePendingSort) {
  Add(htFile, "b.txt", 1);
  Add(htFile, "a.txt", 3);
  Show();
  // The sort's work is held until the list has been replaced.
  std::vector<std::function<void()>> works;
  // Collects the work instead of running it, so the sort stays unfinished for as long as the test
  // wants.
  fPresenter->SetBackgroundSortRunner([&](std::function<void()> pWork) { works.push_back(std::move(pWork)); });
  // A click queues the delayed re-sort; a new list drops it.
  fTree.ClickHeader(ColumnOf(TViewType::vt_Size));
  ASSERT_TRUE(fPresenter->GetSortWork()->Resort().IsQueued());
  fPresenter->SetResultList(TObservableConcurrentList<PCommandsObject>::CreateList());
  EXPECT_FALSE(fPresenter->GetSortWork()->Resort().IsQueued());
  // A re-sort that came due makes the order on a worker; a new list drops
  // what that worker makes.
  fPresenter->SetResultList(fList);
  // The click has to meet a filled tree, so the test waits until both rows are back.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return Rows().size() == 2; }, 5s));
  fTree.ClickHeader(ColumnOf(TViewType::vt_Size));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fPresenter->BackgroundSortRunning(); }, 5s));
  fPresenter->SetResultList(TObservableConcurrentList<PCommandsObject>::CreateList());
  EXPECT_FALSE(fPresenter->BackgroundSortRunning());
  EXPECT_FALSE(fPresenter->GetSortWork()->Resort().IsQueued());
  // The held work runs only now, after its list was replaced, as a slow worker would finish. Its
  // result must not reach the tree.
  for (const auto& work : works) work();
  fPresenter->SetResultList(fList);
  // The condition never holds, so events are handled for the full 700 ms. That gives a late
  // re-sort the time to show itself.
  testing::ProcessEventsUntil([] { return false; }, 700ms);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b.txt", "a.txt"}));
}

TEST_F(ListPresenterCommands, ExportsAndViewStates) {
  Add(htFile, "a.txt", 2048);
  Show();
  std::string text;
  const int size = ColumnOf(TViewType::vt_Size);
  fTree.Events().OnGetText(fTree.NodeAt(0), size, TVTExportType::etHTML, text);
  std::string screen;
  fTree.Events().OnGetText(fTree.NodeAt(0), size, TVTExportType::etNone, screen);
  // Compared with the screen text and not with a fixed one, so the test does not depend on how
  // sizes are formatted.
  EXPECT_EQ(text, screen);
  EXPECT_FALSE(text.empty());
  // The value 42 lies outside the export types. It has to end in an exception, not in some default
  // text.
  EXPECT_THROW(fTree.Events().OnGetText(fTree.NodeAt(0), size, static_cast<TVTExportType>(42), text),
               EUnknownEnumException);

  const auto item = fTree.NodeAt(0)->Data;
  EXPECT_TRUE(fPresenter->GetStateInView(item, TViewState::vsExpanded));
  EXPECT_THROW(fPresenter->SetStateInView(item, TViewState::vsSelected, true), sys::ENotImplemented);
  fTree.SetSelected(fTree.NodeAt(0), true);
  // The level carries a presenter that can be asked for view states, and it has to report the
  // selection just made in the tree.
  const TRecursionLevel level = fPresenter->GetRecursionLevel(true, nullptr);
  ASSERT_NE(level.QueryablePresenter, nullptr);
  EXPECT_TRUE(level.QueryablePresenter->GetStateInView(item, TViewState::vsSelected));
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

TEST(ListPresenterSortSpeed, AHundredThousandRowsSortByNameInTheViewModelsOrder) {
  testing::TScopedSizeArrayOptions options;
  constexpr int kRows = 100'000;
  static constexpr const char* kStems[] = {"IMG_", "report v", "Invoice-", "track ", "notes", "Backup ", "DSC"};
  const auto list = TObservableConcurrentList<PCommandsObject>::CreateList();
  std::vector<PCommandsObject> objects;
  objects.reserve(kRows);
  // A fixed start value gives the same names in every run, so timings and failures can be
  // compared.
  std::uint64_t randomState = 20240612;
  for (int i = 0; i < kRows; ++i) {
    // The unsigned product wraps around at 64 bits, which the language defines, so the sequence is
    // the same everywhere.
    randomState = randomState * 6364136223846793005ULL + 1442695040888963407ULL;
    // Takes higher bits because the lowest bits of such a generator repeat quickly. Stem 1 with
    // number 42 gives "report v42.jpg". There are 700,000 combinations for 100,000 rows, so some
    // names occur more than once.
    std::string name = kStems[(randomState >> 33) % 7] + std::to_string((randomState >> 40) % 100'000) + ".jpg";
    // About one name in three gets a small first letter, for instance "iMG_", so the sort also
    // meets names that differ only in case. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF.
    if ((randomState >> 20) % 3 == 0) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    auto object = New<testing::TFakeBareResultObject>(htFile, "/s/" + name, std::weak_ptr<IHierarchicalRoot>());
    object->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), name);
    objects.push_back(std::move(object));
  }
  list->AddRange(objects);
  testing::TFakeVirtualTree tree;
  // Kept in a variable because the same view model later judges the finished order.
  const auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(list, "Results");
  const auto presenter =
      New<TQelResultListPresenter<IHierarchicalObject>>(&tree, nullptr, viewModel, presenter_ids::Results);
  presenter->SetResultList(list);
  presenter->SetNoSortDelay(true);
  // The header starts without a sort column, so the timed call has to set up the sort by name
  // itself.
  tree.Header().SetSort(-1, TSortDirection::sdAscending);

  const auto started = std::chrono::steady_clock::now();
  presenter->SortBy(TViewTypeHelper::ToMetaData(TViewType::vt_Name));
  const auto took = std::chrono::steady_clock::now() - started;
  std::printf("  %d rows sorted by name in %.3f s\n", kRows, std::chrono::duration<double>(took).count());
  // This build carries the sanitizers and no optimisation: a generous bound.
  EXPECT_LT(took, 30s);

  // The order is the view model's, pair by pair along the list.
  ASSERT_EQ(tree.RootNodeCount(), static_cast<std::uint32_t>(kRows));
  // Stops at the last node, which has no successor. Equal names are allowed, so each pair needs a
  // result of at most zero, not below it.
  for (PVirtualNode node = tree.GetFirst(); tree.GetNext(node) != nullptr; node = tree.GetNext(node))
    ASSERT_LE(viewModel->CompareItems(node->Data, tree.GetNext(node)->Data, nullptr), 0) << node->Index;
  presenter->Dispose();
}

}  // namespace
}  // namespace qel
