// The natural-order comparison that view models break ties with and sort
// names by (CompareTextLogical: digit runs by their numbers, case ignored),
// over 1,000,000 file names, in nanoseconds per comparison: one pass of
// pairs, and a full sort. Peers on the same names: glibc's strverscmp in
// this process, and `sort -V` as a program (the exact command is printed).
// The peers order case-sensitively by bytes, so they do less work per
// comparison than a case-blind natural order; they bound what a comparison
// of this kind can cost.
//
//   viewmodel_sort_bench [count]     (default 1,000,000 names)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "columns/ViewTypes.h"
#include "core/text/TextCompare.h"
#include "model/results/ViewModelProviderSortKeys.h"
#include "model/search/SearchResultSortOrder.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/search/MftHitSources.h"

namespace bench {
namespace {

// File names as result lists hold them: numbered photos and versions, words
// in mixed case, a few non-ASCII names that leave the fast path.
std::vector<std::string> MakeSortNames(const std::size_t count) {
  static constexpr const char* kStems[] = {"IMG_", "report v", "Invoice-", "track ", "x", "Setup-x64-v", "notes",
                                           "Backup ", "photo(", "DSC"};
  static constexpr const char* kExtensions[] = {".jpg", ".pdf", ".docx", ".mp3", "", ".exe", ".txt", ".zip"};
  static constexpr const char* kNonAscii[] = {"\xC3\x9C" "bersicht ", "R\xC3\xA9sum\xC3\xA9 ", "Gr\xC3\xB6\xC3\x9F" "e "};
  // The seed is fixed and the raw generator output is reduced with %, so each run gets the same
  // names. A smaller count yields the first names of a larger one.
  std::mt19937_64 random(20240612);
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    // About one name in twenty starts with a non-ASCII stem.
    std::string name = random() % 20 == 0 ? kNonAscii[random() % 3] : kStems[random() % 10];
    // A third of the names are put through tolower on their first byte, so equal stems meet in
    // both cases. The cast matters: tolower needs an unsigned char value, and a lead byte such as
    // C3 can be negative as a plain char.
    if (random() % 3 == 0) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    // Numbers have one to five digits without padding, so pairs like IMG_9 and IMG_10 occur, where
    // order by number and order by character disagree.
    name += std::to_string(random() % 100'000);
    if (random() % 4 == 0) name += "." + std::to_string(random() % 20);
    name += kExtensions[random() % 8];
    names.push_back(std::move(name));
  }
  return names;
}

// One timed pass. The figure per comparison divides by Compares, so it needs at least one: 0.2 s
// over 1,000,000 comparisons is 200 ns.
struct TCompareTiming {
  double Wall = 0;
  double Cpu = 0;
  std::uint64_t Compares = 0;
  [[nodiscard]] double NsPerCompare() const { return Wall * 1e9 / static_cast<double>(Compares); }
};

template <class Compare>
TCompareTiming TimePairs(const std::vector<std::string>& names, Compare compare) {
  TCompareTiming timing;
  const double cpuBefore = ProcessCpuSeconds();
  const auto started = std::chrono::steady_clock::now();
  // Collects the results so that the compiler cannot remove the comparisons; the test after the
  // timing is what makes the sum count as used.
  long long sink = 0;
  // Name i meets name (i * 7919 + 1) % count: of a million, name 0 meets 1, name 1 meets 7920 and
  // name 2 meets 15839. The partners depend only on the count, so all comparers get the same
  // pairs.
  const std::size_t count = names.size();
  // Each name against one a fixed stride away: neighbours of a sort differ
  // late, far ones early; both occur.
  for (std::size_t index = 0; index < count; ++index) sink += compare(names[index], names[(index * 7919 + 1) % count]);
  timing.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  timing.Cpu = ProcessCpuSeconds() - cpuBefore;
  timing.Compares = count;
  if (sink == 42) std::printf(" ");
  return timing;
}

// The names come by value: the copy is made before the clock starts, and the caller's vector stays
// unsorted for the next comparer.
template <class Compare>
TCompareTiming TimeSort(std::vector<std::string> names, Compare compare) {
  TCompareTiming timing;
  const double cpuBefore = ProcessCpuSeconds();
  const auto started = std::chrono::steady_clock::now();
  // std::sort may copy its comparator; capturing by reference makes all copies raise the same
  // counter.
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    ++timing.Compares;
    // Turns the three-way result into the strict "less" that std::sort requires; with <= equal
    // names would break its contract.
    return compare(a, b) < 0;
  });
  timing.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  timing.Cpu = ProcessCpuSeconds() - cpuBefore;
  return timing;
}

