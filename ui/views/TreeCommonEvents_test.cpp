#include "ui/views/TreeCommonEvents.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/EnumTexts.h"
#include "core/containers/ObserverInterfaces.h"
#include "core/logging/ErrorDialog.h"
#include "enumerators/RootOperations.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/EmptyAreaDoubleClickHandler.h"
#include "model/FolderContentPresenter.h"
#include "model/UserDialogs.h"
#include "options/locator/ServiceLocator.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

using enum TShiftStateFlag;
using enum THierarchicalObjectType;
using testing::TOperationsTestRoot;

// --- stand-ins ------------------------------------------------------------------

// The presenter side: records the commands it is asked to run (by action
// name), the empty-area double clicks and the change notices; offers itself
// as the view's drop target.
class TCommandsReceiver final : public TInterfacedObject,
                                public virtual IUICommandInvokable,
                                public virtual IEmptyAreaDoubleClickHandler,
                                public virtual IFolderContentPresenter,
                                public virtual IObserver<std::shared_ptr<IMetaDataFormatter>> {
 public:
  // Action names in the order they were run, such as "saCopy"; the rest of the command is not
  // kept.
  std::vector<std::string> Commands;
  int EmptyAreaClicks = 0;
  std::vector<std::shared_ptr<IMetaDataFormatter>> Changed;

  bool InvokeCommandOnSelected(const TShellCommand& pCommand) override {
    Commands.push_back(EnumToString(pCommand.Action()));
    return true;
  }
  // Stays zero even when rows are selected. The key tests still expect commands to run, so the
  // handlers have to judge the selection by the tree and not by this count.
  int GetSelCount() override { return 0; }
  std::string ShowContextMenu(TPoint) override { return {}; }
  void EmptyAreaDoubleClick() override { ++EmptyAreaClicks; }
  // The drag tests only check that the receiver itself is handed on as the provider, so no real
  // target is needed.
  std::shared_ptr<IDropTarget> GetDropTarget() override { return nullptr; }
  std::shared_ptr<IHierarchicalObject> GetCurrentFolder() override { return nullptr; }
  void Update(const std::shared_ptr<IMetaDataFormatter>& pValue, TElementOperation pOperation) override {
    // Other operations are dropped, so a wrong kind of notice after a rename shows up as a missing
    // entry.
    if (pOperation == TElementOperation::tvoChanged) Changed.push_back(pValue);
  }
};

// Only commands: no empty-area handler, no drop target.
class TPlainCommandsReceiver final : public TInterfacedObject, public virtual IUICommandInvokable {
 public:
  std::vector<std::string> Commands;
  bool InvokeCommandOnSelected(const TShellCommand& pCommand) override {
    Commands.push_back(EnumToString(pCommand.Action()));
    return true;
  }
  int GetSelCount() override { return 0; }
  std::string ShowContextMenu(TPoint) override { return {}; }
};

// Records what a view hands it: "dragged N", "over KEYS x,y target source", "drop ...", "leave".
class TRecordingDragManager final : public TInterfacedObject, public virtual IDragManager {
 public:
  std::vector<std::string> Calls;
  std::vector<std::shared_ptr<IInterface>> Dragged;
  // The target of the latest DragOver; null once the drag has left the list.
  std::shared_ptr<IInterface> LastTarget;
  // The tests leave this true, so a drag that ends up refused was refused by the handlers before
  // the manager was asked.
  bool Accept = true;

  bool DragOver(const std::shared_ptr<IDataObject>&, const std::shared_ptr<IDropTargetProvider>& pSource,
                const std::shared_ptr<IInterface>& pTargetItem, std::uint32_t pKeyState, TPoint& pPoint,
                std::uint32_t& pEffect) override {
    LastTarget = pTargetItem;
    Calls.push_back("over " + std::to_string(pKeyState) + " " + std::to_string(pPoint.X) + "," +
                    std::to_string(pPoint.Y) + (pSource ? " source" : " nosource"));
    // Differs from the kDropEffectAll the tests pass in, so they can tell that the manager's
    // effect was written back to the caller.
    pEffect = kDropEffectCopy;
    return Accept;
  }
  std::uint32_t PerformDragDrop(const std::shared_ptr<IDataObject>&, const std::shared_ptr<IDropTargetProvider>&,
                                TPoint& pPoint, std::uint32_t pKeyState) override {
    Calls.push_back("drop " + std::to_string(pKeyState) + " " + std::to_string(pPoint.X) + "," +
                    std::to_string(pPoint.Y));
    // Differs from the copy effect of DragOver, so a drop that merely kept the earlier effect
    // would fail the test.
    return kDropEffectMove;
  }
  void SetDraggedItems(std::vector<std::shared_ptr<IInterface>> pItems) override {
    Dragged = std::move(pItems);
    // Counts the member and not the parameter, which was moved from on the line before.
    Calls.push_back("dragged " + std::to_string(Dragged.size()));
  }
  void DragLeave() override { Calls.push_back("leave"); }
};

