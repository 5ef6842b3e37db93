#include "ntfs/search/MftSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "core/containers/ObservableConcurrentList.h"
#include "core/containers/ObserverInterfaces.h"
#include "filters/ExpressionTesting.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "ntfs/FileDictionary.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "core/threading/Processors.h"
#include "model/ResultObjectsTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/search/SearchResultList.h"
#include "ntfs/search/RemoteSearchWorkItems.h"
#include "ntfs/search/SearchWorkItems.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::MftTestEntry;

constexpr std::uint32_t kEngineTestFolder = file_attribute::kDirectory;

// A registry whose roots the test adds as they are.
class TEngineTestRoots : public TMftRoots {
 public:
  using TDSMCustomRoots::Add;
};

// Counts what the result list tells its observers.
class TResultCounter : public TInterfacedObject, public virtual IObserver<PHierarchicalObject> {
 public:
  void Update(const PHierarchicalObject&, TElementOperation pOperation) override {
    if (pOperation == TElementOperation::tvoAdd) Added.fetch_add(1);
  }
  std::atomic<int> Added{0};
};

TExpressionPtr EngineNameTest(const std::string& value) {
  return New<TStringExpression>(TStringExpressionParameters::Create(value, TStringOperator::Contains,
                                                                    TViewTypeHelper::ToMetaData(TViewType::vt_Name)));
}

std::shared_ptr<IMftSearchOptions> EngineRequest(TExpressionPtr query, std::vector<std::string> paths,
                                                 TSearchFilterFlags filterFlags = {TSearchFilterFlag::FilesFilter,
                                                                                   TSearchFilterFlag::FoldersFilter}) {
  const auto list = TConcurrentList<std::string>::CreateList();
  for (auto& path : paths) list->Add(std::move(path));
  auto and_ = New<TExpressionAnd>();
  if (query) and_->Add(query);
  return New<TMftSearchOptions>(and_, nullptr, nullptr, list, TSearchFlags{}, filterFlags);
}

// An index root filled in memory: folders 20 ("Reports") and 21, the given
// number of files spread over them and the root folder.
template <class TRoot = THierarchicalMftRoot>
std::shared_ptr<TRoot> EngineTestRoot(const std::string& path, int files, bool scanned = true) {
  auto root = New<TRoot>(path);
  root->AddItem(MftTestEntry(20, 5, "Reports", kEngineTestFolder));
  root->AddItem(MftTestEntry(21, 20, "Archive", kEngineTestFolder));
  for (int i = 0; i < files; ++i) {
    const std::int64_t parent = i % 3 == 0 ? 5 : 20 + i % 2;
    root->AddItem(MftTestEntry(1000 + i, parent, (i % 10 == 0 ? "report" : "note") + std::to_string(i) + ".txt"));
  }
  if (scanned) root->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
  return root;
}

// A root with estimates of its own: files 31, folders 2.
class TEstimatedRoot : public THierarchicalMftRoot {
 public:
  using THierarchicalMftRoot::THierarchicalMftRoot;
  std::int32_t GetEstimatedFileCount() override { return 31; }
  std::int32_t GetEstimatedFolderCount() override { return 2; }
};

bool WaitForEngineState(const IMftSearch& search, TSearchState state) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (search.GetState() != state) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

std::vector<std::string> EngineHitNames() {
  std::vector<std::string> names;
  for (const auto& hit : TBaseSearchWorkItem::ResultList()->ToArray()) names.push_back(hit->GetObjectName());
  std::sort(names.begin(), names.end());
  return names;
}

class MftSearchEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    TBaseSearchWorkItem::ResultList()->Clear();
    Supports<IObservable<PHierarchicalObject>>(TBaseSearchWorkItem::ResultList())->Subscribe(fCounter);
  }
  void TearDown() override {
    fSearch->DiscardSearch();
    Supports<IObservable<PHierarchicalObject>>(TBaseSearchWorkItem::ResultList())->Unsubscribe(fCounter);
    fRoots->Dispose();
  }

  const std::shared_ptr<TEngineTestRoots> fRoots = New<TEngineTestRoots>();
  const std::shared_ptr<TMftSearch> fSearch = New<TMftSearch>(fRoots);
  const std::shared_ptr<TResultCounter> fCounter = New<TResultCounter>();
};

