/*
 * Drives the drag manager with fake roots, folders and targets and compares the exact sequence of
 * calls the targets receive. The targets write to one shared log, so the order between an item's
 * target and the view's target shows as well. Refreshes are recorded apart from it, on each folder
 * or target, as the flag they were called with. Permissions, the dialog's answer and the default
 * refreshable live in the fixture, where a test can change them between two calls to the same
 * manager.
 */
#include "model/DragManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/logging/TaskDialog.h"
#include "model/ResultObjectsTesting.h"
#include "model/RootOperations.h"

namespace qel {
namespace {

using testing::TFakeResultObjectBase;
using testing::TStubResultRoot;
using enum THierarchicalObjectType;

// A drop target that logs what it is asked ("enter", "over", "leave",
// "drop 7") into a log shared by all targets of a test, prefixed by its name.
class TDragTestTarget final : public TInterfacedObject, public virtual IDropTarget, public virtual IRefreshable {
 public:
  TDragTestTarget(std::string pName, std::vector<std::string>& pLog) : fName(std::move(pName)), fLog(pLog) {}

  // With the default, a drag that allows all effects is cut down to a copy: 7 & 1 = 1.
  std::uint32_t Accepts = kDropEffectCopy;
  bool EnterSucceeds = true;
  bool DropSucceeds = true;
  std::vector<bool> Refreshes;

  bool DragEnter(const std::shared_ptr<IDataObject>&, std::uint32_t, TPoint, std::uint32_t& pEffect) override {
    fLog.push_back(fName + " enter");
    pEffect &= Accepts;
    return EnterSucceeds;
  }
  bool DragOver(std::uint32_t, TPoint, std::uint32_t& pEffect) override {
    fLog.push_back(fName + " over");
    pEffect &= Accepts;
    // True even when no effect is left, so it is the manager's own check for an empty effect that
    // must refuse the drag.
    return true;
  }
  void DragLeave() override { fLog.push_back(fName + " leave"); }
  bool Drop(const std::shared_ptr<IDataObject>&, std::uint32_t, TPoint, std::uint32_t& pEffect) override {
    // The effect is logged as it comes in and left unchanged, so the manager answers exactly what
    // it handed to the target.
    fLog.push_back(fName + " drop " + std::to_string(pEffect));
    return DropSucceeds;
  }
  void Refresh(bool pForce) override { Refreshes.push_back(pForce); }

 private:
  const std::string fName;
  std::vector<std::string>& fLog;
};

// The view: it hands out its own target.
class TDragTestView final : public TInterfacedObject, public virtual IDropTargetProvider {
 public:
  explicit TDragTestView(std::shared_ptr<IDropTarget> pTarget) : fTarget(std::move(pTarget)) {}
  std::shared_ptr<IDropTarget> GetDropTarget() override { return fTarget; }

 private:
  const std::shared_ptr<IDropTarget> fTarget;
};

// A file root whose operations give every item a drop target named after
// its path.
class TDragTestRoot final : public TInterfacedObject, public TStubResultRoot, public virtual IRootOperations {
 public:
  explicit TDragTestRoot(std::vector<std::string>& pLog) : fLog(pLog) {}

  // Keyed by path, so two folder objects with the same path share a target, and a test can place
  // or change one before the manager asks for it.
  std::map<std::string, std::shared_ptr<TDragTestTarget>> Targets;

  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return nullptr; }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    return column == TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix) ? "file:" : "/";
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

  std::shared_ptr<IDropTarget> GetDropTarget(const std::shared_ptr<IHierarchicalObject>& pFolder) override {
    // The reference is to the map's own entry, so a target made on first use is stored and found
    // again on the next call.
    auto& target = Targets[pFolder->GetFullPath()];
    if (!target) target = New<TDragTestTarget>(pFolder->GetFullPath(), fLog);
    return target;
  }
  TShellCommand ShowContextMenu(const THierarchicalObjects&, TPoint, const TCommandMenu&, const TCommandMenuAnchor&,
                                TBeforeCommandEvent) override {
    return {};
  }
  void ExecuteCommandOnItems(const THierarchicalObjects&, const TShellCommand&) override {}
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>&, const TShellCommand&) override {}
  bool SupportsCommand(const TShellCommand&, const std::shared_ptr<IHierarchicalObject>&) override { return false; }
  std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects&) override { return nullptr; }
  bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>&) override { return true; }
  std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>&, bool) override { return nullptr; }

 private:
  std::vector<std::string>& fLog;
};

