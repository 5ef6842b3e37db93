/*
 * Runs commands on selections that mix roots and checks which root's operations received which
 * objects. Two test roots, "/a" and "/b", share probe operations that write what they run to a
 * log; a third root has a kind for which nothing is registered. A test sets a root's entry in the
 * behaviour map, sends a command through TMetaRootOperations, then compares the log, the
 * completion handler's reports and the error dialog texts. The map and the log are static and
 * outlive a test, so SetUp has to empty them before each one.
 */
#include "fileops/MetaRootOperations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/logging/ErrorDialog.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/DragData.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace platform::winerror;
using testing::TOperationsTestRoot;
using testing::TScopedUserStandIn;
using enum THierarchicalObjectType;
using enum TShellAction;

// How the operations of one root (by its path) behave.
struct TMetaProbeBehaviour {
  // Read only when a root is asked whether it supports a command. ExecuteCommandOnItems does not
  // look at it, so "/a" still runs a paste it does not list.
  TShellActions Supported;
  // Raised by ExecuteCommandOnItems: 0 none, ERROR_CANCELLED a cancellation,
  // anything else a failure.
  std::uint32_t Failure = 0;
  // When false, GetDataObject returns nothing for the root's whole share, however many items it
  // has.
  bool OffersDragData = true;
};

// Root operations registered for "metaprobe:" that record what they run
// ("COPY /a/1 /a/2 -> /dest") and behave as the test set up their root.
class TMetaOpsProbe final : public TBaseRootOperations {
 public:
  explicit TMetaOpsProbe(std::shared_ptr<IHierarchicalRoot> pRoot) : TBaseRootOperations(std::move(pRoot)) {}

  // Static because the tests never hold the probe objects themselves: the root's path is the one
  // key that both a test and a probe know.
  static std::map<std::string, TMetaProbeBehaviour>& Behaviours() {
    static std::map<std::string, TMetaProbeBehaviour> behaviours;
    return behaviours;
  }
  // One log for both roots, in the order of execution, so that a comparison also proves which
  // share ran first.
  static std::vector<std::string>& Runs() {
    static std::vector<std::string> runs;
    return runs;
  }
  // SetUp calls this before each test, so it has to bear being repeated within one process.
  static void Register() { testing::RegisterProbeOperationsOnce<TMetaOpsProbe>("metaprobe:"); }

  void ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) override {
    // Logged before the failure is raised, so a share that fails still shows that it was started.
    Runs().push_back(testing::DescribeCommandOnItems(pItems, pCommand));
    // A cancellation is raised as the same exception type as a failure. Only the error code tells
    // them apart.
    if (const auto failure = Behaviour().Failure) throw EOSError(failure);
  }
  // The prefix "single " separates this path from a share run as a whole. The command's
  // destination or new name is not logged, and Failure has no effect here.
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override {
    Runs().push_back("single " + pCommand.ToCommand() + " " + pItem->GetFullPath());
  }
  std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects& pItems) override {
    // Asked before any path is collected: the root refuses for the share, not for single items.
    if (!Behaviour().OffersDragData) return nullptr;
    TDragData data;
    for (const auto& item : pItems) data.Paths.push_back(item->GetFullPath());
    return New<TDragDataObject>(std::move(data));
  }

 protected:
  bool SupportsCommandCore(const TShellCommand& pCommand, const std::shared_ptr<IHierarchicalObject>&) override {
    return pCommand.In(Behaviour().Supported);
  }

 private:
  // Looked up afresh on each call, so a test may change a root's behaviour after its operations
  // were created. A path without an entry gets one with the default values.
  [[nodiscard]] const TMetaProbeBehaviour& Behaviour() const { return Behaviours()[GetRootObject()->GetPath()]; }
};

// The handler's arguments reduced to plain values and paths, which compare directly and do not
// keep the objects alive.
struct TFinishedReport {
  TFileOperationType Type = TFileOperationType::NoOperation;
  std::string Destination;
  std::vector<std::string> Affected;
  std::vector<std::string> Errors;
  bool Cancelled = false;
};

// Keeps order and duplicates. Each entry is dereferenced, so none may be empty.
std::vector<std::string> MetaOpsPaths(const THierarchicalObjects& pObjects) {
  std::vector<std::string> paths;
  for (const auto& object : pObjects) paths.push_back(object->GetFullPath());
  return paths;
}

class MetaRootOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TMetaOpsProbe::Register();
    TMetaOpsProbe::Runs().clear();
    TMetaOpsProbe::Behaviours().clear();
    // The two sets overlap in copy and rename only. The menu test relies on that: delete and
    // properties must each be missing from one root.
    TMetaOpsProbe::Behaviours()["/a"].Supported = {saCopy, saDelete, saRename};
    TMetaOpsProbe::Behaviours()["/b"].Supported = {saCopy, saRename, saProperties};
    // Collects the error texts for comparison. An empty fDialogs therefore means that nothing was
    // shown to the user.
    SetErrorDialogHandler([this](const std::exception& pError, std::string_view, bool) { fDialogs.emplace_back(pError.what()); });
  }
  // The handler captures the fixture, so it has to be taken out before the fixture is destroyed.
  void TearDown() override { SetErrorDialogHandler({}); }

  // Operations whose completion handler records its reports.
  [[nodiscard]] std::shared_ptr<IRootOperations> Recording(const std::shared_ptr<IHierarchicalRoot>& pRoot = nullptr) {
    // The lambda writes into fReports through the captured fixture, so operations made here must
    // not report after the test has ended.
    return TMetaRootOperations::Create(pRoot, [this](const TFileOperationOptions& pOptions,
                                                     const THierarchicalObjects& pAffected,
                                                     const THierarchicalObjects& pErrors, bool pCancelled) {
      fReports.push_back({pOptions.OperationType, pOptions.Destination, MetaOpsPaths(pAffected),
                          MetaOpsPaths(pErrors), pCancelled});
    });
  }

  // Gives the tests the clipboard, the shown menus and the menu choice. Declared first, so it is
  // constructed before the roots and destroyed after them.
  TScopedUserStandIn fUser;
  const std::shared_ptr<TOperationsTestRoot> fRootA = TOperationsTestRoot::Create("/a", "metaprobe:");
  const std::shared_ptr<TOperationsTestRoot> fRootB = TOperationsTestRoot::Create("/b", "metaprobe:");
  // No operations are registered for this kind, so its items stand for a share that nobody can
  // run.
  const std::shared_ptr<TOperationsTestRoot> fUnknown = TOperationsTestRoot::Create("/z", "nosuchkind:");
  std::vector<TFinishedReport> fReports;
  std::vector<std::string> fDialogs;
};

TEST_F(MetaRootOperationsTest, SplitByRootKeepsTheOrderOfFirstAppearanceAndGivesRootlessObjectsTheDefault) {
  const auto a1 = fRootA->AddItem(htFile, "/a/1");
  const auto b1 = fRootB->AddItem(htFile, "/b/1");
  const auto a2 = fRootA->AddItem(htFile, "/a/2");
  // An empty weak pointer: the item exists but has no root to name.
  const auto loose = New<testing::TOperationsTestItem>(htFile, "/loose", std::weak_ptr<IHierarchicalRoot>());

  // "/b/1" opens the first share and "/a/1" the second, the empty entry is dropped, and "/loose"
  // falls to the default root /a. "/a/2" then joins the existing second share, giving two shares
  // for four objects.
  const auto shares = TMetaRootOperations::SplitByRoot({b1, a1, nullptr, loose, a2}, fRootA);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].Root, fRootB);
  EXPECT_EQ(MetaOpsPaths(shares[0].Objects), std::vector<std::string>{"/b/1"});
  EXPECT_EQ(shares[1].Root, fRootA);
  EXPECT_EQ(MetaOpsPaths(shares[1].Objects), (std::vector<std::string>{"/a/1", "/loose", "/a/2"}));

  // Without a default root the rootless objects form a share of their own.
  const auto alone = TMetaRootOperations::SplitByRoot({loose});
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].Root, nullptr);
  // The cast discards a [[nodiscard]] result; the call is made only for its exception.
  EXPECT_THROW((void)TMetaRootOperations::SplitByRoot({}), EInvalidArgumentValue);
}

