#include "model/results/ScanRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/dates/DateTestSupport.h"
#include "core/text/DateTimeConvert.h"
#include "model/results/ScanRootTesting.h"
#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "tests/ConcurrentTesting.h"
#include "model/RemoteStorageServiceTesting.h"

namespace qel {
namespace {

using testing::MakeTestScanRoot;
using testing::TFakeResultObject;
using testing::TScopedRootEnumeratorFactory;
using testing::TTestScanRoot;

constexpr std::uint32_t kRootReparsePoint = 0x400;
constexpr std::int64_t kTicksPerHour = 36'000'000'000;

TShellColumnId Column(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// /data with docs/{a.txt, sub/, "my docs"/} and a file collection in docs.
struct TScanRootTree {
  std::shared_ptr<TTestScanRoot> root;
  std::shared_ptr<TFakeResultObject> docs, file, sub, spaced, collection;

  explicit TScanRootTree(const std::string& path) : root(MakeTestScanRoot(path)) {
    docs = root->Top()->AddFolder("docs");
    file = docs->AddFile("a.txt");
    sub = docs->AddFolder("sub");
    spaced = root->Top()->AddFolder("my docs");
    collection = docs->AddFileCollection("files");
    root->Top()->SetPlain(TViewType::vt_Folders, 2);
    docs->SetPlain(TViewType::vt_Folders, 1);
  }
};

TEST(ScanRootTest, ANewRootWaitsForItsScanAndTerminatingOrDisposingCancelsItsWork) {
  const auto root = MakeTestScanRoot("/data");
  EXPECT_EQ(root->GetState(), 513u);
  EXPECT_FALSE(root->IsCancellationRequested());
  const auto token = root->GetDisposeToken();

  root->Terminate();
  EXPECT_TRUE(root->IsCancellationRequested());
  EXPECT_TRUE(HasState(root->GetState(), rsTerminated));
  EXPECT_FALSE(token->IsDisposed());

  const auto disposed = MakeTestScanRoot("/data");
  disposed->SetState(disposed->GetState() | RootStateBit(rsAutomaticUpdates));
  disposed->Dispose();
  EXPECT_TRUE(disposed->IsCancellationRequested());
  EXPECT_TRUE(HasState(disposed->GetState(), rsDisposed));
  EXPECT_TRUE(HasState(disposed->GetState(), rsTerminated));
  EXPECT_FALSE(HasState(disposed->GetState(), rsAutomaticUpdates));
  EXPECT_TRUE(disposed->GetDisposeToken()->IsDisposed());
}

TEST(ScanRootTest, ObjectsForPathsAreFoundByWalkingDownFromTheRootElement) {
  const TScanRootTree tree("/data");
  const THierarchicalObjectTypes folder{THierarchicalObjectType::htFolder};
  const THierarchicalObjectTypes file{THierarchicalObjectType::htFile};
  const THierarchicalObjectTypes both{THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile};
  const THierarchicalObjectTypes collection{THierarchicalObjectType::htFileCollection};
  struct Case {
    std::string path;
    THierarchicalObjectTypes types;
    std::shared_ptr<IHierarchicalObject> expected;
  };
  const Case cases[] = {
      {"/data", folder, tree.root->Top()},
      {"/data/", folder, tree.root->Top()},
      {"/", folder, nullptr},        // above the root
      {"/Data/docs", folder, nullptr},  // another folder: paths are case-sensitive
      {"/database", folder, nullptr},
      {"/data/docs", folder, tree.docs},
      {"/data/docs/", folder, tree.docs},
      {"/data/docs/sub", folder, tree.sub},
      {"/data/docs/a.txt", file, tree.file},
      {"/data/docs", file, nullptr},           // a folder is no file
      {"/data/docs/a.txt", folder, nullptr},   // nor a file a folder
      {"/data/docs/a.txt/x", both, nullptr},   // nothing lies below a file
      {"/data/docs/missing", folder, nullptr},
      {"/data/docs", collection, tree.collection},
      {"/data/my docs", folder, tree.spaced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(tree.root->GetObjectForPath(c.path, false, c.types, nullptr), c.expected);
  }
  // From another start element.
  EXPECT_EQ(tree.root->GetObjectForPath("/data/docs/sub", false, folder, tree.docs), tree.sub);
}

TEST(ScanRootTest, ObjectsBelowTheRootOfTheFileSystemAreFound) {
  const TScanRootTree tree("/");
  const THierarchicalObjectTypes folder{THierarchicalObjectType::htFolder};
  EXPECT_EQ(tree.root->GetObjectForPath("/", false, folder, nullptr), tree.root->Top());
  EXPECT_EQ(tree.root->GetObjectForPath("/docs", false, folder, nullptr), tree.docs);
  EXPECT_EQ(tree.root->GetObjectForPath("/docs/sub", false, folder, nullptr), tree.sub);
}

TEST(ScanRootTest, MissingFoldersAreMadeOnlyWhenAsked) {
  const TScanRootTree tree("/data");
  const THierarchicalObjectTypes folder{THierarchicalObjectType::htFolder};
  EXPECT_EQ(tree.root->GetObjectForPath("/data/docs/new", false, folder, nullptr), nullptr);
  const auto made = tree.root->GetObjectForPath("/data/docs/new/deeper", true, folder, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetFullPath(), "/data/docs/new/deeper");
  EXPECT_EQ(tree.root->GetObjectForPath("/data/docs/new/deeper", false, folder, nullptr), made);
}

TEST(ScanRootTest, URLsResolveOnlyWithTheRootsSchemeAndHost) {
  const TScanRootTree tree("https://host/dav");
  const THierarchicalObjectTypes folder{THierarchicalObjectType::htFolder};
  struct Case {
    std::string path;
    std::shared_ptr<IHierarchicalObject> expected;
  };
  const Case cases[] = {
      {"https://host/dav", tree.root->Top()},
      {"https://host/dav/docs", tree.docs},
      {"https://bob:secret@host/dav/docs", tree.docs},
      {"https://host/dav/my%20docs", tree.spaced},
      {"http://host/dav/docs", nullptr},
      {"https://other/dav/docs", nullptr},
      {"https://host/", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(tree.root->GetObjectForPath(c.path, false, folder, nullptr), c.expected);
  }
}

TEST(ScanRootTest, ItemEnumeratorsComeFromTheFactoryAndLinksBelowPlainFoldersAreNotEntered) {
  const TScopedRootEnumeratorFactory factory;
  const TScanRootTree tree("/data");
  const auto link = tree.docs->AddFolder("link");
  link->Attributes = TAttributes::FromBits(kRootReparsePoint | 0x10);
  const auto linkInLink = link->AddFolder("inner");
  linkInLink->Attributes = TAttributes::FromBits(kRootReparsePoint | 0x10);

  EXPECT_EQ(tree.root->GetItemEnumerator({}, link), nullptr);
  EXPECT_NE(tree.root->GetItemEnumerator({THierarchicalEnumeratorFlag::heoFollowLinks}, link), nullptr);
  EXPECT_NE(tree.root->GetItemEnumerator({}, linkInLink), nullptr);
  EXPECT_NE(tree.root->GetItemEnumerator({}, tree.sub), nullptr);
  EXPECT_NE(tree.root->GetItemEnumerator({}, nullptr), nullptr);
  EXPECT_NE(tree.root->GetItemEnumerator({}, tree.root->Top()), nullptr);

  const auto calls = factory.Calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].Path, "/data/docs/link");
  EXPECT_TRUE(calls[0].Flags.Contains(THierarchicalEnumeratorFlag::heoFollowLinks));
  EXPECT_TRUE(calls[0].HandleWildcards);
  EXPECT_EQ(calls[1].Path, "/data/docs/link/inner");
  EXPECT_EQ(calls[2].Path, "/data/docs/sub");
  EXPECT_EQ(calls[3].Path, "/data");
  EXPECT_EQ(calls[4].Path, "/data");
}

TEST(ScanRootTest, TheRootEnumeratorPrefixesItemPathsOrNamesThemByTheirDatabaseId) {
  const TScopedRootEnumeratorFactory factory;
  const TScanRootTree tree("/data");
  const auto rootEnumerator = New<testing::TFakeRootEnumerator>("/data", "rootstest:");
  rootEnumerator->PathPrefix = "vol|";
  tree.root->UseRootEnumerator(rootEnumerator);
  (void)tree.root->GetItemEnumerator({}, tree.sub);
  tree.sub->SetPlain(TShellColumnId{InternalColumnFmtid, 207}, 42);
  (void)tree.root->GetItemEnumerator({}, tree.sub);
  rootEnumerator->Features = 16;
  (void)tree.root->GetItemEnumerator({}, tree.sub);
  EXPECT_EQ(factory.Paths(), (std::vector<std::string>{"vol|/data/docs/sub", "vol|/data/docs/sub",
                                                       "vol|{SQLiteID:42}"}));
}

TEST(ScanRootTest, AnUnsupportedPathGivesNoEnumerator) {
  const TScanRootTree tree("/data");
  EXPECT_EQ(tree.root->GetItemEnumerator({}, tree.sub), nullptr);  // no factory installed
  TScopedRootEnumeratorFactory factory;
  factory.Answer = [](const std::string& path)
      -> std::shared_ptr<IHierarchicalEnumerator> { throw ENotSupportedException("unsupported " + path); };
  EXPECT_EQ(tree.root->GetItemEnumerator({}, tree.sub), nullptr);
}

TEST(ScanRootTest, TheScanTimeShowsOnceTheScanIsSomeHoursOldAndTheDateOnAnotherDay) {
  const testing::TScopedTimeZone zone("UTC");
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2026, 5, 14, 12, 0, 0, 0));
  const TQelFileTime noon = TQelFileTime::Now();
  const auto at = [&](std::int64_t hoursAgo) {
    return TQelFileTime(noon.Date() - static_cast<std::uint64_t>(hoursAgo * kTicksPerHour));
  };
  const TShellColumnId scanTime{AuxiliaryColumnFmtid, 5};
  struct Case {
    std::int64_t hoursAgo;
    bool showDate;
    std::string expected;
  };
  const Case cases[] = {
      {2, false, ""},
      {3, false, ""},
      {5, false, " (Scan of " + at(5).ToString(TDateFormat::dfTimeShort) + ")"},
      {20, false, " (Scan of " + at(20).ToString(TDateFormat::dfDate) + ")"},
      {2, true, " (Scan of " + at(2).ToString(TDateFormat::dfDate) + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hoursAgo);
    const auto root = MakeTestScanRoot("/data");
    EXPECT_EQ(root->GetFormattedString(scanTime), "");  // never scanned
    root->SetScanTimeStamp(at(c.hoursAgo));
    if (c.showDate) root->SetState(root->GetState() | RootStateBit(rsShowScanDate));
    EXPECT_EQ(root->GetFormattedString(scanTime), c.expected);
    EXPECT_EQ(root->GetPlainValue(scanTime), static_cast<std::int64_t>(at(c.hoursAgo).Date()));
  }
}

TEST(ScanRootTest, ThePercentColumnIsTheRootsShareOfTheVolumeRoundedToEven) {
  const TShellColumnId capacity{shell_column_sets::Volume, 3};
  struct Case {
    std::int64_t capacity, allocated;
    std::string expected;
  };
  for (const Case& c : {Case{0, 125, ""}, Case{1000, 125, "12 %"}, Case{1000, 135, "14 %"}, Case{1000, 1000, "100 %"}}) {
    SCOPED_TRACE(c.expected);
    const auto root = MakeTestScanRoot("/data");
    root->Top()->SetPlain(capacity, c.capacity);
    root->Top()->SetPlain(TViewType::vt_Allocated, c.allocated);
    EXPECT_EQ(root->GetFormattedString(Column(TViewType::vt_Percent)), c.expected);
  }
}

class TTitleSupplier final : public TInterfacedObject, public virtual IMetaDataSupplier {
 public:
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>&, const TShellColumnId& column,
                                     bool&) override {
    return column == TViewTypeHelper::ToMetaData(TViewType::vt_Title) ? TVariant("Data volume") : TVariant();
  }
};