// A folder of the tree that records its refreshes.
class TDragTestFolder final : public TFakeResultObjectBase,
                              public virtual IHierarchicalElement,
                              public virtual IRefreshable {
 public:
  using TFakeResultObjectBase::TFakeResultObjectBase;

  // Public so that a test can mark the folder as being removed.
  TFolderStates FolderStates;
  std::vector<bool> Refreshes;

  [[nodiscard]] TFolderStates GetFolderState() const override { return FolderStates; }
  std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(const TRecursionLevel&) override {
    return nullptr;
  }
  std::shared_ptr<IHierarchicalElement> GetSubFolder(const std::string&, bool, THierarchicalObjectTypes) override {
    return nullptr;
  }
  void Refresh(bool pForce) override { Refreshes.push_back(pForce); }
};

class DragManagerTest : public ::testing::Test {
 protected:
  DragManagerTest() {
    // The handler captures the fixture, so the destructor has to uninstall it; otherwise a later
    // dialog would call into a destroyed object.
    SetTaskDialogHandler([this](const TTaskDialogProperties& pDialog) {
      Dialogs.push_back(pDialog.MessageTitle);
      return DialogAnswer;
    });
  }
  ~DragManagerTest() override { SetTaskDialogHandler(nullptr); }

  // Every call makes a new object. Whether an item belongs to the drag is decided by object
  // identity, so tests that need the same item twice keep the pointer.
  std::shared_ptr<TDragTestFolder> Folder(const std::string& pPath) {
    return New<TDragTestFolder>(htFolder, pPath, std::weak_ptr<IHierarchicalRoot>(fRoot));
  }
  std::shared_ptr<TDragManager> Manager() {
    // Both lambdas read the fixture's members when called, so a change to Permissions takes effect
    // on the manager's next call.
    return New<TDragManager>([this] { return DefaultRefreshable; },
                             [this] { return Permissions; });
  }
  // One drag-over at the item (or empty space); answers whether it was accepted.
  bool Over(TDragManager& pManager, const std::shared_ptr<IInterface>& pItem,
            std::uint32_t pKeyState = kDragKeyLeftButton, std::uint32_t pEffect = kDropEffectAll) {
    // The effect is a local copy, so a test that wants to see the target's answer has to call
    // DragOver itself.
    TPoint point{5, 5};
    return pManager.DragOver(fData, fView, pItem, pKeyState, point, pEffect);
  }
  // The default key state is 0, as when the buttons are already released at the drop.
  std::uint32_t Drop(TDragManager& pManager, std::uint32_t pKeyState = 0) {
    TPoint point{5, 5};
    return pManager.PerformDragDrop(fData, fView, point, pKeyState);
  }

  // Declared ahead of the root and the view's target, which hold references to it: members are
  // built in this order and destroyed in reverse, so the log outlives the fixture's own hold on
  // them.
  std::vector<std::string> Log;
  std::vector<std::string> Dialogs;
  int DialogAnswer = kTaskDialogClosed;
  TDragDropPermissions Permissions;
  std::shared_ptr<IRefreshable> DefaultRefreshable;
  const std::shared_ptr<TDragTestRoot> fRoot = New<TDragTestRoot>(Log);
  const std::shared_ptr<TDragTestTarget> fViewTarget = New<TDragTestTarget>("view", Log);
  const std::shared_ptr<IDropTargetProvider> fView = New<TDragTestView>(fViewTarget);
  const std::shared_ptr<IDataObject> fData = New<TDragDataObject>(TDragData{{"/home/a.txt"}});
};

// The first drag-over enters another folder, so the refusal that follows has a target to leave.
TEST_F(DragManagerTest, AnItemOfTheOwnDragTakesNoDropAndLeavesNoTargetEntered) {
  const auto manager = Manager();
  const auto docs = Folder("/data/docs");
  const auto other = Folder("/data/other");
  manager->SetDraggedItems({docs, Folder("/data/more")});
  EXPECT_TRUE(Over(*manager, other));
  // The same object, asked through another of its interfaces.
  EXPECT_FALSE(Over(*manager, std::static_pointer_cast<IRefreshable>(docs)));
  EXPECT_EQ(Log, (std::vector<std::string>{"/data/other enter", "/data/other over", "/data/other leave"}));
  // The refusal has already left the target, so the drop finds none entered and adds nothing to
  // the three log entries.
  EXPECT_EQ(Drop(*manager), kDropEffectNone);
  EXPECT_EQ(Log.size(), 3u);
}