// Root operations registered for "viewsprobe:": rename is supported unless
// the test says otherwise, the question may take (fake) time, and every
// command run is recorded ("RENAME /r/a.txt -> b.txt").
class TViewsRootOperations final : public TBaseRootOperations {
 public:
  explicit TViewsRootOperations(std::shared_ptr<IHierarchicalRoot> pRoot) : TBaseRootOperations(std::move(pRoot)) {}

  static std::atomic<bool>& RenameSupported() {
    // A static because the container creates the operations objects and a test never holds one.
    // Atomic because the test writes it on the main thread while the pool reads it.
    static std::atomic<bool> supported = true;
    return supported;
  }
  // Runs on the worker pool while the rename question is answered.
  static std::function<void()>& WhileAsked() {
    // Has no lock: set it only while no question is running. A hook that captures a test's locals
    // by reference must have finished before they go out of scope.
    static std::function<void()> hook;
    return hook;
  }
  static std::vector<std::string>& Runs() {
    // Also without a lock. The rename test reads it directly after OnNewText returns, so the
    // command must have been run by then.
    static std::vector<std::string> runs;
    return runs;
  }
  // How often the rename question was asked.
  static std::atomic<int>& Asked() {
    static std::atomic<int> asked = 0;
    return asked;
  }
  static void Register() {
    // The static's initializer runs once per process, although each test's SetUp calls this; a
    // second registration under the same prefix never happens.
    static const bool registered = [] {
      TQelGlobalContainer::RegisterType<IRootOperations, TViewsRootOperations, std::shared_ptr<IHierarchicalRoot>>(
          "viewsprobe:");
      // Makes the registration above take effect, so it has to follow it. The prefix is the one
      // the fixture's root is created with.
      TQelGlobalContainer::Build();
      return true;
    }();
    (void)registered;
  }

  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override {
    // The destination is written as it was given: a rename passes the bare new name, not a full
    // path.
    Runs().push_back(pCommand.ToCommand() + " " + pItem->GetFullPath() + " -> " + pCommand.Destination);
  }
  std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects& pItems) override {
    TDragData data;
    // Keeps the order of the items, so a test can read the selection order back from the drag's
    // paths.
    for (const auto& item : pItems) data.Paths.push_back(item->GetFullPath());
    return New<TDragDataObject>(std::move(data));
  }

 protected:
  bool SupportsCommandCore(const TShellCommand& pCommand, const std::shared_ptr<IHierarchicalObject>&) override {
    // Counted before the hook, so a question that is still blocked is already included. The answer
    // is worked out after the hook, so it reflects the switch at the time the hook returns.
    ++Asked();
    // The first call fetches the hook, the second pair of parentheses runs it.
    if (WhileAsked()) WhileAsked()();
    // Only the rename is supported; a question about another command gets no.
    return pCommand == TShellAction::saRename && RenameSupported().load();
  }
};

// A row that is no result object.
class TPlainRow final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  // The same text for every column; the row offers neither a path nor a root, so nothing can be
  // run on it.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return "plain"; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
};

// A file collection row standing for its members.
class TGroupRow final : public testing::TFakeResultObjectBase, public virtual IFileCollectionItem {
 public:
  // Takes the root weakly, so the row does not keep it alive.
  TGroupRow(THierarchicalObjects pMembers, std::weak_ptr<IHierarchicalRoot> pRoot)
      : TFakeResultObjectBase(htFileCollection, "/r/group", std::move(pRoot)), fMembers(std::move(pMembers)) {}
  [[nodiscard]] THierarchicalObjects GetFileCollectionItems() const override { return fMembers; }

 private:
  const THierarchicalObjects fMembers;
};

// Keeps order and duplicates, so an object listed twice by the code under test is visible in the
// comparison.
std::vector<std::string> EventsTestPaths(const THierarchicalObjects& pObjects) {
  std::vector<std::string> paths;
  for (const auto& object : pObjects) paths.push_back(object->GetFullPath());
  return paths;
}