void PrintTiming(const char* what, const TCompareTiming& timing) {
  std::printf("  %-44s %8.1f ns/compare  %10llu compares  wall %6.3f s  cpu %6.3f s\n", what, timing.NsPerCompare(),
              static_cast<unsigned long long>(timing.Compares), timing.Wall, timing.Cpu);
}

// These wrappers give the three comparisons one signature, so that the timing templates can take
// any of them.
int CompareLogical(const std::string& a, const std::string& b) { return qel::CompareTextLogical(a, b); }
int CompareCollated(const std::string& a, const std::string& b) {
  return qel::text_detail::CompareTextLogicalCollated(a, b);
}
// strverscmp stops at a NUL byte; the generated names contain none.
int CompareVersions(const std::string& a, const std::string& b) { return ::strverscmp(a.c_str(), b.c_str()); }

// Writes the names to a temporary file and times the program on it. Writing the file is outside
// the figure; starting the process and reading the file are inside.
void RunSortPeer(const std::vector<std::string>& names) {
  char path[] = "/tmp/viewmodel_sort_bench_XXXXXX";
  // mkstemp creates the file and opens it. Only the name is needed, so the handle is closed and a
  // stream opens the file again.
  const int handle = ::mkstemp(path);
  if (handle < 0) throw std::runtime_error("cannot make the names file");
  ::close(handle);
  {
    // The block closes the stream, and so flushes it, before sort reads the file.
    std::ofstream file(path, std::ios::binary);
    for (const auto& name : names) file << name << '\n';
  }
  // One thread, to be comparable with std::sort in this process, and a large buffer so that the
  // sort can stay in memory.
  const TPeerCommand command{"C", {"sort", "-V", "--parallel=1", "-S", "512M", path}};
  std::printf("\npeer program: %s\n", command.ToString().c_str());
  const TPeerRun run = RunPeer(command);
  ::unlink(path);
  // Checked after the unlink, so a failed sort leaves no file behind.
  if (run.ExitStatus != 0) throw std::runtime_error("sort -V failed");
  // sort's comparison count is not visible: n log2 n is the least a
  // comparison sort needs, so the figure per compare is an upper bound.
  const double n = static_cast<double>(names.size());
  // For 1,000,000 names this is about 19.9 million, so a wall time of 1 s prints about 50 ns. It
  // needs more than one name, since log2 of 1 is 0.
  const double compares = n * std::log2(n);
  std::printf("  %-44s %8.1f ns/compare (wall / n log2 n)  wall %6.3f s  cpu %6.3f s\n", "sort -V (read, sort, write)",
              run.Wall * 1e9 / compares, run.Wall, run.Cpu);
}

// Measured runs. The loops count from 0 up to and including this number, so there are six passes
// and the first is the warm-up.
constexpr int kListSortRuns = 5;

// The warm-up's wall time stands apart in FirstWall, so that it does not move the medians but can
// still be printed.
struct TListSortTiming {
  TFigureSeries Wall;
  TFigureSeries Cpu;
  double FirstWall = 0;
};