TEST_F(MftSearchEngine, FillsTheResultListAndFinishes) {
  fRoots->Add(EngineTestRoot("/mnt/d", 30));
  std::vector<TSearchState> states;
  std::mutex statesLock;
  const auto handler = fSearch->GetOnStateChanged().Add([&](IInterface*, TSearchState state) {
    const std::lock_guard lock(statesLock);
    states.push_back(state);
  });

  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/d"}));
  bool finished = WaitForEngineState(*fSearch, TSearchState::ssFinished);
  // The new state is readable before the handlers hear of it.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (finished) {
    {
      const std::lock_guard lock(statesLock);
      if (!states.empty() && states.back() == TSearchState::ssFinished) break;
    }
    finished = std::chrono::steady_clock::now() < deadline;
    std::this_thread::sleep_for(1ms);
  }
  fSearch->GetOnStateChanged().Remove(handler);
  ASSERT_TRUE(finished);

  EXPECT_EQ(EngineHitNames(), (std::vector<std::string>{"Reports", "report0.txt", "report10.txt", "report20.txt"}));
  EXPECT_EQ(fCounter->Added.load(), 4);
  EXPECT_EQ(TBaseSearchWorkItem::ResultList()->ToArray()[0]->GetRoot(), fRoots->First());
  const std::lock_guard lock(statesLock);
  EXPECT_EQ(states, (std::vector<TSearchState>{TSearchState::ssDiscarded, TSearchState::ssSearching,
                                               TSearchState::ssFinished}));
}

TEST_F(MftSearchEngine, KindsOfRecordsFollowTheFilterFlags) {
  fRoots->Add(EngineTestRoot("/mnt/d", 30));
  struct TCase {
    TSearchFilterFlags Flags;
    std::vector<std::string> Hits;
  };
  const TCase cases[] = {
      {{TSearchFilterFlag::FilesFilter}, {"report0.txt", "report10.txt", "report20.txt"}},
      {{TSearchFilterFlag::FoldersFilter}, {"Reports"}},
  };
  for (const auto& c : cases) {
    fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/d"}, c.Flags));
    ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
    EXPECT_EQ(EngineHitNames(), c.Hits);
  }
}

