/*
 * Runs TDSMCustomRoots, the collection of scan roots, against test root classes and fake
 * enumerators in place of real storage. A path first goes to the enumerator factory, whose fake
 * enumerator reports a protocol prefix; the root is then made by the class that the global
 * container holds under that prefix. The container, the factory, the drive list, the dialog
 * handler and the options are shared state, so a test that changes one resets it or leaves that to
 * a scoped object. Tests that register further types call Build() before they make their
 * collection.
 */
#include "model/results/RootCollection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/logging/ErrorDialog.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/ScanRootTesting.h"
#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "tests/ConcurrentTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TScopedRootEnumeratorFactory;
using testing::TScopedServiceRemoval;
using testing::TTestScanRoot;

// The root class of the "rootstest2:" prefix.
class TOtherTestRoot final : public TTestScanRoot {
 public:
  using TTestScanRoot::TTestScanRoot;
};

// The grouping root: its members get it as their parent.
class TTestVirtualRoot final : public TTestScanRoot,
                               public virtual IVirtualRoot,
                               public virtual IHierarchicalObject {
 public:
  // The grouping root has no enumerator of its own, hence the nullptr, and goes by the fixed path
  // "virtual:".
  explicit TTestVirtualRoot(std::shared_ptr<IScanRoots> owner) : TTestScanRoot(std::move(owner), nullptr, "virtual:") {
    // The bit is added to the state the base class set, so the other initial bits stay as they
    // were.
    SetState(GetState() | RootStateBit(rsVirtualRoot));
  }

  // Keeps the member alive through a shared pointer. The parent is set only on members that are
  // TTestScanRoot; the cast of shared_from_this() is a dynamic one because IHierarchicalObject is
  // reached as a virtual base.
  void Add(const std::shared_ptr<IHierarchicalRoot>& pRoot) override {
    Members.push_back(pRoot);
    if (const auto member = std::dynamic_pointer_cast<TTestScanRoot>(pRoot))
      member->Parent = std::dynamic_pointer_cast<IHierarchicalObject>(shared_from_this());
  }
  // Removing a root that is not a member leaves the list as it is, yet its parent is still
  // cleared.
  void Remove(const std::shared_ptr<IHierarchicalRoot>& pRoot) override {
    std::erase(Members, pRoot);
    if (const auto member = std::dynamic_pointer_cast<TTestScanRoot>(pRoot)) member->Parent.reset();
  }
  [[nodiscard]] std::string GetFullPath() const override { return GetPath(); }
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }
  [[nodiscard]] bool IsFolder() const override { return true; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return {}; }
  [[nodiscard]] THierarchicalObjectType GetObjectType() const override { return THierarchicalObjectType::htFolder; }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRoot() const override { return nullptr; }

  std::vector<std::shared_ptr<IHierarchicalRoot>> Members;
};

// Every root observer the container made, and what each heard.
class TRecordingRootObserver final : public TInterfacedObject, public virtual IRootObserver {
 public:
  // Updates may come from several threads, so the log is changed under the lock. Every operation
  // other than tvoAdd is written down as " removed".
  void Update(const std::shared_ptr<IHierarchicalRoot>& value, TElementOperation operation) override {
    const std::lock_guard lock(Lock());
    Heard().push_back(value->GetPath() + (operation == TElementOperation::tvoAdd ? " added" : " removed"));
  }
  // Lock and log are static because the container makes the observers: the test holds no instance
  // it could ask, and all instances write to one log. The log outlives a test, so its user clears
  // it first.
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
  }
};

using TRootArguments = std::tuple<std::shared_ptr<IScanRoots>, std::shared_ptr<IHierarchicalEnumerator>, std::string>;