// Holds everything an attachment refers to: the handlers keep a reference to the tree and a bare
// pointer to the receiver. Each test keeps the events in a local, which is destroyed before these
// members.
class TreeCommonEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TViewsRootOperations::Register();
    // The statics outlive a test, so leftovers of the previous one would be counted here without
    // these resets.
    TViewsRootOperations::Runs().clear();
    TViewsRootOperations::RenameSupported() = true;
    TViewsRootOperations::WhileAsked() = nullptr;
    TViewsRootOperations::Asked() = 0;
    // Local and screen coordinates now differ, so a missed conversion is noticed: the point 1,2 in
    // the list is 101,202 on the screen.
    fTree.SetScreenOffset({100, 200});
    // The handler is global and captures this fixture; TearDown has to take it back before the
    // fixture is gone. The same goes for the bulk-rename handler below.
    SetErrorDialogHandler([this](const std::exception& pError, std::string_view, bool) {
      fErrors.emplace_back(pError.what());
    });
    SetBulkRenameHandler([this](const THierarchicalObjects& pObjects) {
      fBulkRenames.push_back(EventsTestPaths(pObjects));
    });
  }
  void TearDown() override {
    TViewsRootOperations::WhileAsked() = nullptr;
    TViewsRootOperations::Asked() = 0;
    fTree.SetScreenOffset({100, 200});
    // Both handlers point into this fixture, so leaving them set would let a later error or rename
    // call into a destroyed object.
    SetErrorDialogHandler(nullptr);
    SetBulkRenameHandler(nullptr);
  }

  // Creates the item under the root but no row; a test passes the result to AddRow when the list
  // should show it.
  std::shared_ptr<testing::TOperationsTestItem> AddFile(const std::string& pName) {
    auto item = fRoot->AddItem(htFile, "/r/" + pName);
    // The name is stored as a column text because the handlers and the test's OnGetText read it
    // from there, not from the path.
    item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), pName);
    return item;
  }
  PVirtualNode AddRow(std::shared_ptr<IMetaDataFormatter> pData, bool pSelected = false) {
    const PVirtualNode node = fTree.AddChild(std::move(pData));
    // Adds to the selection and leaves the rows selected before as they are, so several calls
    // build up a multiple selection.
    if (pSelected) fTree.SetSelected(node, true);
    return node;
  }
  // Events over fTree with fReceiver, the recording drag manager and fOptions.
  std::unique_ptr<TVTCommonEvents<IMetaDataFormatter>> Attach(bool pWithDragManager = true) {
    TVTCommonEventsSettings settings;
    // Reads the fixture's options at each call, so a test can switch a mode after attaching
    // without attaching again.
    settings.Options = [this] { return fOptions; };
    // Fake time moves only when a test moves it, so a slow machine cannot run into the rename
    // time-out by accident.
    settings.Clock = [this] { return fNow.load(); };
    settings.FormMouseDown = [this](TVTMouseButton, TShiftState, TPoint pPoint) {
      fFormMouseDowns.push_back(pPoint);
    };
    return std::make_unique<TVTCommonEvents<IMetaDataFormatter>>(
        fTree, fReceiver.get(), pWithDragManager ? fDragManager : nullptr, std::move(settings));
  }
  void PressKey(int pKey, TShiftState pShift = {}) {
    // The key is a local, so whether it was consumed is lost here. A test that checks this builds
    // its own TVTKey and looks for Key being 0.
    TVTKey key{pKey, pShift};
    fTree.Events().OnKeyDown(key);
  }

  testing::TFakeVirtualTree fTree;
  const std::shared_ptr<TCommandsReceiver> fReceiver = New<TCommandsReceiver>();
  const std::shared_ptr<TRecordingDragManager> fDragManager = New<TRecordingDragManager>();
  const std::shared_ptr<TOperationsTestRoot> fRoot = TOperationsTestRoot::Create("/r", "viewsprobe:");
  TCommonEventsOptions fOptions;
  // Atomic because a hook on the pool thread moves the time on while the main thread may be
  // reading it.
  std::atomic<std::chrono::steady_clock::time_point> fNow{std::chrono::steady_clock::time_point{}};
  std::vector<TPoint> fFormMouseDowns;
  std::vector<std::string> fErrors;
  // One inner list per opened dialog, holding the paths it was given.
  std::vector<std::vector<std::string>> fBulkRenames;
};

// --- attaching ------------------------------------------------------------------

TEST_F(TreeCommonEventsTest, TheListsOwnKeyHandlerRunsFirstAndComesBackOnDispose) {
  std::vector<int> ownKeys;
  // Installed before attaching, so this is the handler that gets saved, called first and restored.
  fTree.Events().OnKeyDown = [&ownKeys](TVTKey& pKey) {
    ownKeys.push_back(pKey.Key);
    if (pKey.Key == Qt::Key_F5) pKey.Key = 0;  // consumed here
  };
  // Ctrl+C needs a selection, so without this row the copy below would not run.
  AddRow(AddFile("a.txt"), true);
  auto events = Attach();
  EXPECT_TRUE(events->IsAttached());
  EXPECT_TRUE(fTree.Events().OnDragOver);

  PressKey(Qt::Key_F5);
  PressKey(Qt::Key_C, {ssCtrl});
  // The own handler sees both keys, but only the one it left alone becomes a command.
  EXPECT_EQ(ownKeys, (std::vector<int>{Qt::Key_F5, Qt::Key_C}));
  EXPECT_EQ(fReceiver->Commands, std::vector<std::string>{"saCopy"});

  events->Dispose();
  EXPECT_FALSE(fTree.Events().OnMouseDown);
  EXPECT_FALSE(fTree.Events().OnEditing);
  EXPECT_FALSE(fTree.Events().OnDragOver);
  PressKey(Qt::Key_C, {ssCtrl});
  // F5, C and C again: the third press reaches the own handler, while the receiver still has only
  // the first copy.
  EXPECT_EQ(ownKeys.size(), 3u);
  EXPECT_EQ(fReceiver->Commands.size(), 1u);
  events->Dispose();  // twice does nothing

  // Without a receiver nothing is attached; without a drag manager no drag.
  const TVTCommonEvents<IMetaDataFormatter> detached(fTree, nullptr, fDragManager);
  EXPECT_FALSE(detached.IsAttached());
  EXPECT_FALSE(fTree.Events().OnMouseDown);
  const auto noDrag = Attach(false);
  EXPECT_TRUE(fTree.Events().OnMouseDown);
  // The drag slots depend on the manager alone; the mouse handler is installed either way.
  EXPECT_FALSE(fTree.Events().OnCreateDataObject);
}