// A search path inside a root searches what lies below that folder only;
// a path that is the root's (or one above it) searches the whole root.
TEST_F(MftSearchEngine, SearchPathsInsideARootLimitTheRecords) {
  fRoots->Add(EngineTestRoot("/mnt/d", 30));
  struct TCase {
    std::vector<std::string> Paths;
    std::vector<std::string> Hits;
  };
  const TCase cases[] = {
      {{"/mnt/d"}, {"Reports", "report0.txt", "report10.txt", "report20.txt"}},
      {{"/mnt/d/Reports"}, {"report10.txt", "report20.txt"}},
      {{"/mnt/d/reports/"}, {"report10.txt", "report20.txt"}},
      {{"/mnt/d/Reports/Archive"}, {}},
      {{"/mnt/d/Missing"}, {}},
      {{"/mnt/d/Reports", "/mnt/d"}, {"Reports", "report0.txt", "report10.txt", "report20.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Paths.front());
    fSearch->StartSearch(EngineRequest(EngineNameTest("report"), c.Paths));
    ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
    EXPECT_EQ(EngineHitNames(), c.Hits);
  }
}

TEST_F(MftSearchEngine, LargeRootsAreSharedAmongFileListItemsEachRecordOnce) {
  constexpr int kFiles = 3 * static_cast<int>(TMftFileSnapshot::kBlockEntries) + 7;
  fRoots->Add(EngineTestRoot("/mnt/big", kFiles));
  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/big"}, {TSearchFilterFlag::FilesFilter}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  EXPECT_EQ(TBaseSearchWorkItem::ResultList()->GetCount(), (kFiles + 9) / 10);
  EXPECT_EQ(fCounter->Added.load(), (kFiles + 9) / 10);
}

// The scan reads a block's names as runs that lie one after another in the
// name store: names rewritten in place (moved to the store's end), removed
// entries whose names stay behind, and block ends break or pad those runs.
TEST_F(MftSearchEngine, FilesAreFoundByTheNamesTheyHaveNowWhereverTheStoreKeepsThem) {
  constexpr int kBlock = static_cast<int>(TMftFileSnapshot::kBlockEntries);
  constexpr int kFiles = 2 * kBlock + 100;
  const auto root = EngineTestRoot("/mnt/big", kFiles);
  const auto parentOf = [](int i) -> std::int64_t { return i % 3 == 0 ? 5 : 20 + i % 2; };
  const auto nameOf = [](int i) { return (i % 10 == 0 ? "report" : "note") + std::to_string(i) + ".txt"; };
  const auto files = root->GetFiles();
  // The same name with another DOS flag is stored anew, at the store's end.
  for (const int i : {0, 1, 9, 30, kBlock - 1, kBlock, kBlock + 4, 2 * kBlock + 99}) {
    auto entry = MftTestEntry(1000 + i, parentOf(i), nameOf(i));
    entry.MftHardlinkData.MftUniqueHardlinkData.DOSName = true;
    ASSERT_TRUE(files->Update(entry, parentOf(i))) << i;
  }
  const std::vector<int> removed = {20, kBlock - 6, 2 * kBlock - 2};
  for (const int i : removed) {
    TMftItemData entry;
    ASSERT_TRUE(files->Remove(parentOf(i), nameOf(i), entry)) << i;
  }
  fRoots->Add(root);
  std::vector<std::string> expected;
  for (int i = 0; i < kFiles; i += 10)
    if (std::find(removed.begin(), removed.end(), i) == removed.end()) expected.push_back(nameOf(i));
  std::sort(expected.begin(), expected.end());

  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/big"}, {TSearchFilterFlag::FilesFilter}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  EXPECT_EQ(EngineHitNames(), expected);
}

TEST_F(MftSearchEngine, NestedSearchPathsUseTheOuterRootOnce) {
  fRoots->Add(EngineTestRoot("/mnt/d", 30));
  fRoots->Add(EngineTestRoot("/mnt/d/Users", 30));
  fSearch->StartSearch(EngineRequest(EngineNameTest("report0"), {"/mnt/d", "/mnt/d/Users"}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  ASSERT_EQ(EngineHitNames(), (std::vector<std::string>{"report0.txt"}));
  EXPECT_EQ(TBaseSearchWorkItem::ResultList()->ToArray()[0]->GetFullPath(), "/mnt/d/report0.txt");
}

// The results list asks for the search's expression at every cell it
// paints; its highlighting keeps what it found while the expression object
// stays the same. A copy made afresh at every call emptied that at every cell.
TEST_F(MftSearchEngine, HandsOutOneExpressionPerRequestAndAFreshOneAfterAStop) {
  fRoots->Add(EngineTestRoot("/mnt/d", 3));
  const auto resultsFilter = [this] {
    TExpressionPtr expression;
    const auto expressions = fSearch->GetExpressions();
    if (expressions) static_cast<void>(expressions->TryGetValue(presenter_ids::Results, expression));
    return expression;
  };
  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/d"}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  const TExpressionPtr first = resultsFilter();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(resultsFilter(), first);

  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/d"}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  const TExpressionPtr second = resultsFilter();
  EXPECT_NE(second, first) << "a new request, a new expression";
  EXPECT_EQ(resultsFilter(), second);

  // A stop cancels the expressions handed out; the list's highlighting then
  // gets one that is not cancelled.
  fSearch->Stop();
  const TExpressionPtr afterStop = resultsFilter();
  EXPECT_NE(afterStop, second);
  EXPECT_EQ(resultsFilter(), afterStop);
}

TEST_F(MftSearchEngine, AnEmptyQueryIsDiscardedUnlessAnIndexIsBeingFilled) {
  const auto root = EngineTestRoot("/mnt/d", 3);
  fRoots->Add(root);
  fSearch->StartSearch(EngineRequest(nullptr, {"/mnt/d"}));
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssDiscarded);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(TBaseSearchWorkItem::ResultList()->GetCount(), 0);

  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {}));
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssDiscarded) << "no search path";

  root->SetState(RootStateBit(rsScanning) | RootStateBit(rsAccessible));
  fSearch->StartSearch(EngineRequest(nullptr, {"/mnt/d"}));
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssInitializing);
}

TEST_F(MftSearchEngine, APathBelowAFillingVolumeWaitsAndStartsWhenTheFillEnds) {
  // The volume's root is read from its table and still filling; the folder
  // below it has a walked root of its own.
  const auto volume = New<THierarchicalMftRoot>("/mnt/vol", true, nullptr, false);
  volume->SetState(RootStateBit(rsScanning) | RootStateBit(rsAccessible));
  fRoots->Add(volume);
  fRoots->Add(EngineTestRoot<TEstimatedRoot>("/mnt/vol/Users", 31));
  const auto request = EngineRequest(EngineNameTest("report"), {"/mnt/vol/Users"});

  fSearch->StartSearch(request);
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssInitializing);
  EXPECT_TRUE(request->GetFlags().Contains(TSearchFlag::WaitForMft));
  EXPECT_EQ(TBaseSearchWorkItem::ResultList()->GetCount(), 0);

  volume->FinishScan();
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished)) << "started by the end of the fill";
  EXPECT_EQ(EngineHitNames().size(), 5U);
  EXPECT_EQ(fSearch->GetProgress(), 50 + 50) << "the search half after the index half";
}