TEST(ScanRootTest, TheTitleIsTheSuppliersOrThePathWithoutCredentials) {
  EXPECT_EQ(MakeTestScanRoot("/data")->GetTitle(), "/data");
  EXPECT_EQ(MakeTestScanRoot("https://bob:secret@host/my%20dav")->GetTitle(), "https://host/my dav");

  const auto supplied = MakeTestScanRoot("/data");
  supplied->UseMetaDataSupplier(New<TTitleSupplier>());
  EXPECT_EQ(supplied->GetFormattedString(Column(TViewType::vt_Name)), "Data volume");
  EXPECT_EQ(supplied->GetFormattedString(Column(TViewType::vt_Title)), "Data volume");

  const auto disposed = MakeTestScanRoot("/data");
  disposed->UseMetaDataSupplier(New<TTitleSupplier>());
  disposed->Dispose();
  EXPECT_EQ(disposed->GetTitle(), "/data");
}

TEST(ScanRootTest, ADisposedRootAnswersOnlyItsOwnColumns) {
  const auto root = MakeTestScanRoot("/data");
  root->Top()->SetText(Column(TViewType::vt_Extension), "ext");
  EXPECT_EQ(root->GetFormattedString(Column(TViewType::vt_Extension)), "ext");
  root->Dispose();
  EXPECT_EQ(root->GetFormattedString(Column(TViewType::vt_Extension)), "");
  EXPECT_EQ(root->GetFormattedString(Column(TViewType::vt_FullPath)), "/data");
  EXPECT_EQ(root->GetFormattedString(Column(TViewType::vt_Name)), "/data");
}