// --- keys -----------------------------------------------------------------------

TEST_F(TreeCommonEventsTest, KeysRunTheirCommandsAndTheModesTakeSomeAway) {
  struct Case {
    const char* Name;
    int Key;
    TShiftState Shift;
    bool Selection;
    bool ReadOnly;
    std::vector<std::string> Expected;
    bool Consumed;
  };
  // Consumed means the key was set to 0; a key that runs nothing must stay as it is so the tree
  // can still use it. Alt+Enter shows the properties only without Ctrl: with both held the default
  // command runs.
  const Case cases[] = {
      {"paste without selection", Qt::Key_V, {ssCtrl}, false, false, {"saPaste"}, true},
      {"no paste in read-only mode", Qt::Key_V, {ssCtrl}, true, true, {}, false},
      {"copy needs a selection", Qt::Key_C, {ssCtrl}, false, false, {}, false},
      {"copy", Qt::Key_C, {ssCtrl}, true, false, {"saCopy"}, true},
      {"copy in read-only mode", Qt::Key_C, {ssCtrl}, true, true, {"saCopy"}, true},
      {"plain C types", Qt::Key_C, {}, true, false, {}, false},
      {"cut", Qt::Key_X, {ssCtrl}, true, false, {"saCut"}, true},
      {"no cut in read-only mode", Qt::Key_X, {ssCtrl}, true, true, {}, false},
      {"delete", Qt::Key_Delete, {}, true, false, {"saDelete"}, true},
      {"delete for good", Qt::Key_Delete, {ssShift}, true, false, {"saDeleteNoUndo"}, true},
      {"no delete in read-only mode", Qt::Key_Delete, {ssShift}, true, true, {}, false},
      {"enter opens", Qt::Key_Return, {}, true, false, {"saDefault"}, true},
      {"keypad enter opens", Qt::Key_Enter, {}, true, false, {"saDefault"}, true},
      {"alt+enter shows properties", Qt::Key_Return, {ssAlt}, true, false, {"saProperties"}, true},
      {"ctrl+alt+enter opens", Qt::Key_Return, {ssCtrl, ssAlt}, true, false, {"saDefault"}, true},
      {"other keys pass", Qt::Key_A, {}, true, false, {}, false},
  };
  AddFile("a.txt");
  const PVirtualNode row = AddRow(AddFile("b.txt"));
  const auto events = Attach();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases share one attachment and one row, so the commands of the case before have to go
    // first.
    fReceiver->Commands.clear();
    fTree.SetSelected(row, c.Selection);
    // Changed while attached, which works only because the options are read for each event.
    fOptions.ReadOnlyMode = c.ReadOnly;
    TVTKey key{c.Key, c.Shift};
    fTree.Events().OnKeyDown(key);
    EXPECT_EQ(fReceiver->Commands, c.Expected);
    EXPECT_EQ(key.Key == 0, c.Consumed);
  }
}

TEST_F(TreeCommonEventsTest, F2EditsOneItemInPlaceAndOpensTheBulkRenameForSeveral) {
  const auto a = AddFile("a.txt");
  const auto b = AddFile("b.txt");
  const auto c = AddFile("c.txt");
  const PVirtualNode first = AddRow(a, true);
  const PVirtualNode second = AddRow(New<TGroupRow>(THierarchicalObjects{b, c}, fRoot));
  const auto events = Attach();

  // One item: its editor opens once its root allowed the rename.
  PressKey(Qt::Key_F2);
  // The answer is delivered through the event loop, so the editor cannot be open right after the
  // key press.
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([this] { return fTree.IsEditing(); }));
  EXPECT_EQ(fTree.EditedNode(), first);
  EXPECT_TRUE(fBulkRenames.empty());
  // Closed here so that the later check for no open editor says something about the second F2.
  fTree.CancelEdit();

  // A group row stands for its members; an item selected twice counts once.
  fTree.SetSelected(second, true);
  // Now b is selected twice, by its own row and through the group. The rows give a, b, c and b
  // again, and the dialog gets three paths.
  AddRow(b, true);
  PressKey(Qt::Key_F2);
  ASSERT_EQ(fBulkRenames.size(), 1u);
  EXPECT_EQ(fBulkRenames[0], (std::vector<std::string>{"/r/a.txt", "/r/b.txt", "/r/c.txt"}));
  EXPECT_FALSE(fTree.IsEditing());

  // Nothing is renamed in read-only mode.
  fOptions.ReadOnlyMode = true;
  // Both switches are set together, so the unchanged count of one dialog stands for the
  // combination.
  fOptions.AllowRenaming = false;
  PressKey(Qt::Key_F2);
  EXPECT_EQ(fBulkRenames.size(), 1u);
}