// A new engine is in ssInitializing before its first search too; the end of
// a fill then finds no request waiting for it and starts nothing, which would
// run beside the caller's first StartSearch and replace its request.
TEST_F(MftSearchEngine, AFillThatEndsBeforeTheFirstSearchStartsNoSearchOfItsOwn) {
  const auto volume = EngineTestRoot("/mnt/vol", 3, false);
  volume->SetState(RootStateBit(rsScanning) | RootStateBit(rsAccessible));
  fRoots->Add(volume);
  (void)fSearch->GetSearchRoots();

  volume->FinishScan();
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssInitializing);
  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/vol"}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  EXPECT_EQ(EngineHitNames(), (std::vector<std::string>{"Reports", "report0.txt"}));
}

// The fill ends on its own thread while the search decides to wait for it:
// either the search starts at once or the end of the fill starts it, and it
// finishes with every hit.
TEST_F(MftSearchEngine, ASearchStartedWhileItsFillEndsFinishes) {
  const auto volume = EngineTestRoot("/mnt/vol", 3, false);
  fRoots->Add(volume);
  (void)fSearch->GetSearchRoots();
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    volume->SetState(RootStateBit(rsScanning) | RootStateBit(rsAccessible));
    std::thread fill([&volume, round] {
      if (round % 2 == 0) std::this_thread::yield();
      volume->FinishScan();
    });
    fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/vol"}));
    fill.join();
    ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished)) << EnumToString(fSearch->GetState());
    EXPECT_EQ(EngineHitNames(), (std::vector<std::string>{"Reports", "report0.txt"}));
  }
}

TEST_F(MftSearchEngine, TheVolumeItselfIsSearchedAtOnceAndFollowedWhileItFills) {
  const auto volume = EngineTestRoot("/mnt/vol", 30, false);
  volume->SetState(RootStateBit(rsScanning) | RootStateBit(rsAccessible));
  fRoots->Add(volume);

  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/vol"}));
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssSearching);
  // The first added record runs a batch at once; the second, added right
  // after, waits for the next one, which the end of the fill must not lose.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (TBaseSearchWorkItem::ResultList()->GetCount() < 4 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  volume->AddItem(MftTestEntry(5000, 5, "late report.txt"));
  while (TBaseSearchWorkItem::ResultList()->GetCount() < 5 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  volume->AddItem(MftTestEntry(5001, 5, "later report.txt"));
  volume->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));

  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  EXPECT_EQ(EngineHitNames(), (std::vector<std::string>{"Reports", "late report.txt", "later report.txt",
                                                         "report0.txt", "report10.txt", "report20.txt"}));
}

TEST_F(MftSearchEngine, ARecordBothCopiedAndNotifiedIsListedOnce) {
  const auto root = EngineTestRoot<TVirtualMftRoot>("/mnt/walked", 30, false);
  root->SetState(RootStateBit(rsScanning) | RootStateBit(rsAccessible));
  fRoots->Add(root);

  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/walked"}, {TSearchFilterFlag::FilesFilter}));
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (TBaseSearchWorkItem::ResultList()->GetCount() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  // The fill's notice of a record the copy already held comes late.
  const auto copied = MftTestEntry(1000, 5, "report0.txt");
  std::dynamic_pointer_cast<TFileDictionary>(root->GetFiles())->Observers()->Notify(&copied, TElementOperation::tvoAdd);
  root->AddItem(MftTestEntry(5000, 5, "late report.txt"));
  root->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));

  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  EXPECT_EQ(EngineHitNames(),
            (std::vector<std::string>{"late report.txt", "report0.txt", "report10.txt", "report20.txt"}));
}

TEST_F(MftSearchEngine, ProgressCountsOnceEveryIndexWorkItemHasStarted) {
  fRoots->Add(EngineTestRoot<TEstimatedRoot>("/mnt/d", 31));
  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/d"}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  EXPECT_EQ(fSearch->GetProgress(), 100);
}