// Gives each test two registered root classes and a factory that answers by the form of the path.
// Tests may replace the factory's answer, as the drive list test does.
class RootCollectionTest : public ::testing::Test {
 protected:
  // The members below are constructed before this body runs, so the scoped objects already exist
  // when the two classes are registered. Build() follows the registrations to make them
  // resolvable.
  RootCollectionTest() {
    TQelGlobalContainer::RegisterType<IHierarchicalRoot, TTestScanRoot, std::shared_ptr<IScanRoots>,
                                      std::shared_ptr<IHierarchicalEnumerator>, std::string>("rootstest:");
    TQelGlobalContainer::RegisterType<IHierarchicalRoot, TOtherTestRoot, std::shared_ptr<IScanRoots>,
                                      std::shared_ptr<IHierarchicalEnumerator>, std::string>("rootstest2:");
    TQelGlobalContainer::Build();
    fFactory.Answer = [](const std::string& path) -> std::shared_ptr<IHierarchicalEnumerator> {
      if (path.starts_with("other://")) return New<testing::TFakeRootEnumerator>(path, "rootstest2:");
      if (path.starts_with("/unknown/")) return New<testing::TFakeRootEnumerator>(path, "unknown:");
      if (path.starts_with("none://")) throw ENotSupportedException("This path type is not supported: " + path);
      return New<testing::TFakeRootEnumerator>(path, "rootstest:");
    };
  }
  // The delay is static, so without this reset every later root would be made as slowly as in the
  // test that sets it.
  ~RootCollectionTest() override { TTestScanRoot::ConstructionDelay() = std::chrono::milliseconds(0); }

  // Keeps the order of the collection, which lets tests check the sequence of the roots as well as
  // their presence.
  [[nodiscard]] static std::vector<std::string> PathsOf(IScanRoots& roots) {
    std::vector<std::string> paths;
    for (const auto& root : roots) paths.push_back(root->GetPath());
    return paths;
  }

  // Members are destroyed in reverse order: the factory goes first, then the two registrations.
  const TScopedServiceRemoval fRootClass{TQelGlobalContainer::ServiceName<IHierarchicalRoot>("rootstest:")};
  const TScopedServiceRemoval fOtherRootClass{TQelGlobalContainer::ServiceName<IHierarchicalRoot>("rootstest2:")};
  TScopedRootEnumeratorFactory fFactory;
};

// The last argument decides whether the root joins the collection: "/loose" is made with false, so
// it is missing from the paths and has no owner.
TEST_F(RootCollectionTest, RootsAreMadeByTheClassRegisteredForTheirProtocolPrefix) {
  const auto roots = New<TDSMCustomRoots>();
  const auto local = roots->CreateRootIfNotExists("/data", true);
  const auto other = roots->CreateRootIfNotExists("other://host/share", true);
  const auto free = roots->CreateRootIfNotExists("/loose", false);
  EXPECT_EQ(local->GetTypeName(), "TTestScanRoot");
  EXPECT_EQ(other->GetTypeName(), "TOtherTestRoot");
  EXPECT_EQ(PathsOf(*roots), (std::vector<std::string>{"/data", "other://host/share"}));

  const auto made = std::dynamic_pointer_cast<TTestScanRoot>(local);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetOwner(), std::static_pointer_cast<IScanRoots>(roots));
  EXPECT_EQ(made->Enumerator->GetFullPath(), "/data");
  EXPECT_EQ(std::dynamic_pointer_cast<TTestScanRoot>(free)->GetOwner(), nullptr);
  // The roots' enumerators are asked for the plain path, without wildcard filtering.
  EXPECT_FALSE(fFactory.Calls().front().HandleWildcards);
  roots->Dispose();
}