// Being blocked does not refuse the drag by itself: the item's target is passed over and the
// view's is used, and only without a view is the answer false.
TEST_F(DragManagerTest, ABlockedItemHandsTheDragToTheView) {
  struct Case {
    const char* Name;
    bool Removing;
    bool Disposed;
    bool WithView;
    std::vector<std::string> Expected;
    bool Accepted;
  };
  const Case cases[] = {
      {"open folder", false, false, true, {"/data/docs enter", "/data/docs over"}, true},
      {"folder being removed", true, false, true, {"view enter", "view over"}, true},
      {"disposed root", false, true, true, {"view enter", "view over"}, true},
      {"disposed root, no view", false, true, false, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    // The state is set afresh for each case, so a disposed root does not carry over into the next
    // one.
    fRoot->SetState(RootStateBit(rsAccessible) | (c.Disposed ? RootStateBit(rsDisposed) : 0));
    const auto docs = Folder("/data/docs");
    if (c.Removing) docs->FolderStates.Include(TFolderState::fsRemoving);
    const auto manager = Manager();
    std::uint32_t effect = kDropEffectAll;
    TPoint point;
    EXPECT_EQ(manager->DragOver(fData, c.WithView ? fView : nullptr, docs, kDragKeyLeftButton, point, effect),
              c.Accepted);
    EXPECT_EQ(Log, c.Expected);
    // An accepting target narrows the effect to a copy; where no target was asked, the effect
    // stays as the caller passed it.
    EXPECT_EQ(effect, c.Accepted ? kDropEffectCopy : kDropEffectAll);
  }
}

// Two calls over the same folder give one enter and two overs, while two over empty space give two
// full rounds of enter and over with a leave between them.
TEST_F(DragManagerTest, TheTargetIsEnteredOncePerItemAndEmptySpaceEntersTheViewEveryTime) {
  const auto manager = Manager();
  const auto docs = Folder("/data/docs");
  EXPECT_TRUE(Over(*manager, docs));
  EXPECT_TRUE(Over(*manager, docs));
  EXPECT_TRUE(Over(*manager, nullptr));
  EXPECT_TRUE(Over(*manager, nullptr));
  manager->DragLeave();
  // The second leave must add nothing to the log, as the target was already released.
  manager->DragLeave();
  EXPECT_EQ(Log, (std::vector<std::string>{"/data/docs enter", "/data/docs over", "/data/docs over",
                                           "/data/docs leave", "view enter", "view over", "view leave", "view enter",
                                           "view over", "view leave"}));
}

TEST_F(DragManagerTest, ARefusingTargetIsNeitherEnteredNorLeft) {
  const auto manager = Manager();
  const auto docs = Folder("/data/docs");
  (void)fRoot->GetDropTarget(docs);
  // The call above has put the target into the map; without it, this lookup would create an empty
  // pointer and then write through it.
  fRoot->Targets["/data/docs"]->EnterSucceeds = false;
  EXPECT_FALSE(Over(*manager, docs));
  // A target that accepts no effect of the drag refuses it too.
  fRoot->Targets["/data/docs"]->EnterSucceeds = true;
  // The drag allows only a link and the target only a copy: 4 & 1 = 0. The target was entered all
  // the same, which is why the log ends with a leave for this second attempt and has none for the
  // first.
  EXPECT_FALSE(Over(*manager, docs, kDragKeyLeftButton, kDropEffectLink));
  manager->DragLeave();
  EXPECT_EQ(Drop(*manager), kDropEffectNone);
  EXPECT_EQ(Log, (std::vector<std::string>{"/data/docs enter", "/data/docs enter", "/data/docs over",
                                           "/data/docs leave"}));
}

TEST_F(DragManagerTest, TheDropCarriesTheAcceptedEffectAndTheRightButtonOffersAllThree) {
  struct Case {
    const char* Name;
    std::uint32_t KeyState;
    std::uint32_t Expected;
  };
  // The target accepts a copy in both cases. The left button drops with that 1; the right button
  // adds all three, 1 | 7 = 7, and the target hands the 7 back.
  const Case cases[] = {
      {"left button", kDragKeyLeftButton, kDropEffectCopy},
      {"right button", kDragKeyRightButton, kDropEffectAll},
  };
  DialogAnswer = 6;  // the move is confirmed, were it asked
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    const auto manager = Manager();
    const auto docs = Folder("/data/docs");
    ASSERT_TRUE(Over(*manager, docs, c.KeyState));
    // With the right button the effect includes a move, so the system folder check does run here,
    // but over an empty list of dragged items.
    EXPECT_EQ(Drop(*manager, c.KeyState), c.Expected);
    EXPECT_EQ(Log, (std::vector<std::string>{"/data/docs enter", "/data/docs over",
                                             "/data/docs drop " + std::to_string(c.Expected), "/data/docs leave"}));
  }
  EXPECT_TRUE(Dialogs.empty());  // no system folder was dragged
}