TEST_F(MetaRootOperationsTest, ACommandRunsEachRootsShareAndTheHandlerHearsWhatWorkedAndWhatFailed) {
  const auto a1 = fRootA->AddItem(htFile, "/a/1");
  const auto b1 = fRootB->AddItem(htFile, "/b/1");
  const auto z1 = fUnknown->AddItem(htFile, "/z/1");
  const auto a2 = fRootA->AddItem(htFile, "/a/2");

  // The items of /a are not adjacent in the selection, yet they must arrive in one call. The
  // affected paths follow the shares too: "/a/2" was selected last but is reported before "/b/1".
  Recording()->ExecuteCommandOnItems({a1, b1, z1, a2}, TShellCommand(saCopy, "/dest"));
  EXPECT_EQ(TMetaOpsProbe::Runs(), (std::vector<std::string>{"COPY /a/1 /a/2 -> /dest", "COPY /b/1 -> /dest"}));
  ASSERT_EQ(fReports.size(), 1u);
  EXPECT_EQ(fReports[0].Type, TFileOperationType::CopyOperation);
  EXPECT_EQ(fReports[0].Destination, "/dest");
  EXPECT_EQ(fReports[0].Affected, (std::vector<std::string>{"/a/1", "/a/2", "/b/1"}));
  // A root of an unknown kind cannot run anything: its items are errors.
  EXPECT_EQ(fReports[0].Errors, std::vector<std::string>{"/z/1"});
  EXPECT_FALSE(fReports[0].Cancelled);
  EXPECT_TRUE(fDialogs.empty());

  // A failing root does not keep the next one from running.
  fReports.clear();
  TMetaOpsProbe::Runs().clear();
  // /a comes first in the selection, so its failure happens while /b is still waiting. With the
  // order reversed the check would prove nothing about going on.
  TMetaOpsProbe::Behaviours()["/a"].Failure = ERROR_ACCESS_DENIED;
  Recording()->ExecuteCommandOnItems({a1, b1}, TShellCommand(saCopy, "/dest"));
  EXPECT_EQ(TMetaOpsProbe::Runs(), (std::vector<std::string>{"COPY /a/1 -> /dest", "COPY /b/1 -> /dest"}));
  ASSERT_EQ(fReports.size(), 1u);
  EXPECT_EQ(fReports[0].Affected, std::vector<std::string>{"/b/1"});
  EXPECT_EQ(fReports[0].Errors, std::vector<std::string>{"/a/1"});
  // The user reads why, once.
  EXPECT_EQ(fDialogs, std::vector<std::string>{EOSError(ERROR_ACCESS_DENIED).what()});
  fDialogs.clear();

  // A cancellation stops the remaining roots and is reported as such.
  fReports.clear();
  TMetaOpsProbe::Runs().clear();
  // Same selection as before and only the code differs: now "/b/1" must be missing from the log.
  TMetaOpsProbe::Behaviours()["/a"].Failure = ERROR_CANCELLED;
  Recording()->ExecuteCommandOnItems({a1, b1}, TShellCommand(saCopy, "/dest"));
  EXPECT_EQ(TMetaOpsProbe::Runs(), std::vector<std::string>{"COPY /a/1 -> /dest"});
  ASSERT_EQ(fReports.size(), 1u);
  EXPECT_TRUE(fReports[0].Cancelled);
  EXPECT_TRUE(fReports[0].Affected.empty());
  // The user cancelled: nothing to tell.
  EXPECT_TRUE(fDialogs.empty());
}

TEST_F(MetaRootOperationsTest, RootlessItemsJoinTheDefaultRootsShareAndADisposedRootRunsNothing) {
  const auto a1 = fRootA->AddItem(htFile, "/a/1");
  const auto b1 = fRootB->AddItem(htFile, "/b/1");
  const auto a2 = fRootA->AddItem(htFile, "/a/2");
  const auto z1 = fUnknown->AddItem(htFile, "/z/1");
  const auto rootless = New<testing::TOperationsTestItem>(htFile, "/loose", std::weak_ptr<IHierarchicalRoot>());
  // The default root is /b, so "/loose" runs after "/b/1" in one call, and "/z/1" is passed over
  // without an exception. The last nullptr picks the overload with a sender, because it converts
  // to a pointer more directly than to the event type.
  TMetaRootOperations::Invoke(fRootB, {a1, b1, z1, a2, rootless}, TShellCommand(saCopy, "/target"), nullptr);
  EXPECT_EQ(TMetaOpsProbe::Runs(),
            (std::vector<std::string>{"COPY /a/1 /a/2 -> /target", "COPY /b/1 /loose -> /target"}));

  TMetaOpsProbe::Runs().clear();
  // The bit is added to the present state so that the root's other state bits stay set.
  fRootA->SetState(fRootA->GetState() | RootStateBit(rsDisposed));
  TMetaRootOperations::Invoke(nullptr, {a1}, saCopy, nullptr);
  EXPECT_TRUE(TMetaOpsProbe::Runs().empty());
}