// Support can fail at two points: the factory may refuse the path, or the prefix of its enumerator
// may have no root class. Both end in the same exception type and leave the collection empty.
TEST_F(RootCollectionTest, PathsWithoutEnumeratorOrRootClassAreNotSupported) {
  const auto roots = New<TDSMCustomRoots>();
  EXPECT_THROW((void)roots->CreateRootIfNotExists("none://x", true), ENotSupportedException);
  // A plain EXPECT_THROW could not look at the text. The path holds the invisible character U+200E
  // between "a" and "b", and the message shows a question mark in its place.
  try {
    (void)roots->CreateRootIfNotExists("/unknown/a\u200Eb", true);
    ADD_FAILURE() << "no error";
  } catch (const ENotSupportedException& error) {
    EXPECT_EQ(error.Message(), "This path type is not supported: /unknown/a?b");
  }
  // With an empty factory even "/data" is unsupported, although its root class is still
  // registered.
  SetHierarchicalEnumeratorFactory({});
  EXPECT_THROW((void)roots->CreateRootIfNotExists("/data", true), ENotSupportedException);
  EXPECT_EQ(roots->GetCount(), 0);
  // An empty path is an error of the caller and has its own exception type. It is reported even
  // though no factory is set at this point.
  try {
    (void)roots->CreateRootIfNotExists("", true);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_THAT(error.Message(), HasSubstr("The path given to TDSMCustomRoots.CreateRootIfNotExists() must not be empty"));
  }
}

// A trailing delimiter makes no difference, so "/data/" gives back the root of "/data" instead of
// a second one.
TEST_F(RootCollectionTest, APathsRootIsKeptOnceAndFoundByItsExactPath) {
  const auto roots = New<TDSMCustomRoots>();
  const auto data = roots->CreateRootIfNotExists("/data", true);
  EXPECT_EQ(roots->CreateRootIfNotExists("/data/", true), data);
  EXPECT_EQ(roots->GetRootForPath("/data/"), data);
  // Linux paths: another spelling of the letters is another folder.
  EXPECT_NE(roots->CreateRootIfNotExists("/Data", true), data);
  EXPECT_EQ(roots->GetCount(), 2);
  // The lookup wants the path of the root itself; a folder below it, or an empty path, gives
  // nullptr without an exception.
  EXPECT_EQ(roots->GetRootForPath("/data/docs"), nullptr);
  EXPECT_EQ(roots->GetRootForPath(""), nullptr);
  // Another form of a URL root's path reaches its root folder.
  const auto dav = roots->CreateRootIfNotExists("https://host/dav", true);
  EXPECT_EQ(roots->GetRootForPath("https://bob@host/dav"), dav);
  roots->Dispose();
}

TEST_F(RootCollectionTest, WholeNetworkTargetsAreKeptUnderAWildcardHostAndImportedScansAlwaysMakeANewRoot) {
  const auto roots = New<TDSMCustomRoots>();
  const auto network = roots->CreateRootIfNotExists("smb://", true);
  EXPECT_EQ(network->GetPath(), "smb://*");
  EXPECT_EQ(roots->CreateRootIfNotExists("smb://", true), network);
  EXPECT_EQ(roots->CreateRootIfNotExists("\\\\", true)->GetPath(), "\\\\*");
  EXPECT_EQ(roots->CreateRootIfNotExists("S3://", true)->GetPath(), "S3://*");

  const auto imported = roots->CreateRootIfNotExists("dsmxml:/scans/a.xml", true);
  EXPECT_EQ(imported->GetPath(), "/scans/a.xml");
  EXPECT_NE(roots->CreateRootIfNotExists("dsmxml:/scans/a.xml", true), imported);
  EXPECT_EQ(roots->GetCount(), 5);
  roots->Dispose();
}

// The limit is two roots, so adding "/c" pushes out "/a", the first one made.
TEST_F(RootCollectionTest, AFullCollectionRemovesItsOldestRootFirst) {
  const auto roots = New<TDSMCustomRoots>(2);
  const auto first = roots->CreateRootIfNotExists("/a", true);
  (void)roots->CreateRootIfNotExists("/b", true);
  // Set beforehand so that the checks below can show that leaving the collection clears this bit.
  first->SetState(first->GetState() | RootStateBit(rsAutomaticUpdates));
  (void)roots->CreateRootIfNotExists("/c", true);
  EXPECT_EQ(PathsOf(*roots), (std::vector<std::string>{"/b", "/c"}));
  EXPECT_TRUE(HasState(first->GetState(), rsDisposed));
  EXPECT_FALSE(HasState(first->GetState(), rsAutomaticUpdates));
  // Removed, not disposed: its work goes on until its holders end it.
  EXPECT_FALSE(std::dynamic_pointer_cast<TTestScanRoot>(first)->IsCancellationRequested());
  roots->Dispose();
}

