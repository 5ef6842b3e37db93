// Live index updates, measured over a generated tree in a temporary folder:
//
//   (a) the time to set the watches of a tree of --folders folders (default
//       20000), one inotify watch per folder;
//   (b) for --files file creations (default 1000), one at a time, the delay
//       from the file's creation on disk to its record in the index and to
//       its hit in a running search (median and worst);
//   (c) the index's heap bytes per entry before and after --cycles
//       create-and-delete cycles (default 10000) of files with new names;
//   (d) in the state the program is in after a fill (the root filled and
//       ready, watching, the search finished with its result list open), for
//       --changes file creations (default 100), one at a time, the delay from
//       the file's creation on disk to its hit in the open list, and from its
//       deletion to the hit's removal (median and worst).
//
//   live_update_bench [--folders N] [--files N] [--cycles N] [--changes N]
//
// Aim: a change is visible in a running search within 1 s.

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/containers/ConcurrentList.h"
#include "enumerators/EnumeratorFactory.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/FileDictionary.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/SearchWorkItems.h"
#include "platform/ChangeNotification.h"
#include "tests/NtfsImageBuilder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace qel;

struct TLiveBenchOptions {
  int Folders = 20000;
  int Files = 1000;
  int Cycles = 10000;
  int Changes = 100;
};

TLiveBenchOptions ParseLiveBenchOptions(int argc, char** argv) {
  TLiveBenchOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (name == "--folders") options.Folders = value;
    else if (name == "--files") options.Files = value;
    else if (name == "--cycles") options.Cycles = value;
    else if (name == "--changes") options.Changes = value;
  }
  return options;
}

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double HeapInUse() {
  ::malloc_trim(0);
  return static_cast<double>(::mallinfo2().uordblks);
}