// Operations that only remember the root they were made for.
class TRecordedRootOperations final : public TInterfacedObject, public virtual IRootOperations {
 public:
  explicit TRecordedRootOperations(std::shared_ptr<IHierarchicalRoot> root) : Root(std::move(root)) {}
  const std::shared_ptr<IHierarchicalRoot> Root;

  TShellCommand ShowContextMenu(const THierarchicalObjects&, TPoint, const TCommandMenu&, const TCommandMenuAnchor&,
                                TBeforeCommandEvent) override {
    return {};
  }
  void ExecuteCommandOnItems(const THierarchicalObjects&, const TShellCommand&) override {}
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>&, const TShellCommand&) override {}
  [[nodiscard]] bool SupportsCommand(const TShellCommand&, const std::shared_ptr<IHierarchicalObject>&) override {
    return false;
  }
  [[nodiscard]] std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects&) override { return nullptr; }
  [[nodiscard]] std::shared_ptr<IDropTarget> GetDropTarget(const std::shared_ptr<IHierarchicalObject>&) override {
    return nullptr;
  }
  [[nodiscard]] bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>&) override { return true; }
  [[nodiscard]] std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>&, bool) override {
    return nullptr;
  }
};

TEST(ScanRootTest, RootOperationsAreResolvedByProtocolPrefixOnEveryCall) {
  TQelGlobalContainer::RegisterType<IRootOperations, TRecordedRootOperations, std::shared_ptr<IHierarchicalRoot>>(
      "rootops:");
  TQelGlobalContainer::Build();
  const testing::TScopedServiceRemoval removal(TQelGlobalContainer::ServiceName<IRootOperations>("rootops:"));

  const auto root = MakeTestScanRoot("/data");
  EXPECT_EQ(root->GetRootOperations(), nullptr);  // no protocol prefix
  root->Top()->SetText(Column(TViewType::vt_ProtocolPrefix), "rootops:");
  const auto first = std::dynamic_pointer_cast<TRecordedRootOperations>(root->GetRootOperations());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Root, std::static_pointer_cast<IHierarchicalRoot>(root));
  EXPECT_NE(root->GetRootOperations(), first);

  root->Top()->SetText(Column(TViewType::vt_ProtocolPrefix), "nothing:");
  EXPECT_EQ(root->GetRootOperations(), nullptr);
  root->Top()->SetText(Column(TViewType::vt_ProtocolPrefix), "rootops:");
  root->Dispose();
  EXPECT_EQ(root->GetRootOperations(), nullptr);
}