// However many threads ask at once, one root may join, and each caller must receive that one,
// including callers whose own new root came too late.
TEST_F(RootCollectionTest, TwoCallersAskingForOneNewPathGetOneRoot) {
  // Making a root takes a while, so that both callers look before either adds.
  TTestScanRoot::ConstructionDelay() = std::chrono::milliseconds(100);
  const auto roots = New<TDSMCustomRoots>();
  // Sized in advance, so each thread writes to its own slot and the vector needs no lock.
  std::vector<std::shared_ptr<IHierarchicalRoot>> made(4);
  testing::RunConcurrently(4, [&](int index) {
    made[static_cast<std::size_t>(index)] = roots->CreateRootIfNotExists("/race", true);
  });
  EXPECT_EQ(roots->GetCount(), 1);
  for (const auto& root : made) EXPECT_EQ(root, roots->First());
  roots->Dispose();
}

// A null collection counts as zero scans. SetState() replaces the whole state, so each root below
// has just the bits given to it, while "/pending" keeps those it was made with.
TEST_F(RootCollectionTest, ActiveScansCountRootsThatWaitForOrRunAScan) {
  const auto roots = New<TDSMCustomRoots>();
  EXPECT_EQ(TDSMCustomRoots::ActiveScans(nullptr), 0);
  const auto pending = roots->CreateRootIfNotExists("/pending", true);
  const auto scanning = roots->CreateRootIfNotExists("/scanning", true);
  scanning->SetState(RootStateBit(rsScanning));
  const auto bitTwo = roots->CreateRootIfNotExists("/bit2", true);
  bitTwo->SetState(4);
  const auto scanned = roots->CreateRootIfNotExists("/scanned", true);
  scanned->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
  // The three are "/pending", "/scanning" and "/bit2", whose raw state 4 is bit two alone.
  // "/scanned" is finished and does not count. Removing "/pending" then leaves two.
  EXPECT_EQ(TDSMCustomRoots::ActiveScans(roots), 3);
  roots->Remove(pending);
  EXPECT_EQ(TDSMCustomRoots::ActiveScans(roots), 2);
  roots->Dispose();
}

// The separator ends each path instead of standing between them, so two paths give two separators
// and the text ends with one.
TEST_F(RootCollectionTest, ScannedPathsAreQuotedAndEachFollowedByTheSeparator) {
  const auto roots = New<TDSMCustomRoots>();
  EXPECT_EQ(TDSMCustomRoots::GetScannedPaths(nullptr, ";"), "");
  (void)roots->CreateRootIfNotExists("/a b", true);
  (void)roots->CreateRootIfNotExists("/c", true);
  EXPECT_EQ(TDSMCustomRoots::GetScannedPaths(roots, ";"), "\"/a b\";\"/c\";");
  // Unlike GetRootForPath(), this search also finds the root above a path: "/c/d" leads to "/c".
  EXPECT_EQ(TDSMCustomRoots::GetRootsWithPath(*roots, "/c/d").front()->GetPath(), "/c");
  roots->Dispose();
}

// Counts the error dialogs shown while it lives.
class TScopedErrorDialogs {
 public:
  // The handler holds a pointer to this object. That is why the destructor takes the handler out
  // again and why copying is deleted.
  TScopedErrorDialogs() {
    SetErrorDialogHandler([this](const std::exception& error, std::string_view, bool) {
      Texts.push_back(error.what());
    });
  }
  ~TScopedErrorDialogs() { SetErrorDialogHandler({}); }
  TScopedErrorDialogs(const TScopedErrorDialogs&) = delete;
  TScopedErrorDialogs& operator=(const TScopedErrorDialogs&) = delete;
  std::vector<std::string> Texts;
};