// Calls sort once as a warm-up and then kListSortRuns times. The callable must do the full work at
// each call; anything it keeps between calls would shorten the later runs.
template <class Sort>
TListSortTiming TimeListSorts(Sort sort) {
  TListSortTiming timing;
  for (int run = 0; run <= kListSortRuns; ++run) {
    const double cpuBefore = ProcessCpuSeconds();
    const auto started = std::chrono::steady_clock::now();
    sort();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    if (run == 0) {
      timing.FirstWall = wall;
      continue;
    }
    timing.Wall.Add(wall);
    timing.Cpu.Add(cpu);
  }
  return timing;
}

// The last column is the median over the peer's: 100 ms against 200 ms prints 0.50x. The lower
// limit keeps a peer time of 0 from dividing by zero.
void PrintListSortRow(const char* what, const TListSortTiming& timing, const double peerWall) {
  std::printf("  %-52s wall %7.1f ms (first %7.1f)  cpu %7.1f ms  %5.2fx sort -f\n", what, timing.Wall.Median() * 1e3,
              timing.FirstWall * 1e3, timing.Cpu.Median() * 1e3, timing.Wall.Median() / std::max(peerWall, 1e-9));
}

// The hits of a search over an index of the names, sorted by the Name column.
void BenchListSort(const std::size_t count) {
  using namespace qel;
  // The index is filled in memory from generated names, so no volume is read. The steps build on
  // each other: entries, state, snapshot, live positions, then a list whose hits refer to that
  // snapshot.
  const auto names = MakeSortNames(count);
  const auto root = New<THierarchicalMftRoot>("/bench");
  for (std::size_t i = 0; i < names.size(); ++i) {
    TMftItemData entry;
    // Record numbers start at 1000 and rise by one, so they are unique and never equal the parent
    // number 5 that all entries share.
    entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = static_cast<std::int64_t>(1000 + i);
    entry.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(0x20);
    entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = 5;
    entry.MftHardlinkData.MftUniqueHardlinkData.Name = names[i];
    entry.MftFileSizeData.Size = static_cast<std::int64_t>(i % 100'000);
    entry.NumberOfHardlinks = 1;
    root->AddItem(entry);
  }
  // No scan runs here, so the scanned and accessible bits are set by hand.
  root->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
  const auto snapshot = std::make_shared<const TMftFileSnapshot>(root->GetFiles()->GetSnapshot(nullptr, nullptr));
  std::vector<std::uint32_t> positions;
  // Collects the positions that the snapshot reports as live; the list gets these numbers, not the
  // names.
  snapshot->ForEachLive([&](std::size_t position) { positions.push_back(static_cast<std::uint32_t>(position)); });
  const auto list = std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
  list->AddHits(std::make_shared<TMftSnapshotHitSource>(root, snapshot), positions);
  const TShellColumnId name = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  // Says in capitals when the hits are not kept compact, because the first figure below is
  // labelled as taking its keys from the snapshot.
  std::printf("\nsort of a result list of %d hits by Name (%s), %d runs after a warm-up:\n", list->GetCount(),
              list->KeepsHitsCompact() ? "hits kept compact" : "HITS KEPT AS OBJECTS", kListSortRuns);

  // The peer first, so that its figure is there for the ratios.
  char path[] = "/tmp/viewmodel_sort_bench_names_XXXXXX";
  const int handle = ::mkstemp(path);
  if (handle < 0) throw std::runtime_error("cannot make the names file");
  ::close(handle);
  {
    std::ofstream file(path, std::ios::binary);
    for (const auto& each : names) file << each << '\n';
  }
  // Case is folded here, unlike in sort -V above, and no thread limit is given, so sort may use
  // several cores and its CPU time can exceed its wall time.
  const TPeerCommand peer{"C.UTF-8", {"sort", "-f", "-o", "/dev/null", path}};
  TListSortTiming peerTiming;
  // Follows the pattern of TimeListSorts but takes the times from RunPeer, as the work happens in
  // a child process.
  for (int run = 0; run <= kListSortRuns; ++run) {
    const TPeerRun result = RunPeer(peer);
    if (result.ExitStatus != 0) throw std::runtime_error("sort -f failed");
    if (run == 0) {
      peerTiming.FirstWall = result.Wall;
      continue;
    }
    peerTiming.Wall.Add(result.Wall);
    peerTiming.Cpu.Add(result.Cpu);
  }
  ::unlink(path);
  const double peerWall = peerTiming.Wall.Median();

  // Set by each sort to the size of the order it returned, which is checked once the timing is
  // over.
  std::size_t sorted = 0;
  const auto fromHits = TimeListSorts([&] {
    sorted = SortResultListOrder(*list, name, TSortDirection::sdAscending, false).size();
  });
  // Compares the number of hits only; the order itself is not checked.
  if (sorted != names.size()) throw std::runtime_error("the list's sort lost hits");
  PrintListSortRow("SortResultListOrder (keys from the snapshot)", fromHits, peerWall);

  std::vector<std::shared_ptr<IMetaDataFormatter>> objects;
  // The row objects are fetched before the clock starts, so the second figure covers making the
  // keys and ordering them, not making the objects.
  for (const auto& object : list->ToArray()) objects.push_back(object);
  const auto fromObjects = TimeListSorts([&] {
    // The keys are made inside the timed call, so each run pays for them again.
    sorted = TViewModelSortKeys::Make(name, 1, false, objects)->StableOrder(false).size();
  });
  PrintListSortRow("keys from the rows' objects (as the view's rows do)", fromObjects, peerWall);
  std::printf("  %-52s wall %7.1f ms (first %7.1f)  cpu %7.1f ms\n", "peer: sort -f (read, sort, write)", peerWall * 1e3,
              peerTiming.FirstWall * 1e3, peerTiming.Cpu.Median() * 1e3);
  std::printf("  peer command: %s\n", peer.ToString().c_str());
  std::printf("  aim: the list's sort within 1x sort -f: %s\n", fromHits.Wall.Median() <= peerWall ? "met" : "NOT MET");
  // Drops the references held here before the list is disposed.
  objects.clear();
  list->Dispose();
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  try {
    // The first argument is the number of names for the comparison passes, the second the number
    // of hits for the list sort.
    const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    const std::size_t hits = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 205'000;
    bench::PrintBenchSetting("viewmodel_sort_bench");
    // A count of 0 runs the list sort alone, for example with the arguments 0 50000. Text that is
    // no number parses as 0 and comes here too. It also keeps the passes below from dividing by
    // zero comparisons.
    if (count == 0) {
      bench::BenchListSort(hits);
      return 0;
    }
    const auto names = bench::MakeSortNames(count);
    std::printf("%zu names, resident after making them %.1f MiB\n\n", names.size(), bench::PeakResidentMiB());

    std::printf("one pass of %zu pairs:\n", names.size());
    bench::PrintTiming("CompareTextLogical", bench::TimePairs(names, bench::CompareLogical));
    bench::PrintTiming("CompareTextLogical, collator only (no fast path)",
                       bench::TimePairs(names, bench::CompareCollated));
    bench::PrintTiming("peer: strverscmp (glibc, case-sensitive)", bench::TimePairs(names, bench::CompareVersions));

    std::printf("\nstd::sort of %zu names:\n", names.size());
    // The collator-only variant is timed on pairs alone and has no sort of its own.
    bench::PrintTiming("CompareTextLogical", bench::TimeSort(names, bench::CompareLogical));
    bench::PrintTiming("peer: strverscmp", bench::TimeSort(names, bench::CompareVersions));

    bench::RunSortPeer(names);
    // Makes its own names from the same seed, so with the default counts its 205,000 names are the
    // first 205,000 of the million above.
    bench::BenchListSort(hits);
    std::printf("\npeak memory %.1f MiB (process peak RSS)\n", bench::PeakResidentMiB());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "viewmodel_sort_bench: %s\n", error.what());
    return 1;
  }
}
