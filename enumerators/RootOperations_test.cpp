#include "enumerators/RootOperations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/results/RootCollection.h"
#include "model/results/ScanRootTesting.h"
#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace platform::winerror;
using testing::TOperationsTestRoot;
using testing::TRecordingStorageService;
using testing::TScopedOperationsScanRoots;
using testing::TScopedUserStandIn;
using enum THierarchicalObjectType;
using enum TShellAction;

// Supports the given commands and records every command it is asked to run
// on items ("COPY /a /b -> dest"); copy-as-path runs as in the base.
class TRootOperationsProbe : public TBaseRootOperations {
 public:
  TRootOperationsProbe(std::shared_ptr<IHierarchicalRoot> pRoot, TShellActions pSupported)
      : TBaseRootOperations(std::move(pRoot)), fSupported(pSupported) {}
  // As the container makes it: every command supported.
  explicit TRootOperationsProbe(std::shared_ptr<IHierarchicalRoot> pRoot)
      : TRootOperationsProbe(std::move(pRoot), TShellActions::FromBits(~std::uint64_t{0})) {}

  static std::vector<std::string>& Runs() {
    static std::vector<std::string> runs;
    return runs;
  }
  // Registered for the prefix "opsprobe:".
  static void Register() { testing::RegisterProbeOperationsOnce<TRootOperationsProbe>("opsprobe:"); }

  void ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) override {
    Runs().push_back(testing::DescribeCommandOnItems(pItems, pCommand));
    if (pCommand == saCopyPath) TBaseRootOperations::ExecuteCommandOnItems(pItems, pCommand);
  }

 protected:
  bool SupportsCommandCore(const TShellCommand& pCommand, const std::shared_ptr<IHierarchicalObject>&) override {
    return pCommand.In(fSupported);
  }

 private:
  const TShellActions fSupported;
};

// Existence through a set of paths, for the free-name rule.
class TPathSetRootOperations final : public TBaseRootOperations {
 public:
  explicit TPathSetRootOperations(std::set<std::string> existing)
      : TBaseRootOperations(nullptr), fExisting(std::move(existing)) {}
  bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) override {
    return fExisting.contains(pItem->GetFullPath());
  }

 private:
  const std::set<std::string> fExisting;
};

class RootOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TRootOperationsProbe::Register();
    TRootOperationsProbe::Runs().clear();
  }

  TScopedUserStandIn fUser;
  const std::shared_ptr<TOperationsTestRoot> fRoot = TOperationsTestRoot::Create("/data", "opsprobe:");
};

TShellActions AllShellActions() { return TShellActions::FromBits(~std::uint64_t{0}); }