// An unsupported path is met by one dialog and a null result. An empty path is treated
// differently: its exception reaches the caller.
TEST_F(RootCollectionTest, ScanningAnUnsupportedPathShowsOneErrorAndGivesNoRoot) {
  const TScopedErrorDialogs dialogs;
  const auto roots = New<TDSMCustomRoots>();
  EXPECT_EQ(TDSMCustomRoots::Scan("none://x", roots, false), nullptr);
  EXPECT_EQ(dialogs.Texts.size(), 1u);
  EXPECT_EQ(roots->GetCount(), 0);
  EXPECT_THROW((void)TDSMCustomRoots::Scan("", roots, false), EInvalidArgumentValue);
}

// Scan() expands environment variables before it makes the root: "${ROOTSTEST_FOLDER}/a" becomes
// "/expanded/a". With false as the last argument the scan has run by the time the call returns, so
// its count can be read at once.
TEST_F(RootCollectionTest, AScanJoinsTheRootAndAFailedScanDisposesIt) {
  const testing::TScopedEnvironment variable("ROOTSTEST_FOLDER", "/expanded");
  const auto roots = New<TDSMCustomRoots>();
  const auto root = std::dynamic_pointer_cast<TTestScanRoot>(TDSMCustomRoots::Scan("${ROOTSTEST_FOLDER}/a", roots, false));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetPath(), "/expanded/a");
  EXPECT_EQ(root->Scans, 1);
  EXPECT_EQ(roots->First(), std::static_pointer_cast<IHierarchicalRoot>(root));

  // The root is made first so that the test can give it an error; Scan() then finds it by its path
  // and scans that same object. The failure also cancels the root's work, which mere removal from
  // a full collection does not.
  const auto failing = std::dynamic_pointer_cast<TTestScanRoot>(roots->CreateRootIfNotExists("/failing", true));
  failing->ScanError = "unreadable";
  EXPECT_EQ(TDSMCustomRoots::Scan("/failing", roots, false), nullptr);
  EXPECT_TRUE(HasState(failing->GetState(), rsDisposed));
  EXPECT_TRUE(failing->IsCancellationRequested());
  roots->Dispose();
}

TEST_F(RootCollectionTest, AnAsynchronousScanReturnsTheRootAndScansItOnThePool) {
  const auto roots = New<TDSMCustomRoots>();
  const auto root = std::dynamic_pointer_cast<TTestScanRoot>(TDSMCustomRoots::Scan("/async", roots, true));
  ASSERT_NE(root, nullptr);
  // The pool gives no signal here, so the test polls. The deadline keeps a scan that does not
  // start from blocking the run: after 30 seconds the loop ends and the check of the count fails.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (root->Scans == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(root->Scans, 1);
  roots->Dispose();
}

// The drive list is a source of paths and not a root itself: each volume it names becomes a root,
// and since there is no single root to return, the result is nullptr.
TEST_F(RootCollectionTest, TheDriveListScansEveryVolumeItNames) {
  const auto roots = New<TDSMCustomRoots>();
  // Without a drive list there is nothing to scan.
  EXPECT_EQ(TDSMCustomRoots::Scan("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", roots, false), nullptr);
  EXPECT_EQ(roots->GetCount(), 0);

  // The list is set as "Computer" and scanned as "computer", so the case of its name does not
  // matter.
  SetDriveListPath([] { return std::string("Computer"); });
  fFactory.Answer = [](const std::string& path) -> std::shared_ptr<IHierarchicalEnumerator> {
    if (path == "Computer")
      return New<testing::TFakeRootEnumerator>(path, "rootstest:", std::vector<std::string>{"/", "/mnt/usb"});
    return New<testing::TFakeRootEnumerator>(path, "rootstest:");
  };
  EXPECT_EQ(TDSMCustomRoots::Scan("computer", roots, false), nullptr);
  // Taken out again because the setting is not tied to this test's lifetime.
  SetDriveListPath({});
  EXPECT_EQ(PathsOf(*roots), (std::vector<std::string>{"/", "/mnt/usb"}));
  for (const auto& root : *roots) EXPECT_EQ(std::dynamic_pointer_cast<TTestScanRoot>(root)->Scans, 1);
  roots->Dispose();
}