// Waits for a condition, for at most the limit.
template <class Condition>
bool WaitForLive(Condition condition, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// (a) 20 top folders with 999 folders each below the first level.
void BenchWatchSetUp(const TLiveBenchOptions& options, const fs::path& scratch) {
  const fs::path top = scratch / "watched";
  const int perTop = 1000;
  for (int i = 0; i < options.Folders; ++i)
    fs::create_directories(top / ("t" + std::to_string(i / perTop)) / ("f" + std::to_string(i % perTop)));
  const auto start = Clock::now();
  platform::TChangeWatch watch(top.string(), platform::notify_filter::kFileName | platform::notify_filter::kFolderName,
                               true);
  const auto state = watch.Start();
  const double elapsed = Milliseconds(Clock::now() - start);
  if (state != platform::TChangeWatchState::Watching)
    std::printf("watch set-up: %zu folders watched, then the watch ended (state %d, error %u)\n", watch.WatchCount(),
                static_cast<int>(state), watch.Error());
  else
    std::printf("watch set-up: %zu folders in %.1f ms (%.2f us per folder)\n", watch.WatchCount(), elapsed,
                elapsed * 1000 / static_cast<double>(watch.WatchCount()));
  watch.Close();
  fs::remove_all(top);
}

// Arrival times of records in the index and of hits in the result list.
class TLiveArrivals : public TInterfacedObject,
                      public virtual IObserver<PMftItemData>,
                      public virtual IObserver<PHierarchicalObject> {
 public:
  void Update(const PMftItemData& pItem, TElementOperation pOperation) override {
    if (pOperation == TElementOperation::tvoAdd && pItem != nullptr)
      Note(fIndexed, pItem->MftHardlinkData.MftUniqueHardlinkData.Name);
  }
  void Update(const PHierarchicalObject& pItem, TElementOperation pOperation) override {
    if (pOperation == TElementOperation::tvoAdd && pItem) Note(fHits, pItem->GetObjectName());
    if (pOperation == TElementOperation::tvoRemove && pItem) Note(fRemovedHits, pItem->GetObjectName());
  }
  [[nodiscard]] bool Indexed(const std::string& name, Clock::time_point& at) const { return Find(fIndexed, name, at); }
  [[nodiscard]] bool Hit(const std::string& name, Clock::time_point& at) const { return Find(fHits, name, at); }
  [[nodiscard]] bool HitRemoved(const std::string& name, Clock::time_point& at) const {
    return Find(fRemovedHits, name, at);
  }

 private:
  void Note(std::map<std::string, Clock::time_point>& into, const std::string& name) {
    const auto now = Clock::now();
    std::lock_guard lock(fLock);
    into.emplace(name, now);
  }
  bool Find(const std::map<std::string, Clock::time_point>& from, const std::string& name,
            Clock::time_point& at) const {
    std::lock_guard lock(fLock);
    const auto found = from.find(name);
    if (found == from.end()) return false;
    at = found->second;
    return true;
  }
  mutable std::mutex fLock;
  std::map<std::string, Clock::time_point> fIndexed;
  std::map<std::string, Clock::time_point> fHits;
  std::map<std::string, Clock::time_point> fRemovedHits;
};

// Counts additions to the index without keeping them.
class TLiveAdditionCounter : public TInterfacedObject, public virtual IObserver<PMftItemData> {
 public:
  void Update(const PMftItemData&, TElementOperation pOperation) override {
    if (pOperation == TElementOperation::tvoAdd) Added.fetch_add(1);
  }
  std::atomic<int> Added{0};
};

class TLiveBenchRoots : public TMftRoots {
 public:
  using TDSMCustomRoots::Add;
};

void PrintDelays(const char* what, std::vector<double> delays, int expected) {
  if (delays.empty()) {
    std::printf("%s: none of %d arrived\n", what, expected);
    return;
  }
  std::sort(delays.begin(), delays.end());
  std::printf("%s: median %.2f ms, worst %.2f ms (%zu of %d)\n", what, delays[delays.size() / 2], delays.back(),
              delays.size(), expected);
}

std::shared_ptr<TVirtualMftRoot> WatchedLiveRoot(const fs::path& top) {
  const auto root = New<TVirtualMftRoot>(top.string());
  root->Scan();
  WaitForLive([&] { return !HasState(root->GetState(), rsScanning); }, std::chrono::minutes(5));
  // Held as being filled, so that a search keeps following the root.
  root->SetState(root->GetState() | RootStateBit(rsScanning) | RootStateBit(rsAutomaticUpdates));
  WaitForLive([&] { return root->IsChangeWatchSet(); }, std::chrono::minutes(1));
  return root;
}

// (b) and (c) over a tree of 100 folders with 20 files each.
void BenchDelaysAndSize(const TLiveBenchOptions& options, const fs::path& scratch) {
  const fs::path top = scratch / "indexed";
  for (int folder = 0; folder < 100; ++folder) {
    const fs::path path = top / ("folder" + std::to_string(folder));
    fs::create_directories(path);
    for (int file = 0; file < 20; ++file) std::ofstream(path / ("file" + std::to_string(file) + ".dat")) << "x";
  }
  const double heapBefore = HeapInUse();
  const auto root = WatchedLiveRoot(top);
  const auto entries = [&] { return root->GetFiles()->GetFileCount() + static_cast<std::uint64_t>(root->GetFolders()->GetCount()); };
  const double bytesBefore = (HeapInUse() - heapBefore) / static_cast<double>(entries());

  const auto roots = New<TLiveBenchRoots>();
  roots->Add(root);
  const auto arrivals = New<TLiveArrivals>();
  std::dynamic_pointer_cast<TFileDictionary>(root->GetFiles())->Observers()->Subscribe(arrivals);
  Supports<IObservable<PHierarchicalObject>>(TBaseSearchWorkItem::ResultList())->Subscribe(arrivals);
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add(root->GetPath());
  auto query = New<TExpressionAnd>();
  query->Add(New<TStringExpression>(TStringExpressionParameters::Create(
      "created", TStringOperator::Contains, TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
  const auto search = New<TMftSearch>(roots);
  search->StartSearch(New<TMftSearchOptions>(query, nullptr, nullptr, paths, TSearchFlags{},
                                             TSearchFilterFlags{TSearchFilterFlag::FilesFilter}));
  WaitForLive([&] { return search->GetState() == TSearchState::ssSearching; }, std::chrono::seconds(30));

  std::vector<double> toIndex;
  std::vector<double> toHit;
  for (int i = 0; i < options.Files; ++i) {
    const std::string name = "created" + std::to_string(i) + ".txt";
    const auto created = Clock::now();
    std::ofstream(top / ("folder" + std::to_string(i % 100)) / name) << "x";
    Clock::time_point indexed;
    Clock::time_point hit;
    WaitForLive([&] { return arrivals->Indexed(name, indexed) && arrivals->Hit(name, hit); }, std::chrono::seconds(5));
    if (arrivals->Indexed(name, indexed)) toIndex.push_back(Milliseconds(indexed - created));
    if (arrivals->Hit(name, hit)) toHit.push_back(Milliseconds(hit - created));
  }
  PrintDelays("creation to index record", toIndex, options.Files);
  PrintDelays("creation to search hit", toHit, options.Files);
  search->DiscardSearch();
  Supports<IObservable<PHierarchicalObject>>(TBaseSearchWorkItem::ResultList())->Unsubscribe(arrivals);
  const auto fileObservers = std::dynamic_pointer_cast<TFileDictionary>(root->GetFiles())->Observers();
  fileObservers->Unsubscribe(arrivals);
  TBaseSearchWorkItem::ResultList()->Clear();
  const auto additions = New<TLiveAdditionCounter>();
  fileObservers->Subscribe(additions);

  const std::uint64_t steadyEntries = entries();
  const double bytesSteady = (HeapInUse() - heapBefore) / static_cast<double>(steadyEntries);
  const fs::path churn = top / "folder0";
  for (int i = 0; i < options.Cycles; ++i) {
    const fs::path path = churn / ("cycle-file-with-a-longer-name-" + std::to_string(i) + ".tmp");
    std::ofstream(path) << "x";
    fs::remove(path);
  }
  // The cycles are applied once the entry count is back and no addition
  // has come for a second. A file deleted before its creation was read
  // may never be added at all.
  int seen = -1;
  WaitForLive(
      [&] {
        const int now = additions->Added.load();
        const bool quiet = now == seen && entries() == steadyEntries;
        seen = now;
        if (!quiet) std::this_thread::sleep_for(std::chrono::seconds(1));
        return quiet;
      },
      std::chrono::minutes(2));
  fileObservers->Unsubscribe(additions);
  const double bytesAfter = (HeapInUse() - heapBefore) / static_cast<double>(entries());
  std::printf("index heap bytes per entry: %.1f after the fill, %.1f with the %d created files, %.1f after %d "
              "create-and-delete cycles (%d added, %llu entries)\n",
              bytesBefore, bytesSteady, options.Files, bytesAfter, options.Cycles, additions->Added.load(),
              static_cast<unsigned long long>(entries()));
  roots->Dispose();
  root->Dispose();
}

// (d) over a tree of 100 folders with 20 files each, filled and left as the
// fill leaves it.
void BenchHitsAfterTheFill(const TLiveBenchOptions& options, const fs::path& scratch) {
  const fs::path top = scratch / "ready";
  for (int folder = 0; folder < 100; ++folder) {
    const fs::path path = top / ("folder" + std::to_string(folder));
    fs::create_directories(path);
    for (int file = 0; file < 20; ++file) std::ofstream(path / ("file" + std::to_string(file) + ".dat")) << "x";
  }
  const auto root = New<TVirtualMftRoot>(top.string());
  root->Scan();
  WaitForLive([&] { return !HasState(root->GetState(), rsScanning); }, std::chrono::minutes(5));
  root->SetState(root->GetState() | RootStateBit(rsAutomaticUpdates));
  WaitForLive([&] { return root->IsChangeWatchSet(); }, std::chrono::minutes(1));
  const auto roots = New<TLiveBenchRoots>();
  roots->Add(root);
  const auto arrivals = New<TLiveArrivals>();
  const auto list = Supports<IObservable<PHierarchicalObject>>(TBaseSearchWorkItem::ResultList());
  list->Subscribe(arrivals);
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add(root->GetPath());
  auto query = New<TExpressionAnd>();
  query->Add(New<TStringExpression>(TStringExpressionParameters::Create(
      "appeared", TStringOperator::Contains, TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
  const auto search = New<TMftSearch>(roots);
  search->StartSearch(New<TMftSearchOptions>(query, nullptr, nullptr, paths, TSearchFlags{},
                                             TSearchFilterFlags{TSearchFilterFlag::FilesFilter}));
  WaitForLive([&] { return search->GetState() == TSearchState::ssFinished; }, std::chrono::seconds(30));
  const bool ready = HasState(root->GetState(), rsScanned) && !HasState(root->GetState(), rsScanning);
  std::printf("after the fill: root %s, search %s\n", ready ? "filled and ready" : "NOT ready",
              search->GetState() == TSearchState::ssFinished ? "finished" : "NOT finished");

  std::vector<double> toHit;
  std::vector<double> toRemoval;
  for (int i = 0; i < options.Changes; ++i) {
    const std::string name = "appeared" + std::to_string(i) + ".txt";
    const fs::path path = top / ("folder" + std::to_string(i % 100)) / name;
    const auto created = Clock::now();
    std::ofstream(path) << "x";
    Clock::time_point at;
    if (WaitForLive([&] { return arrivals->Hit(name, at); }, std::chrono::seconds(5)))
      toHit.push_back(Milliseconds(at - created));
    const auto deleted = Clock::now();
    fs::remove(path);
    if (WaitForLive([&] { return arrivals->HitRemoved(name, at); }, std::chrono::seconds(5)))
      toRemoval.push_back(Milliseconds(at - deleted));
  }
  PrintDelays("after the fill: creation to hit in the open list", toHit, options.Changes);
  PrintDelays("after the fill: deletion to the hit's removal", toRemoval, options.Changes);
  search->DiscardSearch();
  list->Unsubscribe(arrivals);
  TBaseSearchWorkItem::ResultList()->Clear();
  roots->Dispose();
  root->Dispose();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    bench::PrintBenchSetting("live_update_bench");
    const TLiveBenchOptions options = ParseLiveBenchOptions(argc, argv);
    const qel::testing::TScopedSizeArrayOptions productOptions;
    RegisterProgramEnumerators();
    const tolvane::testing::TTemporaryFolder scratch;
    BenchWatchSetUp(options, scratch.Path());
    BenchDelaysAndSize(options, scratch.Path());
    BenchHitsAfterTheFill(options, scratch.Path());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "live_update_bench: %s\n", error.what());
    return 1;
  }
}
