#pragma once
// One timed search through the engine, as the search benchmarks run it: first
// hit, finished, CPU time of the process and hits; and the series of a row's
// runs.

#include <chrono>
#include <memory>
#include <thread>

#include "bench/BenchSupport.h"
#include "bench/FirstHitObserver.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/SearchWorkItems.h"

namespace bench {

struct TEngineRun {
  double FirstHit = -1;  // seconds; -1 when nothing was found
  double Finished = 0;
  double Cpu = 0;
  long Hits = 0;
};

inline TEngineRun RunEngine(qel::IMftSearch& search, const std::shared_ptr<qel::IMftSearchOptions>& request,
                            TFirstHit& firstHit) {
  using Clock = std::chrono::steady_clock;
  search.DiscardSearch();
  firstHit.Reset();
  TEngineRun run;
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = Clock::now();
  search.StartSearch(request);
  // Waits without spinning, so that the CPU time is the search's own.
  while (search.GetState() == qel::TSearchState::ssSearching)
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  run.Finished = std::chrono::duration<double>(Clock::now() - start).count();
  run.Cpu = ProcessCpuSeconds() - cpuBefore;
  if (firstHit.Seen()) run.FirstHit = firstHit.SecondsSince(start);
  run.Hits = qel::TBaseSearchWorkItem::ResultList()->GetCount();
  return run;
}

// The figures of a row's runs.
struct TEngineRunSeries {
  TFigureSeries FirstHit, Finished, Cpu;
  long Hits = 0;  // the last run's

  void Add(const TEngineRun& run) {
    if (run.FirstHit >= 0) FirstHit.Add(run.FirstHit);
    Finished.Add(run.Finished);
    Cpu.Add(run.Cpu);
    Hits = run.Hits;
  }
};

}  // namespace bench