TEST_F(MetaRootOperationsTest, DeletionGoesThroughTheEngineAndTheHandlerHearsItOnTheMainThread) {
  const auto a1 = fRootA->AddItem(htFile, "/a/1");
  // These three calls only map a command to an operation; nothing is deleted or compressed by
  // them.
  EXPECT_EQ(TMetaRootOperations::EngineOperationOf(saDeleteNoUndo), TFileOperationType::DeleteNoUndoOperation);
  EXPECT_EQ(TMetaRootOperations::EngineOperationOf(TShellCommand::FreeVerb("compress")),
            TFileOperationType::CompressOperation);
  EXPECT_EQ(TMetaRootOperations::EngineOperationOf(saCopy), std::nullopt);
  Recording()->ExecuteCommandOnItems({a1}, saDelete);
  // The engine works in the background and the handler is reached through the main thread's queue,
  // so without pumping no report would arrive. The loop ends at the first report and gives up
  // after 400 steps of 10 ms, about 4 seconds plus the pumping.
  for (int step = 0; step < 400 && fReports.empty(); ++step) {
    PumpMainThreadQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The log is read only after this point, since the deletion writes to it in the background.
  ASSERT_EQ(fReports.size(), 1u);
  EXPECT_EQ(fReports[0].Type, TFileOperationType::DeleteOperation);
  EXPECT_EQ(fReports[0].Affected, std::vector<std::string>{"/a/1"});
  // Each object through its root's own operations.
  EXPECT_EQ(TMetaOpsProbe::Runs(), std::vector<std::string>{"single DELETE /a/1"});
}

TEST_F(MetaRootOperationsTest, APasteIntoAFolderOfAnotherKindOfRootIsLeftToThatRoot) {
  const auto box = fRootA->AddItem(htFolder, "/a/box");
  fUser.Clipboard->SetFileList({"/elsewhere/file.txt"});
  // The folder belongs to a probe root and not to the local file system, so the paste runs within
  // this call. The report is expected at once, with no pumping.
  Recording()->ExecuteCommandOnItems({box}, saPaste);
  EXPECT_EQ(TMetaOpsProbe::Runs(), std::vector<std::string>{"PASTE /a/box"});
  ASSERT_EQ(fReports.size(), 1u);
  EXPECT_EQ(fReports[0].Affected, std::vector<std::string>{"/a/box"});
}

TEST_F(MetaRootOperationsTest, WithoutAHandlerTheFirstErrorIsRaisedAfterEveryRootRan) {
  const auto a1 = fRootA->AddItem(htFile, "/a/1");
  const auto b1 = fRootB->AddItem(htFile, "/b/1");
  TMetaOpsProbe::Behaviours()["/a"].Failure = ERROR_ACCESS_DENIED;
  try {
    TMetaRootOperations::Create(nullptr)->ExecuteCommandOnItems({a1, b1}, TShellCommand(saCopy, "/dest"));
    // Reached only when the call returns normally. Without it a swallowed error would pass
    // unnoticed.
    FAIL() << "no error raised";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_ACCESS_DENIED);
  }
  // "/b/1" in the log shows that the error from /a was held back until the last share had run.
  EXPECT_EQ(TMetaOpsProbe::Runs(), (std::vector<std::string>{"COPY /a/1 -> /dest", "COPY /b/1 -> /dest"}));
  // The caller shows it.
  EXPECT_TRUE(fDialogs.empty());
}