TEST_F(TreeCommonEventsTest, TheSelectionListsEachResultObjectOnceAndSkipsOtherRows) {
  const auto a = AddFile("a.txt");
  const auto b = AddFile("b.txt");
  AddRow(New<TGroupRow>(THierarchicalObjects{a, b}, fRoot), true);
  AddRow(New<TPlainRow>(), true);
  AddRow(b, true);
  AddRow(AddFile("unselected.txt"));
  // The group gives a and b, the plain row nothing, and the separate row for b is already listed,
  // so two paths remain.
  EXPECT_EQ(EventsTestPaths(TVTCommonEventsBase::GetSelection(fTree)),
            (std::vector<std::string>{"/r/a.txt", "/r/b.txt"}));
  // The first selected row is the group itself: this returns the row's own data and does not open
  // it up into members.
  EXPECT_TRUE(TVTCommonEventsBase::GetFirstSelectedNodeData(fTree));
  fTree.ClearSelection();
  EXPECT_TRUE(TVTCommonEventsBase::GetSelection(fTree).empty());
  EXPECT_FALSE(TVTCommonEventsBase::GetFirstSelectedNodeData(fTree));
}

// --- mouse ----------------------------------------------------------------------

TEST_F(TreeCommonEventsTest, DoubleClicksOpenTheItemOrReachTheEmptyAreaHandler) {
  const PVirtualNode row = AddRow(AddFile("a.txt"), true);
  const auto events = Attach();
  const auto click = [this](TShiftState pShift, THitPositions pHit, TVTMouseButton pButton = TVTMouseButton::mbLeft) {
    // The hit information is stored for the same point the event then carries. It names no node,
    // so a double click opens by the hit positions and the selection.
    fTree.SetHitTestInfo({7, 8}, THitInfo{nullptr, -1, pHit});
    fTree.Events().OnMouseDown(pButton, pShift, {7, 8});
  };
  using enum THitPosition;

  click({ssDouble, ssLeft}, {hiOnItem, hiOnItemLabel});
  EXPECT_EQ(fReceiver->Commands, std::vector<std::string>{"saDefault"});
  // The double click that opens the item is passed on to the window as well.
  EXPECT_EQ(fFormMouseDowns.size(), 1u);

  // The check box toggles; it does not open.
  click({ssDouble, ssLeft}, {hiOnItem, hiOnItemCheckbox});
  click({ssDouble, ssLeft}, THitPositions{hiNowhere});
  EXPECT_EQ(fReceiver->Commands.size(), 1u);
  EXPECT_EQ(fReceiver->EmptyAreaClicks, 1);
  // Neither the check box nor the empty area adds an entry: the first is left to the tree, the
  // second went to the receiver's own handler.
  EXPECT_EQ(fFormMouseDowns.size(), 1u);

  // Single clicks and other buttons go to the window.
  click({ssLeft}, {hiOnItem});
  click({ssDouble, ssRight}, {hiOnItem}, TVTMouseButton::mbRight);
  // One from the opening double click plus the two clicks just made.
  EXPECT_EQ(fFormMouseDowns.size(), 3u);
  EXPECT_EQ(fFormMouseDowns.back(), (TPoint{7, 8}));
  EXPECT_EQ(fReceiver->Commands.size(), 1u);

  // Nothing selected: nothing to open.
  fTree.SetSelected(row, false);
  click({ssDouble, ssLeft}, {hiOnItem});
  EXPECT_EQ(fReceiver->Commands.size(), 1u);

  // A receiver without the empty-area role ignores such clicks.
  events->Dispose();
  // The old events are disposed first, so the tree holds only the new handlers. The receiver is
  // declared before the events and so outlives them, as it is not owned.
  const auto plain = New<TPlainCommandsReceiver>();
  const TVTCommonEvents<IMetaDataFormatter> plainEvents(fTree, plain.get(), nullptr);
  click({ssDouble, ssLeft}, THitPositions{hiNowhere});
  EXPECT_TRUE(plain->Commands.empty());
}

// --- renaming -------------------------------------------------------------------

TEST_F(TreeCommonEventsTest, TheEditorOpensOnceTheRootAllowsTheRenameWithoutTheGuiWaiting) {
  const PVirtualNode row = AddRow(AddFile("a.txt"), true);
  // The list shows the names.
  fTree.Events().OnGetText = [](PVirtualNode pNode, int, TVTExportType, std::string& pText) {
    pText = pNode->Data->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name));
  };
  const auto events = Attach();
  // The root takes its time: the first edit is refused at once, the question
  // goes on in the background.
  std::atomic<bool> release = false;
  // Holds the pool thread until the test lets it go, which makes the waiting state certain instead
  // of a matter of timing.
  TViewsRootOperations::WhileAsked() = [&release] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  // False because the editing handler refuses while it has no answer; the editor is opened later
  // by the answer itself.
  EXPECT_FALSE(fTree.EditNode(row, 0));
  EXPECT_TRUE(events->IsRenameQuestionPending());
  // Asking again meanwhile does not ask the root twice.
  EXPECT_FALSE(fTree.EditNode(row, 0));
  release = true;
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([this] { return fTree.IsEditing(); }));
  EXPECT_EQ(fTree.EditedNode(), row);
  // Two edits were tried while the first question was pending, yet the root was asked once.
  EXPECT_EQ(TViewsRootOperations::Asked(), 1);
  EXPECT_FALSE(events->IsRenameQuestionPending());
  // The file's name without its extension is selected.
  EXPECT_EQ(fTree.EditorSelection(), std::make_pair(0, 1));

  // The grant was for one editor: the next edit asks again.
  fTree.CancelEdit();
  // Refused again although the root has just said yes, because the grant was used up when the
  // first editor opened.
  EXPECT_FALSE(fTree.EditNode(row, 0));
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([this] { return fTree.IsEditing(); }));
  EXPECT_EQ(TViewsRootOperations::Asked(), 2);
}