// A test on the Owner column that holds every record until released.
class TBlockingOwnerTest : public testing::TFakeExpression {
 public:
  TBlockingOwnerTest() : TFakeExpression("owner", TMatchResultValue::Match, TViewTypeHelper::ToMetaData(TViewType::vt_Owner)) {}
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& item) const override {
    Entered.store(true);
    while (!Released.load()) std::this_thread::sleep_for(1ms);
    return TFakeExpression::Matches(item);
  }
  [[nodiscard]] TExpressionPtr Clone() const override { return New<TBlockingOwnerTest>(); }
  inline static std::atomic<bool> Entered{false};
  inline static std::atomic<bool> Released{false};
};

// Stops the search from another thread while a record is held in its test,
// releases the record once the stop has begun, and waits until Stop returned.
void StopWhileARecordIsHeld(TMftSearch& search) {
  std::thread stopper([&search] { search.Stop(); });
  while (!search.GetSearchCancellationToken()->IsCancellationRequested()) std::this_thread::sleep_for(1ms);
  TBlockingOwnerTest::Released = true;
  stopper.join();
}

TEST_F(MftSearchEngine, OwnerTestsRunPerFolderAndAStoppedBatchAddsNothing) {
  fRoots->Add(EngineTestRoot("/mnt/d", 30));
  TBlockingOwnerTest::Entered = false;
  TBlockingOwnerTest::Released = false;
  const auto request = EngineRequest(New<TBlockingOwnerTest>(), {"/mnt/d"}, {TSearchFilterFlag::FilesFilter});
  fSearch->StartSearch(request);
  while (!TBlockingOwnerTest::Entered.load()) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(request->GetFlags().Contains(TSearchFlag::MultiThreading));

  StopWhileARecordIsHeld(*fSearch);

  EXPECT_EQ(fSearch->GetState(), TSearchState::ssStopped);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(TBaseSearchWorkItem::ResultList()->GetCount(), 0);
}

// A test on the Owner column (slow: its records are spread over many small
// work items) that takes a while per record and keeps the most records it
// saw in test at once.
class TConcurrencyCountingTest : public testing::TFakeExpression {
 public:
  TConcurrencyCountingTest()
      : TFakeExpression("owner", TMatchResultValue::NoMatch, TViewTypeHelper::ToMetaData(TViewType::vt_Owner)) {}
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& item) const override {
    const int now = Running.fetch_add(1) + 1;
    int seen = Peak.load();
    while (now > seen && !Peak.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(200us);
    Running.fetch_sub(1);
    return TFakeExpression::Matches(item);
  }
  [[nodiscard]] TExpressionPtr Clone() const override { return New<TConcurrencyCountingTest>(); }
  inline static std::atomic<int> Running{0};
  inline static std::atomic<int> Peak{0};
};

// The limit is read when a search starts, so that a change reaches the next
// search, lowered as well as raised.
TEST_F(MftSearchEngine, ASearchRunsNoMoreThreadsAtOnceThanMaximumThreadsAllows) {
  const testing::TScopedSizeArrayOptions options;
  fRoots->Add(EngineTestRoot("/mnt/d", 2000));
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  for (const int maximum : {3, 1, 2}) {
    SCOPED_TRACE(maximum);
    options.Options().SetMaximumThreads(maximum);
    TConcurrencyCountingTest::Peak = 0;
    fSearch->StartSearch(EngineRequest(New<TConcurrencyCountingTest>(), {"/mnt/d"}, {TSearchFilterFlag::FilesFilter}));
    ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
    EXPECT_GE(TConcurrencyCountingTest::Peak.load(), 1);
    EXPECT_LE(TConcurrencyCountingTest::Peak.load(), maximum);
    EXPECT_LE(fSearch->GetThreadPool()->ThreadCount(), maximum);
    // With cores to spare the search does spread over what it may use.
    if (processors >= 4 && maximum > 1) {
      EXPECT_GT(TConcurrencyCountingTest::Peak.load(), 1);
    }
  }
}