TEST_F(DragManagerTest, MovingASystemFolderIsConfirmedFirst) {
  // The target is placed before the first drag-over, because one made on demand would accept only
  // a copy and the left button would then never lead to the question.
  fRoot->Targets["/data/docs"] = New<TDragTestTarget>("/data/docs", Log);
  fRoot->Targets["/data/docs"]->Accepts = kDropEffectMove;
  struct Case {
    const char* Name;
    int Answer;
    std::uint32_t Expected;
    std::vector<std::string> Log;
  };
  // A declined move still leaves the target but never reaches its Drop; a confirmed one drops with
  // effect 2, the move.
  const Case cases[] = {
      {"declined", 7, kDropEffectNone, {"/data/docs enter", "/data/docs over", "/data/docs leave"}},
      {"confirmed",
       6,
       kDropEffectMove,
       {"/data/docs enter", "/data/docs over", "/data/docs drop 2", "/data/docs leave"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    Dialogs.clear();
    DialogAnswer = c.Answer;
    const auto manager = Manager();
    // One system folder among the dragged items is enough to ask, and the question comes once for
    // the whole drag.
    manager->SetDraggedItems({Folder("/usr/lib"), Folder("/data/mine")});
    ASSERT_TRUE(Over(*manager, Folder("/data/docs")));
    EXPECT_EQ(Drop(*manager), c.Expected);
    EXPECT_EQ(Log, c.Log);
    // Has to stop the test on failure, since the next line reads the first entry.
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_NE(Dialogs[0].find("attempting to delete files from a system folder"), std::string::npos) << Dialogs[0];
  }
}

TEST_F(DragManagerTest, ADropRefreshesItsTargetAndTheDraggedFoldersOfRootsWithoutOwnUpdates) {
  const auto docs = Folder("/data/docs");
  const auto dragged = Folder("/data/dragged");
  // The folder below is given only a weak pointer to this root, so the local variable keeps it
  // alive; without a root the folder would be skipped for the wrong reason.
  auto followingRoot = New<TDragTestRoot>(Log);
  followingRoot->SetState(RootStateBit(rsAccessible) | RootStateBit(rsAutomaticUpdates));
  const auto followed = New<TDragTestFolder>(htFolder, "/other/followed", std::weak_ptr<IHierarchicalRoot>(followingRoot));
  auto manager = Manager();
  manager->SetDraggedItems({dragged, followed});
  ASSERT_TRUE(Over(*manager, docs));
  EXPECT_EQ(Drop(*manager), kDropEffectCopy);
  // The flag tells the two refreshes apart: false for the folder dropped on, true for the folder
  // that was dragged.
  EXPECT_EQ(docs->Refreshes, std::vector<bool>{false});
  EXPECT_EQ(dragged->Refreshes, std::vector<bool>{true});
  EXPECT_TRUE(followed->Refreshes.empty());

  // Over empty space the view's target is refreshed; the dragged items were
  // forgotten with the last drop.
  ASSERT_TRUE(Over(*manager, nullptr));
  EXPECT_EQ(Drop(*manager), kDropEffectCopy);
  // The view's own target is the refreshable here, so the default refreshable is not needed.
  EXPECT_EQ(fViewTarget->Refreshes, std::vector<bool>{false});
  EXPECT_EQ(dragged->Refreshes, std::vector<bool>{true});

  // A failed drop refreshes nothing and forgets the drag.
  manager->SetDraggedItems({dragged});
  ASSERT_TRUE(Over(*manager, docs));
  fRoot->Targets["/data/docs"]->DropSucceeds = false;
  // The lists below keep their single entry from the first drop, which shows that the failed one
  // added no refresh.
  EXPECT_EQ(Drop(*manager), kDropEffectNone);
  EXPECT_EQ(docs->Refreshes, std::vector<bool>{false});
  EXPECT_EQ(dragged->Refreshes, std::vector<bool>{true});
}

TEST_F(DragManagerTest, TheOptionsStopDragsAndRestrictedModeStopsTheDrop) {
  const auto manager = Manager();
  const auto docs = Folder("/data/docs");
  Permissions.AllowDragDrop = false;
  EXPECT_FALSE(Over(*manager, docs));
  // The permission is checked before any target is looked up, so not even an enter is logged.
  EXPECT_TRUE(Log.empty());

  Permissions.AllowDragDrop = true;
  ASSERT_TRUE(Over(*manager, docs));
  // Set only after the drag-over was accepted: restricted mode does not stop the dragging, only
  // the drop.
  Permissions.RestrictedMode = true;
  EXPECT_EQ(Drop(*manager), kDropEffectNone);
  // The entered target stays entered until the drag leaves.
  EXPECT_EQ(Log, (std::vector<std::string>{"/data/docs enter", "/data/docs over"}));
  // The refused drop forgot the item and the dragged items but kept the target, so this call still
  // has one to leave.
  manager->DragLeave();
  EXPECT_EQ(Log.back(), "/data/docs leave");
}

}  // namespace
}  // namespace qel