TEST_F(TreeCommonEventsTest, ARenameIsRefusedByOptionsRootsLateAnswersAndAChangedSelection) {
  const PVirtualNode row = AddRow(AddFile("a.txt"), true);
  const auto events = Attach();
  const auto settle = [&events] {
    // An ASSERT inside a lambda leaves only the lambda, so after a failure here the test still
    // goes on.
    ASSERT_TRUE(qel::testing::ProcessEventsUntil([&events] { return !events->IsRenameQuestionPending(); }));
    // Runs what is still queued, so an editor wrongly on its way would open before the checks that
    // follow.
    PumpMainThreadQueue();
  };

  fOptions.AllowRenaming = false;
  EXPECT_FALSE(fTree.EditNode(row, 0));
  // No question is pending: the option is checked before the root is asked.
  EXPECT_FALSE(events->IsRenameQuestionPending());
  fOptions.AllowRenaming = true;

  // A scan root itself keeps its name.
  const auto top = New<testing::TFakeResultObject>(htFolder, "/r", fRoot);
  top->FolderStates = TFolderStates{TFolderState::fsIsRoot};
  const PVirtualNode topRow = AddRow(top);
  EXPECT_FALSE(fTree.EditNode(topRow, 0));
  EXPECT_FALSE(events->IsRenameQuestionPending());

  // The root says no.
  TViewsRootOperations::RenameSupported() = false;
  EXPECT_FALSE(fTree.EditNode(row, 0));
  settle();
  EXPECT_FALSE(fTree.IsEditing());
  // The first question that reached the root; the two refusals above were decided without it.
  EXPECT_EQ(TViewsRootOperations::Asked(), 1);
  TViewsRootOperations::RenameSupported() = true;

  // The answer comes after the time-out.
  TViewsRootOperations::WhileAsked() = [this] { fNow = fNow.load() + std::chrono::milliseconds(3500); };
  EXPECT_FALSE(fTree.EditNode(row, 0));
  settle();
  EXPECT_FALSE(fTree.IsEditing());
  EXPECT_EQ(TViewsRootOperations::Asked(), 2);
  TViewsRootOperations::WhileAsked() = nullptr;

  // The user selected something else before the answer came.
  std::atomic<bool> release = false;
  TViewsRootOperations::WhileAsked() = [&release] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  EXPECT_FALSE(fTree.EditNode(row, 0));
  // Must happen while the hook holds the answer back; after the release the editor might already
  // be open.
  fTree.SetSelected(row, false);
  release = true;
  settle();
  EXPECT_EQ(TViewsRootOperations::Asked(), 3);
  EXPECT_FALSE(fTree.IsEditing());
}

TEST_F(TreeCommonEventsTest, AClickWhileTheRootIsAskedDropsTheRename) {
  const PVirtualNode row = AddRow(AddFile("a.txt"), true);
  const auto events = Attach();
  std::atomic<bool> release = false;
  std::atomic<bool> answered = false;
  TViewsRootOperations::WhileAsked() = [&release, &answered] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    answered = true;
  };
  EXPECT_FALSE(fTree.EditNode(row, 0));
  // The rest of the test means nothing unless the question is still waiting when the click comes.
  ASSERT_TRUE(events->IsRenameQuestionPending());
  // The second click of a double click, which opens the item.
  fTree.SetHitTestInfo({7, 8}, THitInfo{row, 0, {THitPosition::hiOnItem}});
  fTree.Events().OnMouseDown(TVTMouseButton::mbLeft, {ssDouble, ssLeft}, {7, 8});
  // Dropped at once by the click, while the pool thread is still held in the hook.
  EXPECT_FALSE(events->IsRenameQuestionPending());
  EXPECT_EQ(fReceiver->Commands, std::vector<std::string>{"saDefault"});
  release = true;
  // The hook uses two locals of this test, so it has to be through with them before the test ends.
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&answered] { return answered.load(); }));
  // The answer, when it comes, finds nobody waiting for it.
  EXPECT_FALSE(qel::testing::ProcessEventsUntil([this] { return fTree.IsEditing(); }, std::chrono::milliseconds(300)));
}