TEST_F(RootOperationsTest, MenuOffersTheSupportedCommandsBelowTheCallersItems) {
  struct Case {
    const char* Name;
    TShellActions Supported;
    bool Accessible;
    std::vector<std::string> Expected;  // captions after the caller's two items
  };
  const Case cases[] = {
      // An unreachable root offers nothing but its paths.
      {"inaccessible root", AllShellActions(), false, {"Own", "Other", "-", "Cop&y as Path"}},
      {"nothing supported", {}, true, {"Own", "Other", "-", "Cop&y as Path"}},
      // Both deletes supported: one "Delete", the one that can be undone.
      {"both deletes", {saCopy, saDelete, saDeleteNoUndo}, true,
       {"Own", "Other", "-", "&Copy", "&Delete", "Cop&y as Path"}},
      {"only permanent delete", {saDeleteNoUndo}, true, {"Own", "Other", "-", "Cop&y as Path", "&Delete"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fUser.ShownMenus.clear();
    fRoot->SetState(c.Accessible ? RootStateBit(rsAccessible) : 0);
    const auto item = fRoot->AddItem(htFile, "/data/a.txt");
    const auto operations = New<TRootOperationsProbe>(fRoot, c.Supported);
    TCommandMenuItem own;
    own.Caption = "Own";
    TCommandMenuItem other;
    other.Caption = "Other";
    const TShellCommand chosen = operations->ShowContextMenu({item}, {10, 20}, {own, other}, {}, nullptr);
    EXPECT_EQ(chosen, saDefault);
    ASSERT_EQ(fUser.ShownMenus.size(), 1u);
    EXPECT_EQ(TScopedUserStandIn::Captions(fUser.ShownMenus[0]), c.Expected);
    const auto& last = fUser.ShownMenus[0].back();
    ASSERT_TRUE(last.Command);
    EXPECT_EQ(last.Caption, GetShellActionCaption(last.Command->Action(), true));
  }
}

TEST_F(RootOperationsTest, MenuItemsGoToTheAnchorsLevelAndASingleItemGetsNoSeparator) {
  TCommandMenuItem sub;
  sub.Caption = "More";
  sub.Items.resize(1);
  sub.Items[0].Caption = "Inner";
  const auto operations = New<TRootOperationsProbe>(fRoot, TShellActions{saCopy});
  (void)operations->ShowContextMenu({}, {}, {sub}, {0, 0}, nullptr);
  (void)operations->ShowContextMenu({}, {}, {sub}, {}, nullptr);
  ASSERT_EQ(fUser.ShownMenus.size(), 2u);
  EXPECT_EQ(TScopedUserStandIn::Captions(fUser.ShownMenus[0][0].Items),
            (std::vector<std::string>{"Inner", "&Copy", "Cop&y as Path"}));
  EXPECT_EQ(TScopedUserStandIn::Captions(fUser.ShownMenus[1]),
            (std::vector<std::string>{"More", "&Copy", "Cop&y as Path"}));
  // The caller's menu itself stays as it was.
  EXPECT_EQ(sub.Items.size(), 1u);
  EXPECT_THROW((void)operations->ShowContextMenu({}, {}, {sub}, {0, 5}, nullptr), EArgumentOutOfRangeException);
}

TEST_F(RootOperationsTest, AChosenMenuItemRunsThroughTheItemsRootUnlessVetoedOrARename) {
  const auto first = fRoot->AddItem(htFile, "/data/a.txt");
  const auto second = fRoot->AddItem(htFile, "/data/b.txt");
  const auto operations = New<TRootOperationsProbe>(fRoot);

  fUser.ChooseCaption = "Cop&y as Path";
  std::vector<std::string> asked;
  const auto recordAndAgree = [&asked](const TShellCommand& pCommand, bool&) { asked.push_back(pCommand.ToCommand()); };
  EXPECT_EQ(operations->ShowContextMenu({first, second}, {}, {}, {}, recordAndAgree), saCopyPath);
  EXPECT_EQ(asked, std::vector<std::string>{"copypath"});
  EXPECT_EQ(TRootOperationsProbe::Runs(), std::vector<std::string>{"copypath /data/a.txt /data/b.txt"});
  EXPECT_EQ(fUser.Clipboard->GetText(), "/data/a.txt\n/data/b.txt");

  TRootOperationsProbe::Runs().clear();
  fUser.ChooseCaption = "&Copy";
  const auto veto = [](const TShellCommand&, bool& pProceed) { pProceed = false; };
  EXPECT_EQ(operations->ShowContextMenu({first}, {}, {}, {}, veto), saCopy);
  fUser.ChooseCaption = "&Rename";
  EXPECT_EQ(operations->ShowContextMenu({first}, {}, {}, {}, nullptr), saRename);
  EXPECT_TRUE(TRootOperationsProbe::Runs().empty());
}

TEST_F(RootOperationsTest, NewFolderAsksForTheNameAndStopsWhenCancelledOrEmpty) {
  const auto folder = fRoot->AddItem(htFolder, "/data/docs");
  const auto operations = New<TRootOperationsProbe>(fRoot);
  fUser.ChooseCaption = "New Folder";
  for (const std::optional<std::string>& answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
    fUser.InputAnswer = answer;
    EXPECT_EQ(operations->ShowContextMenu({folder}, {}, {}, {}, nullptr), saCreateNewFolder);
  }
  EXPECT_TRUE(TRootOperationsProbe::Runs().empty());

  fUser.InputAnswer = "Reports";
  const TShellCommand chosen = operations->ShowContextMenu({folder}, {}, {}, {}, nullptr);
  EXPECT_EQ(chosen.Destination, "Reports");
  EXPECT_EQ(TRootOperationsProbe::Runs(), std::vector<std::string>{"NewFolder /data/docs -> Reports"});
  ASSERT_FALSE(fUser.Inputs.empty());
  EXPECT_EQ(fUser.Inputs.back(), "Please enter the new name: [New Folder]");
}

TEST_F(RootOperationsTest, CopyAsPathPutsOneLinePerItemWithoutCredentialsOrFinalBreak) {
  const auto operations = New<TBaseRootOperations>(fRoot);
  const THierarchicalObjects items{fRoot->AddItem(htFile, "/data/a.txt"),
                                   fRoot->AddItem(htFile, "https://alice:secret@host/dav/b.txt"),
                                   fRoot->AddItem(htFolder, "/data/c")};
  const std::string expected = "/data/a.txt\nhttps://host/dav/b.txt\n/data/c";

  operations->ExecuteCommandOnItems(items, saCopyPath);
  EXPECT_EQ(fUser.Clipboard->GetText(), expected);

  fUser.Clipboard->SetText("");
  operations->ExecuteCommandOnItems(items, saCopy);
  EXPECT_EQ(fUser.Clipboard->GetText(), expected);
  EXPECT_EQ(fUser.Clipboard->GetPreferredDropEffect(), 0u);

  operations->ExecuteCommandOnItems(items, saCut);
  EXPECT_EQ(fUser.Clipboard->GetText(), expected);
  EXPECT_EQ(fUser.Clipboard->GetPreferredDropEffect(), kDropEffectMove);

  operations->ExecuteCommand(items[1], saCopyPath);
  EXPECT_EQ(fUser.Clipboard->GetText(), "https://host/dav/b.txt");
}

TEST_F(RootOperationsTest, PermanentDeleteRunsOnlyAfterTheUserAgrees) {
  const auto item = fRoot->AddItem(htFile, "/data/a.txt");
  const auto base = New<TBaseRootOperations>(fRoot);
  try {
    base->ExecuteCommandOnItems({item}, saDeleteNoUndo);
    FAIL() << "a refused delete must raise";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_CANCELLED);
  }
  ASSERT_EQ(fUser.Dialogs.size(), 1u);
  EXPECT_NE(fUser.Dialogs[0].find("/data/a.txt"), std::string::npos);

  // Agreed: the command reaches ExecuteCommand, which the base does not implement.
  fUser.DialogAnswer = 6;
  EXPECT_THROW(base->ExecuteCommandOnItems({item}, saDeleteNoUndo), sys::ENotImplemented);
}

TEST_F(RootOperationsTest, BaseCommandsAndRefusals) {
  const auto operations = New<TBaseRootOperations>(fRoot);
  const auto file = fRoot->AddItem(htFile, "/data/a.txt");
  EXPECT_NO_THROW(operations->ExecuteCommand(file, saDefault));
  EXPECT_NO_THROW(operations->ExecuteCommand(file, saProperties));
  EXPECT_NO_THROW(operations->ExecuteCommand(file, TShellCommand(saCopy, "/elsewhere")));
  try {
    operations->ExecuteCommand(file, saDelete);
    FAIL() << "delete is not implemented in the base";
  } catch (const sys::ENotImplemented& error) {
    EXPECT_STREQ(error.what(), "&Delete is not implemented in TBaseRootOperations");
  }
  EXPECT_TRUE(operations->CheckIfValid(file));
  try {
    (void)operations->CheckIfValid(fRoot->AddItem(htFileCollection, "/data/set"));
    FAIL() << "file collections cannot be checked";
  } catch (const EInvalidOperation& error) {
    EXPECT_STREQ(error.what(),
                 "TBaseRootOperations.CheckIfValid() does not support THierarchicalObjectType.htFileCollection");
  }
  EXPECT_THROW((void)operations->GetCommandCaption(saUnknown), EInvalidOperation);
  EXPECT_EQ(operations->GetStream(file, true), nullptr);
  EXPECT_EQ(operations->GetDataObject({file}), nullptr);
}

TEST(RootOperationsUniquePath, TestsExistenceThroughTheOperations) {
  struct Case {
    const char* Path;
    std::set<std::string> Existing;
    const char* Expected;
  };
  const Case cases[] = {
      {"/d/report.txt", {"/d/report.txt", "/d/report - Copy.txt"}, "/d/report - Copy 2.txt"},
      {"/d/data", {"/d/data"}, "/d/data - Copy"},
      {"/d/archive.tar.gz", {"/d/archive.tar.gz"}, "/d/archive.tar - Copy.gz"},
      {"/d/new.txt", {"/d/report.txt"}, "/d/new.txt"},
      {"https://host/dav/a.txt", {"https://host/dav/a.txt"}, "https://host/dav/a%20-%20Copy.txt"},
  };
  for (const auto& c : cases) {
    const auto operations = New<TPathSetRootOperations>(c.Existing);
    EXPECT_EQ(TBaseRootOperations::GetUniquePath(c.Path, *operations), c.Expected) << c.Path;
    EXPECT_EQ(operations->GetUniquePath(c.Path), c.Expected) << c.Path;
  }
  const auto operations = New<TPathSetRootOperations>(std::set<std::string>{"/d/x/a.txt"});
  EXPECT_EQ(operations->GetUniqueTargetPath("/d/x", "https://host/a.txt"), "/d/x/a - Copy.txt");
  EXPECT_EQ(operations->GetUniqueTargetPath("/d/x/", "/src/b.txt"), "/d/x/b.txt");
}

class RootOperationsNotifyTest : public ::testing::Test {
 protected:
  const std::shared_ptr<TOperationsTestRoot> fOuter = TOperationsTestRoot::Create("/data", "file:");
  const std::shared_ptr<TOperationsTestRoot> fInner = TOperationsTestRoot::Create("/data/docs", "file:");
  TScopedOperationsScanRoots fScanRoots{{fOuter, fInner}};
};

// The whole way: the container's root collection, its roots made per
// protocol prefix, and their own path walk.
TEST(RootOperationsNotifyThroughRoots, AnAddReachesTheRootsOfTheCollectionThatHoldThePath) {
  TQelGlobalContainer::RegisterType<IHierarchicalRoot, testing::TTestScanRoot, std::shared_ptr<IScanRoots>,
                                    std::shared_ptr<IHierarchicalEnumerator>, std::string>("rootstest:");
  TQelGlobalContainer::Build();
  const testing::TScopedServiceRemoval rootClass(TQelGlobalContainer::ServiceName<IHierarchicalRoot>("rootstest:"));
  const testing::TScopedRootEnumeratorFactory factory;
  const auto collection = New<TDSMCustomRoots>();
  const TScopedOperationsScanRoots scanRoots(std::static_pointer_cast<IScanRoots>(collection));
  const auto outer = collection->CreateRootIfNotExists("/data", true);
  const auto inner = collection->CreateRootIfNotExists("/data/docs", true);
  const auto elsewhere = collection->CreateRootIfNotExists("/other", true);

  TBaseRootOperations::NotifyViaRoot("/data/docs/new.txt", TElementOperation::tvoAdd);

  const THierarchicalObjectTypes folderOrFile{htFolder, htFile};
  for (const auto& root : {outer, inner}) {
    SCOPED_TRACE(root->GetPath());
    EXPECT_NE(root->GetObjectForPath("/data/docs/new.txt", false, folderOrFile, nullptr), nullptr);
  }
  const auto untouched = std::dynamic_pointer_cast<testing::TTestScanRoot>(elsewhere);
  ASSERT_NE(untouched, nullptr);
  EXPECT_TRUE(untouched->Top()->Members().empty());
  collection->Dispose();
}

TEST_F(RootOperationsNotifyTest, AnAddReachesEveryRootOfThePathAndMakesTheObject) {
  fOuter->AddCreatable(htFile, "/data/docs/new.txt");
  fInner->AddCreatable(htFile, "/data/docs/new.txt");
  TBaseRootOperations::NotifyViaRoot("/data/docs/new.txt", TElementOperation::tvoAdd);
  for (const auto& root : {fOuter, fInner}) {
    ASSERT_FALSE(root->Lookups.empty());
    EXPECT_TRUE(root->Lookups.front().Create);
    const auto made = std::dynamic_pointer_cast<testing::TOperationsTestItem>(root->Find("/data/docs/new.txt"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Refreshes, 1);
  }
}

TEST_F(RootOperationsNotifyTest, AnObjectOutsideTheTreeRefreshesTheFoldersAboveIt) {
  const auto docs = fOuter->AddItem(htFolder, "/data/docs");
  const auto top = fOuter->AddItem(htFolder, "/data");
  TBaseRootOperations::NotifyViaRoot("/data/docs/gone.txt", TElementOperation::tvoRemove);
  EXPECT_EQ(docs->Refreshes, 1);
  EXPECT_EQ(top->Refreshes, 1);
  EXPECT_FALSE(fOuter->Lookups.front().Create);
  // Nothing else was touched: the inner root holds no folder above the path.
  EXPECT_TRUE(fInner->PathChanges.empty());
}

TEST_F(RootOperationsNotifyTest, ARemovedObjectIsDisposedOrItsRootIsTold) {
  // Disposable objects: a folder is disposed, a file is told to its root.
  const auto folder = fInner->AddItem(htFolder, "/data/docs/sub");
  const auto file = fInner->AddItem(htFile, "/data/docs/a.txt");
  TBaseRootOperations::NotifyViaRoot(folder, TElementOperation::tvoRemove);
  TBaseRootOperations::NotifyViaRoot(file, TElementOperation::tvoRemove);
  EXPECT_EQ(folder->Disposals, 1);
  EXPECT_EQ(file->Disposals, 0);

  // Without IDisposable the root hears of a folder too.
  const auto plainFolder = New<testing::TOperationsPlainItem>(htFolder, "/data/docs/plain", fInner);
  TBaseRootOperations::NotifyViaRoot(plainFolder, TElementOperation::tvoRemove);
  EXPECT_EQ(fInner->PathChanges, (std::vector<std::string>{"4 /data/docs/a.txt", "13 /data/docs/plain"}));

  // A file whose root cannot be told is disposed.
  const auto rootless =
      New<testing::TOperationsTestItem>(htFile, "/elsewhere/x.txt", std::weak_ptr<IHierarchicalRoot>());
  TBaseRootOperations::NotifyViaRoot(rootless, TElementOperation::tvoRemove);
  EXPECT_EQ(rootless->Disposals, 1);

  // Changes refresh; removals never refresh.
  TBaseRootOperations::NotifyViaRoot(file, TElementOperation::tvoChanged);
  EXPECT_EQ(file->Refreshes, 1);
}

TEST(RootOperationsDownload, SkipsOnlyBySizeAndGivesNothingForSystemErrors) {
  const auto service = New<TRecordingStorageService>();
  const auto root = TOperationsTestRoot::Create("/data", "file:");
  const auto big = root->AddItem(htFile, "/data/big.iso", "iso");
  big->SetPlain(TViewType::vt_Size, kNoDownloadSizeLimit);

  // The largest limit never skips, even for the largest size.
  const auto copy = TBaseRootOperations::DownloadToTemporaryFile(service, big, kNoDownloadSizeLimit);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->GetFilePath().ends_with(".iso"));
  std::ifstream content(copy->GetFilePath());
  std::stringstream read;
  read << content.rdbuf();
  EXPECT_EQ(read.str(), "content of /data/big.iso");

  service->Calls.clear();
  EXPECT_EQ(TBaseRootOperations::DownloadToTemporaryFile(service, big, kNoDownloadSizeLimit - 1), nullptr);
  EXPECT_TRUE(service->Calls.empty());

  service->DownloadFailure = [] { throw EOSError(ERROR_ACCESS_DENIED); };
  EXPECT_EQ(TBaseRootOperations::DownloadToTemporaryFile(service, big, kNoDownloadSizeLimit), nullptr);
  service->DownloadFailure = [] { throw std::runtime_error("broken"); };
  EXPECT_THROW((void)TBaseRootOperations::DownloadToTemporaryFile(service, big, kNoDownloadSizeLimit),
               std::runtime_error);
}

}  // namespace
}  // namespace qel