TEST(ScanRootTest, TheStorageServiceComesFromTheRootsEnumeratorOnceAndTheFirstStoredWins) {
  TScopedRootEnumeratorFactory factory;
  factory.Answer = [](const std::string& path) -> std::shared_ptr<IHierarchicalEnumerator> {
    return New<testing::TFakeServiceEnumerator>(path, New<testing::TStubRemoteStorageService>());
  };
  const auto root = MakeTestScanRoot("/data");
  std::vector<std::shared_ptr<IRemoteStorageService>> services(8);
  testing::RunConcurrently(8, [&](int index) { services[static_cast<std::size_t>(index)] = root->GetRemoteStorageService(); });
  ASSERT_NE(services[0], nullptr);
  for (const auto& service : services) EXPECT_EQ(service, services[0]);
  const auto asked = factory.Calls().size();
  EXPECT_EQ(root->GetRemoteStorageService(), services[0]);
  EXPECT_EQ(factory.Calls().size(), asked);  // kept, not fetched again

  factory.Answer = [](const std::string& path) -> std::shared_ptr<IHierarchicalEnumerator> {
    return New<testing::TFakeServiceEnumerator>(path, nullptr);
  };
  EXPECT_EQ(MakeTestScanRoot("/other")->GetRemoteStorageService(), nullptr);
}

class TRecordingObjectObserver final : public TInterfacedObject,
                                       public virtual IObserver<std::shared_ptr<IHierarchicalObject>> {
 public:
  void Update(const std::shared_ptr<IHierarchicalObject>& value, TElementOperation operation) override {
    Seen.emplace_back(value, operation);
  }
  std::vector<std::pair<std::shared_ptr<IHierarchicalObject>, TElementOperation>> Seen;
};

TEST(ScanRootTest, ObserversHearOfTheRootsObjectsUntilItIsDisposed) {
  const auto root = MakeTestScanRoot("/data");
  const auto observer = New<TRecordingObjectObserver>();
  root->Subscribe(observer);
  root->Notify(root->Top(), TElementOperation::tvoChanged);
  root->Dispose();
  root->Notify(root->Top(), TElementOperation::tvoRemove);
  ASSERT_EQ(observer->Seen.size(), 1u);
  EXPECT_EQ(observer->Seen[0].second, TElementOperation::tvoChanged);
}

}  // namespace
}  // namespace qel