// With room for one root, adding "/b" forces "/a" out, and the log shows that "/a" leaves before
// "/b" is reported as added. Dispose() then reports the root that is left.
TEST_F(RootCollectionTest, ObserversHearOfRootsJoiningAndLeaving) {
  TQelGlobalContainer::RegisterType<IRootObserver, TRecordingRootObserver>();
  TQelGlobalContainer::Build();
  const TScopedServiceRemoval removal(TQelGlobalContainer::ServiceName<IRootObserver>());
  TRecordingRootObserver::Heard().clear();
  const auto roots = New<TDSMCustomRoots>(1);
  (void)roots->CreateRootIfNotExists("/a", true);
  (void)roots->CreateRootIfNotExists("/b", true);
  roots->Dispose();
  EXPECT_THAT(TRecordingRootObserver::Heard(), ElementsAre("/a added", "/a removed", "/b added", "/b removed"));
}

// The virtual root counts as an element of the collection, so "/a" and it make two. It is
// nevertheless not found by its path, not listed among the scanned paths and not refreshed;
// Dispose() does reach it.
TEST_F(RootCollectionTest, RefreshAndDisposeReachEveryRealRoot) {
  TQelGlobalContainer::RegisterType<IVirtualRoot, TTestVirtualRoot, std::shared_ptr<IScanRoots>>();
  TQelGlobalContainer::Build();
  const TScopedServiceRemoval removal(TQelGlobalContainer::ServiceName<IVirtualRoot>());
  const auto roots = New<TDSMCustomRoots>();
  const auto a = std::dynamic_pointer_cast<TTestScanRoot>(roots->CreateRootIfNotExists("/a", true));
  // The first call makes the virtual root through the container, and the next call returns the
  // same object.
  const auto virtualRoot = std::dynamic_pointer_cast<TTestVirtualRoot>(roots->VirtualRoot());
  ASSERT_NE(virtualRoot, nullptr);
  EXPECT_EQ(roots->VirtualRoot(), std::static_pointer_cast<IVirtualRoot>(virtualRoot));
  EXPECT_EQ(roots->GetCount(), 2);
  EXPECT_EQ(roots->GetRootForPath("virtual:"), nullptr);
  EXPECT_EQ(TDSMCustomRoots::GetScannedPaths(roots, ";"), "\"/a\";");

  roots->Refresh(true);
  EXPECT_THAT(a->Refreshes, ElementsAre(true));
  EXPECT_TRUE(virtualRoot->Refreshes.empty());

  roots->Dispose();
  EXPECT_EQ(roots->GetCount(), 0);
  EXPECT_TRUE(HasState(a->GetState(), rsTerminated));
  EXPECT_TRUE(HasState(a->GetState(), rsDisposed));
  EXPECT_TRUE(virtualRoot->GetDisposeToken()->IsDisposed());
}