// One pool serves every search of the engine: a stopped search and a search
// replaced by the next one leave it usable, and its threads stay for the
// next search.
TEST_F(MftSearchEngine, SearchesOneAfterAnotherShareOnePoolThatStaysUsable) {
  const testing::TScopedSizeArrayOptions options;
  options.Options().SetMaximumThreads(1);
  fRoots->Add(EngineTestRoot("/mnt/d", 2000));
  fRoots->Add(EngineTestRoot("/mnt/e", 30));
  const auto pool = fSearch->GetThreadPool();
  const std::vector<std::string> reports{"Reports", "report0.txt", "report10.txt", "report20.txt"};

  // Stopped while its records are held in their test.
  TBlockingOwnerTest::Entered = false;
  TBlockingOwnerTest::Released = false;
  fSearch->StartSearch(EngineRequest(New<TBlockingOwnerTest>(), {"/mnt/d"}, {TSearchFilterFlag::FilesFilter}));
  while (!TBlockingOwnerTest::Entered.load()) std::this_thread::sleep_for(1ms);
  StopWhileARecordIsHeld(*fSearch);
  EXPECT_EQ(fSearch->GetState(), TSearchState::ssStopped);
  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/e"}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  EXPECT_EQ(EngineHitNames(), reports);

  // Replaced by the next search while it still runs on the only thread: the
  // next one runs after it and finishes.
  TConcurrencyCountingTest::Peak = 0;
  fSearch->StartSearch(EngineRequest(New<TConcurrencyCountingTest>(), {"/mnt/d"}, {TSearchFilterFlag::FilesFilter}));
  while (TConcurrencyCountingTest::Peak.load() == 0) std::this_thread::sleep_for(1ms);
  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/e"}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  EXPECT_EQ(EngineHitNames(), reports);

  EXPECT_EQ(fSearch->GetThreadPool(), pool);
  EXPECT_GE(pool->ThreadCount(), 1);
}

// An Owner test that holds the first record it sees until released; the
// others pass at once.
class TFirstRecordHeldTest : public testing::TFakeExpression {
 public:
  TFirstRecordHeldTest()
      : TFakeExpression("owner", TMatchResultValue::NoMatch, TViewTypeHelper::ToMetaData(TViewType::vt_Owner)) {}
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& item) const override {
    if (!Held.exchange(true))
      while (!Released.load()) std::this_thread::sleep_for(1ms);
    return TFakeExpression::Matches(item);
  }
  [[nodiscard]] TExpressionPtr Clone() const override { return New<TFirstRecordHeldTest>(); }
  inline static std::atomic<bool> Held{false};
  inline static std::atomic<bool> Released{false};
};

// Runs share the pool, and each ends when its own items are done: neither an
// item of the run it replaced, still held, nor queued items of that run keep
// it from finishing.
TEST_F(MftSearchEngine, ARunFinishesWhileItemsOfTheRunItReplacedAreStillInThePool) {
  const testing::TScopedSizeArrayOptions options;
  options.Options().SetMaximumThreads(2);
  fRoots->Add(EngineTestRoot("/mnt/d", 2000));
  fRoots->Add(EngineTestRoot("/mnt/e", 30));
  TFirstRecordHeldTest::Held = false;
  TFirstRecordHeldTest::Released = false;
  // Whatever happens below, the held record is let go in the end.
  struct TRelease {
    ~TRelease() { TFirstRecordHeldTest::Released = true; }
  } release;

  fSearch->StartSearch(EngineRequest(New<TFirstRecordHeldTest>(), {"/mnt/d"}, {TSearchFilterFlag::FilesFilter}));
  while (!TFirstRecordHeldTest::Held.load()) std::this_thread::sleep_for(1ms);
  const auto pool = fSearch->GetThreadPool();
  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/e"}));
  const bool finished = WaitForEngineState(*fSearch, TSearchState::ssFinished);
  const int itemsInThePool = pool->WorkItemsCount();
  TFirstRecordHeldTest::Released = true;
  ASSERT_TRUE(finished);
  EXPECT_GE(itemsInThePool, 1) << "the replaced run's held item";
  EXPECT_EQ(EngineHitNames(), (std::vector<std::string>{"Reports", "report0.txt", "report10.txt", "report20.txt"}));
}