TEST_F(MetaRootOperationsTest, QuestionsAboutOneItemGoToItsOwnRoot) {
  const auto a1 = fRootA->AddItem(htFile, "/a/1");
  const auto b1 = fRootB->AddItem(htFile, "/b/1");
  const auto z1 = fUnknown->AddItem(htFile, "/z/1");
  const auto operations = TMetaRootOperations::Create(nullptr);
  EXPECT_TRUE(operations->SupportsCommand(saDelete, a1));
  // The same command as above gets the opposite answer, because only /a lists delete.
  EXPECT_FALSE(operations->SupportsCommand(saDelete, b1));
  EXPECT_TRUE(operations->SupportsCommand(saProperties, b1));
  EXPECT_FALSE(operations->SupportsCommand(saRename, z1));
  // No item: the default root answers, and without one nobody does.
  EXPECT_FALSE(operations->SupportsCommand(saRename, nullptr));
  EXPECT_TRUE(TMetaRootOperations::Create(fRootA)->SupportsCommand(saRename, nullptr));
  EXPECT_TRUE(operations->CheckIfValid(b1));
  EXPECT_FALSE(operations->CheckIfValid(z1));

  operations->ExecuteCommand(b1, TShellCommand(saRename, "new"));
  // The new name is not in the entry, as the probe logs just the command and the path for a single
  // item.
  EXPECT_EQ(TMetaOpsProbe::Runs(), std::vector<std::string>{"single RENAME /b/1"});
  // A question about such an item is answered with false, but a command raises, so that the caller
  // cannot take it for done.
  EXPECT_THROW(operations->ExecuteCommand(z1, saRename), EInvalidOperation);
}

TEST_F(MetaRootOperationsTest, DragDataJoinsTheRootsPathsOrIsNoneWhenOneRootOffersNone) {
  const auto a1 = fRootA->AddItem(htFile, "/a/1");
  const auto b1 = fRootB->AddItem(htFile, "/b/1");
  const auto a2 = fRootA->AddItem(htFile, "/a/2");
  const auto operations = TMetaRootOperations::Create(nullptr);
  // The paths come share by share, with /b first because its item leads the selection.
  const auto data = operations->GetDataObject({b1, a1, a2});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetDragData().Paths, (std::vector<std::string>{"/b/1", "/a/1", "/a/2"}));

  TMetaOpsProbe::Behaviours()["/b"].OffersDragData = false;
  // /a could offer its path, but a drag with only part of the selection is not wanted: one refusal
  // empties the whole result.
  EXPECT_EQ(operations->GetDataObject({a1, b1}), nullptr);
  EXPECT_TRUE(operations->GetDataObject({a1}));
  // An empty selection is no error here, although SplitByRoot raises for one.
  EXPECT_EQ(operations->GetDataObject({}), nullptr);
}

TEST_F(MetaRootOperationsTest, TheMenuOffersWhatEveryRootSupportsAndRunsTheChoiceOnEachShare) {
  const auto a1 = fRootA->AddItem(htFile, "/a/1");
  const auto b1 = fRootB->AddItem(htFile, "/b/1");
  const auto operations = Recording();
  TCommandMenuItem own;
  own.Caption = "Own";

  fUser.ChooseCaption = "&Copy";
  EXPECT_EQ(operations->ShowContextMenu({a1, b1}, {5, 5}, {own}, {}, nullptr), saCopy);
  ASSERT_EQ(fUser.ShownMenus.size(), 1u);
  // Delete only on /a, properties only on /b: neither is offered.
  EXPECT_EQ(TScopedUserStandIn::Captions(fUser.ShownMenus[0]),
            (std::vector<std::string>{"Own", "&Copy", "&Rename", "Cop&y as Path"}));
  EXPECT_EQ(TMetaOpsProbe::Runs(), (std::vector<std::string>{"COPY /a/1", "COPY /b/1"}));
  ASSERT_EQ(fReports.size(), 1u);

  // A rename is the caller's; a vetoed command does not run.
  TMetaOpsProbe::Runs().clear();
  fUser.ChooseCaption = "&Rename";
  EXPECT_EQ(operations->ShowContextMenu({a1, b1}, {}, {}, {}, nullptr), saRename);
  fUser.ChooseCaption = "&Copy";
  // Clearing pProceed stops the run, but the chosen command is still returned to the caller.
  const auto veto = [](const TShellCommand&, bool& pProceed) { pProceed = false; };
  EXPECT_EQ(operations->ShowContextMenu({a1}, {}, {}, {}, veto), saCopy);
  // Covers both calls above, the rename and the vetoed copy, since the log was cleared once before
  // them.
  EXPECT_TRUE(TMetaOpsProbe::Runs().empty());
}

}  // namespace
}  // namespace qel
