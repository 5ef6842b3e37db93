// Searches one index root of 1,000,000 entries (900,000 files in 100,000
// folders, added in memory; a tenth of the names mixed case, accented,
// Cyrillic, CJK or with emoji) through the search engine, on 1, 2 and all
// usable cores, and prints per query the time until the first hit is in the
// result list, the time until the search has finished, the hits, the CPU
// time, and the index's bytes per entry (names included, from the resident
// set). As reference, in the same run, grep over a file of the same
// 1,000,000 full paths, with its exact command and the ratio. Every query
// finds exactly the entries grep counts: a row whose hits differ from grep's
// in any run is reported and makes the program end with status 1.
//
//   search_bench [--entries N] [--runs R] [--no-grep] [--only TEXT]
//
// --only runs just the queries whose title holds TEXT. The index, the paths
// file and the queries come from bench/BenchIndex.h (result_list_bench uses
// them too).

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/BenchIndex.h"
#include "bench/BenchSupport.h"
#include "bench/EngineRun.h"
#include "bench/FirstHitObserver.h"
#include "bench/PeerProgram.h"
#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "core/containers/ObserverInterfaces.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/SearchWorkItems.h"
#include "platform/Thread.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace qel;

struct TOptions {
  int Entries = 1000000;
  int Runs = 5;
  bool Grep = true;
  // Only the queries whose title holds this text; all when empty.
  std::string Only;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--entries" && i + 1 < argc) options.Entries = std::max(1000, std::atoi(argv[++i]));
    else if (argument == "--runs" && i + 1 < argc) options.Runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--no-grep") options.Grep = false;
    else if (argument == "--only" && i + 1 < argc) options.Only = argv[++i];
  }
  return options;
}

using namespace ::bench;

// Confines this thread, and the search threads it starts from now on, to the
// first `count` usable processors.
void RestrictToCores(const std::vector<int>& usable, int count) {
  (void)platform::SetCurrentThreadAffinity(std::vector<int>(usable.begin(), usable.begin() + count));
}

double Ms(double seconds) { return seconds * 1000.0; }

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  bench::PrintBenchSetting("search_bench");
  const std::vector<int> usable = platform::CurrentThreadAffinity();
  if (usable.empty()) {
    std::fprintf(stderr, "search_bench: the processors this process may use are unknown\n");
    return 2;
  }

  const auto fillStart = Clock::now();
  TBenchIndex index = BuildIndex(options.Entries);
  std::printf("index: %d entries in %.0f ms, %.1f bytes per entry (resident set, names included)\n",
              options.Entries, Ms(std::chrono::duration<double>(Clock::now() - fillStart).count()),
              index.BytesPerEntry);

  const fs::path folder = fs::temp_directory_path() / "tolvane-search-bench";
  fs::create_directories(folder);
  const std::string pathsFile = (folder / "paths.txt").string();
  WritePaths(options.Entries, pathsFile);

  const auto roots = New<TBenchRoots>();
  roots->Add(index.Root);
  const auto firstHit = New<TFirstHit>();
  Supports<IObservable<PHierarchicalObject>>(TBaseSearchWorkItem::ResultList())->Subscribe(firstHit);

  // 1, 2 and all usable cores, as far as there are that many.
  std::vector<int> coreCounts{1};
  for (const int cores : {2, static_cast<int>(usable.size())})
    if (cores > coreCounts.back() && cores <= static_cast<int>(usable.size())) coreCounts.push_back(cores);
  std::printf("%d runs each, medians; times in ms\n\n", options.Runs);
  std::printf("%-28s %5s %10s %10s %9s %9s | %9s %9s %9s %7s\n", "query", "cores", "first hit", "finished",
              "cpu", "hits", "grep", "grep cpu", "grep hits", "ratio");
  int differingRows = 0;
  for (const auto& query : BenchQueries()) {
    if (std::string(query.Title).find(options.Only) == std::string::npos) continue;
    bench::TPeerRun peer;
    bench::TFigureSeries peerWall, peerCpu;
    // grep's count, the same in every run; none when a run failed or two
    // runs disagreed.
    std::optional<long> peerHits;
    if (options.Grep) {
      RestrictToCores(usable, static_cast<int>(usable.size()));
      for (int run = 0; run < options.Runs; ++run) {
        peer = bench::RunPeer(GrepCommand(query, pathsFile));
        peerWall.Add(peer.Wall);
        peerCpu.Add(peer.Cpu);
        const auto count = PeerHitCount(peer);
        peerHits = run == 0 || peerHits == count ? count : std::nullopt;
      }
    }
    for (const int cores : coreCounts) {
      RestrictToCores(usable, cores);
      // The engine keeps its search threads warm for as long as it lives, and
      // they keep the processors they were started on: each row gets an
      // engine of its own, started on the row's processors.
      const auto search = New<TMftSearch>(roots);
      const auto request = QueryRequest(query);
      bench::TEngineRunSeries runs;
      // The hits of a run that found other than grep, the last such run's.
      std::optional<long> differing;
      for (int run = 0; run < options.Runs; ++run) {
        const auto result = bench::RunEngine(*search, request, *firstHit);
        runs.Add(result);
        if (options.Grep && peerHits != result.Hits) differing = result.Hits;
      }
      const double ratio = peerWall.Empty() ? 0 : runs.Finished.Median() / peerWall.Median();
      std::printf("%-28s %5d %10s %10.2f %9.2f %9ld | %9.2f %9.2f %9s %6.2fx\n", query.Title, cores,
                  runs.FirstHit.Empty() ? "-" : std::to_string(Ms(runs.FirstHit.Median())).substr(0, 6).c_str(),
                  Ms(runs.Finished.Median()), Ms(runs.Cpu.Median()), runs.Hits,
                  peerWall.Empty() ? 0.0 : Ms(peerWall.Median()),
                  peerCpu.Empty() ? 0.0 : Ms(peerCpu.Median()), PeerCount(peer).c_str(), ratio);
      search->DiscardSearch();
      search->Dispose();
      if (differing) {
        ++differingRows;
        if (peerHits)
          std::printf("  HITS DIFFER: Tolvane found %ld, grep %ld (%s, %d cores)\n", *differing, *peerHits,
                      query.Title, cores);
        else
          std::printf("  HITS DIFFER: Tolvane found %ld, grep gave no count alike in every run (exit status %d, output \"%s\"; "
                      "%s, %d cores)\n",
                      *differing, peer.ExitStatus, PeerCount(peer).c_str(), query.Title, cores);
      }
    }
    if (options.Grep) std::printf("  peer: %s\n", GrepCommand(query, pathsFile).ToString().c_str());
  }
  RestrictToCores(usable, static_cast<int>(usable.size()));
  roots->Dispose();
  fs::remove_all(folder);
  if (differingRows > 0) {
    std::fprintf(stderr, "search_bench: FAILED: %d row(s) found other hits than grep\n", differingRows);
    return 1;
  }
  return 0;
}