// Two roots searched at once on a single thread: neither waits for ever.
TEST_F(MftSearchEngine, RootsSearchedAtOnceOnOneThreadBothFinish) {
  const testing::TScopedSizeArrayOptions options;
  options.Options().SetMaximumThreads(1);
  fRoots->Add(EngineTestRoot("/mnt/d", 2000));
  fRoots->Add(EngineTestRoot("/mnt/e", 30));
  fSearch->StartSearch(EngineRequest(EngineNameTest("report1"), {"/mnt/d", "/mnt/e"}, {TSearchFilterFlag::FilesFilter}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
  // report10, report100..report190 and report1000..report1990 of /mnt/d;
  // report10 of /mnt/e.
  EXPECT_EQ(TBaseSearchWorkItem::ResultList()->GetCount(), 1 + 10 + 100 + 1);
}

TEST(MftSearchEngineLifetime, DisposingOrReleasingTheEngineEndsItsSearchThreads) {
  const auto roots = New<TEngineTestRoots>();
  roots->Add(EngineTestRoot("/mnt/d", 2000));
  for (const bool dispose : {true, false}) {
    SCOPED_TRACE(dispose);
    TBaseSearchWorkItem::ResultList()->Clear();
    auto search = New<TMftSearch>(roots);
    search->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/d"}));
    ASSERT_TRUE(WaitForEngineState(*search, TSearchState::ssFinished));
    std::shared_ptr<TWorkerThreadPool> pool = search->GetThreadPool();
    ASSERT_GE(pool->ThreadCount(), 1);
    const std::weak_ptr<TWorkerThreadPool> weakPool = pool;
    if (dispose) {
      search->Dispose();
      EXPECT_EQ(pool->ThreadCount(), 0);
    }
    pool.reset();
    search.reset();
    // The engine held the last reference (a worker may still let go of its
    // last item, which holds the engine): its release ends the threads.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!weakPool.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(weakPool.expired());
  }
  TBaseSearchWorkItem::ResultList()->Clear();
  roots->Dispose();
}

// Records that a volume's fill adds while the search follows it are tested in
// batches of their own: a batch held in its test when the search stops adds
// nothing either.
TEST_F(MftSearchEngine, ARecordOfTheFillHeldInItsTestWhenTheSearchStopsIsNotAdded) {
  // No files yet: the only file the search tests is the one the fill adds.
  const auto volume = EngineTestRoot("/mnt/vol", 0, false);
  volume->SetState(RootStateBit(rsScanning) | RootStateBit(rsAccessible));
  fRoots->Add(volume);
  TBlockingOwnerTest::Entered = false;
  TBlockingOwnerTest::Released = false;
  fSearch->StartSearch(EngineRequest(New<TBlockingOwnerTest>(), {"/mnt/vol"}, {TSearchFilterFlag::FilesFilter}));
  ASSERT_EQ(fSearch->GetState(), TSearchState::ssSearching);

  // The fill's notice of a record, repeated until the search follows the
  // fill and tests the record in a batch; the record never enters the
  // index, so that no copy of the index holds it.
  const auto files = std::dynamic_pointer_cast<TFileDictionary>(volume->GetFiles());
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  for (int number = 5000; !TBlockingOwnerTest::Entered.load(); ++number) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no record of the fill reached its test";
    const auto added = MftTestEntry(number, 5, "added" + std::to_string(number) + ".txt");
    files->Observers()->Notify(&added, TElementOperation::tvoAdd);
    std::this_thread::sleep_for(5ms);
  }
  StopWhileARecordIsHeld(*fSearch);

  EXPECT_EQ(fSearch->GetState(), TSearchState::ssStopped);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(TBaseSearchWorkItem::ResultList()->GetCount(), 0);
  EXPECT_EQ(fCounter->Added.load(), 0);
  volume->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
}

// The hits a SharePoint search service reports: files and folders of one
// folder, and one hit outside the folder it names.
class TSharepointTestHits : public TInterfacedObject, public virtual IHierarchicalEnumerator {
 public:
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_PathWithoutName)) return "/sp/docs%20and%20more/";
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_Name)) return Current().Name;
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    return column == kTotalHitsColumn ? static_cast<std::int64_t>(fHits.size()) : 0;
  }
  [[nodiscard]] std::string GetFullPath() const override { return Current().Folder + Current().Name; }
  [[nodiscard]] TAttributes GetAttributes() const override {
    return TAttributes::FromBits(Current().IsFolder ? kEngineTestFolder : 0);
  }
  [[nodiscard]] bool IsFolder() const override { return Current().IsFolder; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "sharepoint:"; }
  bool Next() override { return ++fIndex < fHits.size(); }
  void Reset(THierarchicalEnumeratorFlags) override { fIndex = static_cast<std::size_t>(-1); }
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override { return nullptr; }

 private:
  struct THit {
    std::string Folder;
    std::string Name;
    bool IsFolder;
  };
  [[nodiscard]] const THit& Current() const { return fHits.at(fIndex); }

  const std::vector<THit> fHits{{"/sp/docs and more/", "plan.docx", false},
                                {"/sp/docs and more/", "Drafts", true},
                                {"/sp/elsewhere/", "stray.docx", false}};
  std::size_t fIndex = static_cast<std::size_t>(-1);
};