TEST_F(TreeCommonEventsTest, TheEditorSelectsAFilesNameWithoutItsExtension) {
  const auto file = AddFile("report.final.txt");
  const auto folder = fRoot->AddItem(htFolder, "/r/photos.2024");
  folder->SetPlain(TViewType::vt_Attributes, 0x10);
  const auto unknown = AddFile("notes.md");
  // An attribute value of -1 does not stop the row from counting as a file: the name part is
  // selected all the same.
  unknown->SetPlain(TViewType::vt_Attributes, -1);
  const auto events = Attach();
  struct Case {
    std::shared_ptr<IMetaDataFormatter> Row;
    std::string Text;
    int Start, Length;
  };
  // The selection starts at 0 and ends before the first dot, not the last: "report.final.txt"
  // gives 6 for "report", "notes.md" gives 5. A folder or a row that is no result object leaves
  // both values untouched.
  const Case cases[] = {
      {file, "report.final.txt", 0, 6},
      {folder, "photos.2024", -1, -1},  // the editor's own choice: all
      {unknown, "notes.md", 0, 5},
      {New<TPlainRow>(), "plain.txt", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const PVirtualNode node = AddRow(c.Row);
    // Both start at -1, the values expected back where the handler makes no choice.
    int start = -1;
    int length = -1;
    fTree.Events().OnCreateEditor(node, 0, c.Text, start, length);
    EXPECT_EQ(start, c.Start);
    EXPECT_EQ(length, c.Length);
  }
}

TEST_F(TreeCommonEventsTest, ANewNameIsOnePathElementOrNothingMoves) {
  const auto file = AddFile("a.txt");
  const PVirtualNode row = AddRow(file, true);
  const auto events = Attach();

  // Called without an open editor: the handler works from the node and the text alone.
  fTree.Events().OnNewText(row, 0, "b.txt");
  EXPECT_EQ(TViewsRootOperations::Runs(), std::vector<std::string>{"RENAME /r/a.txt -> b.txt"});
  // After the rename the receiver gets one change notice, carrying the row's own object.
  ASSERT_EQ(fReceiver->Changed.size(), 1u);
  EXPECT_EQ(fReceiver->Changed[0], file);
  EXPECT_TRUE(fErrors.empty());

  // Names that lead up, down or to an absolute place, the two dot names and the empty name. Each
  // must report exactly one error and run nothing.
  for (const std::string refused : {"../b.txt", "sub/b.txt", "/tmp/b.txt", "..", ".", ""}) {
    SCOPED_TRACE(refused);
    fErrors.clear();
    fTree.Events().OnNewText(row, 0, refused);
    EXPECT_EQ(fErrors.size(), 1u);
  }
  // Still the one rename from the start, and no further change notice.
  EXPECT_EQ(TViewsRootOperations::Runs().size(), 1u);
  EXPECT_EQ(fReceiver->Changed.size(), 1u);
}

// --- type-ahead and header ------------------------------------------------------

TEST_F(TreeCommonEventsTest, TypeAheadComparesTheNamesPrefixLogically) {
  const auto events = Attach();
  fTree.Events().OnGetText = [](PVirtualNode, int pColumn, TVTExportType, std::string& pText) {
    // Each row shows "Plain row" in the first column, so a file matched by "rep" was compared by
    // its own name and not by the tree's text.
    pText = pColumn == 0 ? "Plain row" : "";
  };
  struct Case {
    std::shared_ptr<IMetaDataFormatter> Row;
    std::string Typed;
    int Sign;
  };
  // The sign is that of the typed text against the name cut to the same length. Typing "file2" at
  // "file10" compares with "file1" and gives 1; typing "file10" at "file2" compares the numbers 10
  // and 2 and gives 1 too. Upper and lower case count as equal, also beyond ASCII.
  const Case cases[] = {
      {AddFile("Report 2.txt"), "rep", 0},
      {AddFile("report10"), "REP", 0},
      {AddFile("report10"), "report1", 0},
      {AddFile("file10"), "file2", 1},
      {AddFile("file2"), "file10", 1},  // the prefix "file2" against "file10"
      {AddFile("bcd"), "a", -1},
      {AddFile("ä.txt"), "Ä", 0},
      {New<TPlainRow>(), "plain", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    const PVirtualNode node = AddRow(c.Row);
    // A value no handler is expected to give, so a result left unwritten fails where 0 or a
    // negative sign is due.
    int result = 99;
    fTree.Events().OnIncrementalSearch(node, c.Typed, result);
    // Reduces the result to -1, 0 or 1, since only its sign matters to the search.
    EXPECT_EQ((result > 0) - (result < 0), c.Sign);
  }
}

TEST_F(TreeCommonEventsTest, ColumnFittingIncludesCaptionsForAnEmptyListOrWhenAsked) {
  const auto events = Attach();
  // The list has no rows yet, so only the captions are there to fit to.
  EXPECT_TRUE(events->HeaderAutoResizeIncludesCaption());
  AddRow(AddFile("a.txt"));
  EXPECT_FALSE(events->HeaderAutoResizeIncludesCaption());
  fOptions.IncludeColumnHeaderWhenResizing = true;
  EXPECT_TRUE(events->HeaderAutoResizeIncludesCaption());
}

// --- drag and drop --------------------------------------------------------------

TEST_F(TreeCommonEventsTest, ADragCarriesTheSelectionOnlyWhereTheOptionsAllowIt) {
  AddRow(AddFile("a.txt"), true);
  AddRow(AddFile("b.txt"), true);
  const auto events = Attach();
  struct Case {
    const char* Name;
    bool Allow, ReadOnly, Restricted;
    bool Expected;
  };
  // Each refusing case changes one switch against the first, so each switch is shown to be enough
  // by itself.
  const Case cases[] = {
      {"allowed", true, false, false, true},
      {"drag and drop off", false, false, false, false},
      {"read-only", true, true, false, false},
      {"restricted", true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fDragManager->Calls.clear();
    fOptions.AllowDragDrop = c.Allow;
    fOptions.ReadOnlyMode = c.ReadOnly;
    fOptions.RestrictedMode = c.Restricted;
    // Starts with an object already in place: a refused drag has to clear it, or the old path
    // would be dragged.
    std::shared_ptr<IDataObject> data = New<TDragDataObject>(TDragData{{"/stale"}});
    fTree.Events().OnCreateDataObject(data);
    EXPECT_EQ(data != nullptr, c.Expected);
    // The manager learns of the two dragged items only when the drag may start; a refused one
    // leaves it untouched.
    EXPECT_EQ(fDragManager->Calls, c.Expected ? std::vector<std::string>{"dragged 2"} : std::vector<std::string>{});
    if (data) {
      // Built by the root operations from the selection, in selection order.
      EXPECT_EQ(data->GetDragData().Paths, (std::vector<std::string>{"/r/a.txt", "/r/b.txt"}));
    }
  }
}

TEST_F(TreeCommonEventsTest, DropsReachTheDragManagerOnlyOutsideReadOnlyAndRestrictedMode) {
  const auto target = AddFile("folder");
  const PVirtualNode row = AddRow(target);
  const auto events = Attach();
  const auto data = New<TDragDataObject>(TDragData{{"/elsewhere/x"}});

  std::uint32_t effect = kDropEffectAll;
  bool accept = false;
  fTree.Events().OnDragOver(data, {ssCtrl, ssLeft}, false, {1, 2}, row, effect, accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(effect, kDropEffectCopy);
  EXPECT_EQ(fDragManager->LastTarget, target);
  // Key state of Ctrl and the left button, the point on the screen, the
  // receiver as the view's drop target.
  EXPECT_EQ(fDragManager->Calls.back(), "over 9 101,202 source");
  // Leaving: no target item.
  fTree.Events().OnDragOver(data, {}, true, {1, 2}, row, effect, accept);
  // The row is still passed when leaving, so it is the handler that withholds the target.
  EXPECT_EQ(fDragManager->LastTarget, nullptr);

  fTree.Events().OnDragDrop(data, {ssShift}, {3, 4}, effect);
  EXPECT_EQ(effect, kDropEffectMove);
  // The drop point is converted like the drag point, from 3,4 to 103,204, and Shift alone gives
  // the key state 4.
  EXPECT_EQ(fDragManager->Calls.back(), "drop 4 103,204");

  // One mode at a time: false turns the restricted mode on and the read-only mode off.
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "restricted");
    fOptions.ReadOnlyMode = readOnly;
    fOptions.RestrictedMode = !readOnly;
    fDragManager->Calls.clear();
    // Both start with the opposite of what is expected, so the handler has to write them and not
    // just return.
    effect = kDropEffectAll;
    accept = true;
    fTree.Events().OnDragOver(data, {}, false, {1, 2}, row, effect, accept);
    EXPECT_FALSE(accept);
    EXPECT_EQ(effect, kDropEffectNone);
    // Set back because the refused DragOver has already cleared it; otherwise the drop's own
    // refusal would not be tested.
    effect = kDropEffectAll;
    fTree.Events().OnDragDrop(data, {}, {1, 2}, effect);
    EXPECT_EQ(effect, kDropEffectNone);
    // Two refused events lead to a single leave, and neither an over nor a drop gets through to
    // the manager.
    EXPECT_EQ(fDragManager->Calls, std::vector<std::string>{"leave"});
  }
}

TEST(TreeCommonEventsKeyStateTest, ModifiersAndButtonsBecomeKeyStateBits) {
  EXPECT_EQ(ShiftStateToKeyState({}), 0u);
  EXPECT_EQ(ShiftStateToKeyState({ssShift, ssCtrl, ssAlt}), kDragKeyShift | kDragKeyControl | kDragKeyAlt);
  // The double-click flag has no bit of its own and is left out of the key state.
  EXPECT_EQ(ShiftStateToKeyState({ssLeft, ssRight, ssMiddle, ssDouble}),
            kDragKeyLeftButton | kDragKeyRightButton | kDragKeyMiddleButton);
}

}  // namespace
}  // namespace qel