// Follows the option in both directions: switching it on moves the existing roots below the
// virtual root, and switching it off empties that root and clears the parents.
TEST_F(RootCollectionTest, GroupingScansPutsTheRootsUnderTheVirtualRootAndTakesThemOutAgain) {
  TQelGlobalContainer::RegisterType<IVirtualRoot, TTestVirtualRoot, std::shared_ptr<IScanRoots>>();
  TQelGlobalContainer::Build();
  const TScopedServiceRemoval removal(TQelGlobalContainer::ServiceName<IVirtualRoot>());
  const testing::TScopedSizeArrayOptions options;
  const auto roots = New<TDSMCustomRoots>();
  const auto a = std::dynamic_pointer_cast<TTestScanRoot>(roots->CreateRootIfNotExists("/a", true));
  const auto disposed = std::dynamic_pointer_cast<TTestScanRoot>(roots->CreateRootIfNotExists("/disposed", true));
  // A root marked as disposed but still in the collection must be left out of the grouping.
  disposed->SetState(disposed->GetState() | RootStateBit(rsDisposed));
  EXPECT_EQ(a->GetParent(), nullptr);

  options.Options().SetGroupScans(true);
  // The collection reacts to this notification, so the checks come after it and not directly after
  // the option is set.
  options.Options().Changed(TUpdateLevel::ualFull);
  const auto virtualRoot = std::dynamic_pointer_cast<TTestVirtualRoot>(roots->VirtualRoot());
  ASSERT_NE(virtualRoot, nullptr);
  EXPECT_EQ(virtualRoot->Members, (std::vector<std::shared_ptr<IHierarchicalRoot>>{a}));
  EXPECT_NE(a->GetParent(), nullptr);
  // A root made while grouping joins the virtual root at once.
  (void)roots->CreateRootIfNotExists("/b", true);
  EXPECT_EQ(virtualRoot->Members.size(), 2u);
  EXPECT_EQ(disposed->GetParent(), nullptr);

  options.Options().SetGroupScans(false);
  options.Options().Changed(TUpdateLevel::ualFull);
  EXPECT_TRUE(virtualRoot->Members.empty());
  EXPECT_EQ(a->GetParent(), nullptr);

  // A disposed collection no longer follows the options.
  roots->Dispose();
  options.Options().SetGroupScans(true);
  options.Options().Changed(TUpdateLevel::ualFull);
  EXPECT_EQ(roots->GetCount(), 0);
}

// A folder that records its refreshes.
class TRefreshableTestFolder final : public testing::TFakeResultObjectBase,
                                     public virtual IHierarchicalElement,
                                     public virtual IRefreshable {
 public:
  // The folder takes its root as a weak pointer: the root holds the folder through its top
  // element, and a strong pointer back would keep both alive.
  TRefreshableTestFolder(std::string path, std::weak_ptr<IHierarchicalRoot> root)
      : TFakeResultObjectBase(THierarchicalObjectType::htFolder, std::move(path), std::move(root)) {}
  [[nodiscard]] TFolderStates GetFolderState() const override { return {}; }
  [[nodiscard]] std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(
      const TRecursionLevel&) override {
    return nullptr;
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetSubFolder(const std::string&, bool,
                                                                  THierarchicalObjectTypes) override {
    return nullptr;
  }
  void Refresh(bool pForce) override { Refreshes.push_back(pForce); }
  std::vector<bool> Refreshes;
};

// On Linux the user's trash lies in "Trash" below XDG_DATA_HOME. Pointing the variable at the
// root's path makes "/rootstest-data/Trash" the trash folder, and its neighbour "Other" shows that
// the rest of the root is left alone.
TEST_F(RootCollectionTest, TheTrashFolderIsRefreshedWhereARootHoldsIt) {
  const testing::TScopedEnvironment dataHome("XDG_DATA_HOME", "/rootstest-data");
  const auto roots = New<TDSMCustomRoots>();
  const auto root = std::dynamic_pointer_cast<TTestScanRoot>(roots->CreateRootIfNotExists("/rootstest-data", true));
  const auto trash = New<TRefreshableTestFolder>("/rootstest-data/Trash", root);
  root->Top()->AddMember(trash);
  const auto other = New<TRefreshableTestFolder>("/rootstest-data/Other", root);
  root->Top()->AddMember(other);
  roots->UpdateRecycleFolders();
  EXPECT_THAT(trash->Refreshes, ElementsAre(true));
  EXPECT_TRUE(other->Refreshes.empty());
  roots->Dispose();
}

}  // namespace
}  // namespace qel