TEST_F(MftSearchEngine, SharepointHitsOfTheWrongKindOrPlaceAreDropped) {
  SetSharepointSearchEnumeratorFactory(
      [](const TExpressionPtr&, const std::string&, const THierarchicalEnumeratorOptions&) {
        return std::shared_ptr<IHierarchicalEnumerator>(New<TSharepointTestHits>());
      });
  fRoots->Add(testing::TFakeResultRoot::Create("/sp"));
  struct TCase {
    TSearchFilterFlags Flags;
    std::vector<std::string> Hits;
  };
  const TCase cases[] = {
      {{TSearchFilterFlag::FilesFilter}, {"plan.docx"}},
      {{TSearchFilterFlag::FoldersFilter}, {"Drafts"}},
      {{TSearchFilterFlag::FilesFilter, TSearchFilterFlag::FoldersFilter}, {"Drafts", "plan.docx"}},
  };
  for (const auto& c : cases) {
    fSearch->StartSearch(EngineRequest(testing::FakeExpression("anything"), {"/sp"}, c.Flags));
    ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
    EXPECT_EQ(EngineHitNames(), c.Hits);
  }
  SetSharepointSearchEnumeratorFactory(nullptr);
}

// Hits are made in the result list's arena: they stay whole after their
// search and the list let go of them, and searches repeated after the list
// was emptied fill the blocks of the earlier ones instead of new memory.
TEST_F(MftSearchEngine, HitsOutliveTheirSearchAndRepeatedSearchesReuseTheListsMemory) {
  fRoots->Add(EngineTestRoot("/mnt/d", 20000));
  const auto arena = TSearchResultList::ArenaOf(TBaseSearchWorkItem::ResultList());
  ASSERT_NE(arena, nullptr);
  const auto search = [&] {
    fSearch->StartSearch(EngineRequest(EngineNameTest("note"), {"/mnt/d"}));
    EXPECT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));
    return TBaseSearchWorkItem::ResultList()->ToArray();
  };

  std::vector<PHierarchicalObject> kept = search();
  ASSERT_EQ(kept.size(), 18000u);
  std::vector<std::string> keptPaths;
  for (const auto& hit : kept) keptPaths.push_back(hit->GetFullPath());
  fSearch->DiscardSearch();
  ASSERT_EQ(TBaseSearchWorkItem::ResultList()->GetCount(), 0);
  // Another search while the first one's hits are still held elsewhere.
  EXPECT_EQ(search().size(), 18000u);
  for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i]->GetFullPath(), keptPaths[i]);
  EXPECT_EQ(kept.front()->GetRoot(), fRoots->First());
  kept.clear();

  fSearch->DiscardSearch();
  (void)search();
  const std::size_t blocks = arena->BlockCount();
  EXPECT_GT(blocks, 0u);
  for (int again = 0; again < 4; ++again) {
    fSearch->DiscardSearch();
    EXPECT_EQ(search().size(), 18000u);
  }
  // Each thread's cursor may start a block of its own; beyond that nothing grows.
  EXPECT_LE(arena->BlockCount(), blocks + static_cast<std::size_t>(GetNumberOfUsableProcessors()));
}

// A root whose place refuses the scan's check, as a WebDAV server that wants
// a sign-in does.
class TRefusingRoot : public TVirtualMftRoot {
 public:
  using TVirtualMftRoot::TVirtualMftRoot;

 protected:
  bool IsRootAccessible() override {
    throw EOSError("The server rejected the sign-in (HTTP 401.)", 1244, "http://127.0.0.1:8080/dav/");
  }
};

// The scan errors name each root that could not be reached: with the error of
// its check where the check gave one, else with its path.
TEST_F(MftSearchEngine, AnUnreachableRootIsAScanErrorWithTheReasonItsCheckGave) {
  const testing::TTemporaryFolder folder;
  const std::string missing = folder / "missing";
  fRoots->Add(New<TRefusingRoot>("/mnt/locked"));
  fRoots->Add(New<TVirtualMftRoot>(missing));
  const auto errors = TObservableConcurrentList<PHierarchicalObject>::CreateList();
  fSearch->SetScanErrors(errors);

  fSearch->StartSearch(EngineRequest(EngineNameTest("report"), {"/mnt/locked", missing}));
  ASSERT_TRUE(WaitForEngineState(*fSearch, TSearchState::ssFinished));

  std::map<std::string, std::string> reasons;
  for (const auto& error : errors->ToArray())
    reasons[error->GetFullPath()] = error->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Error));
  EXPECT_EQ(reasons, (std::map<std::string, std::string>{
                         {"/mnt/locked/", "The server rejected the sign-in (HTTP 401.) " +
                                              SysErrorMessage(1244) + ": http://127.0.0.1:8080/dav/"},
                         {missing + "/", missing + "/"}}));
}

}  // namespace
}  // namespace qel
