// Refills an index root again and again and prints what each leaves
// resident, beside the heap the process has in use at that moment: the
// difference is memory the allocator keeps although nothing uses it.
//
//   index_refill_bench [--files N] [--refills R] [--threads T]
//
// The root is a virtual root over bench/DiskBenchTree.h's tree of N files
// (default 1,000,000) in N/100 folders, kept in the cache folder. The first
// fill and each of the R refills (default 4, through Refresh as the window's
// Rescan does) show their wall and CPU time and, as growth since the start,
// the resident set (/proc/self/statm), the heap in use (mallinfo2: in the
// heaps and in single mappings) and the peak resident set. The heap in use
// is the peer figure: what the resident set would be if the allocator kept
// nothing unused. The benchmark itself trims nothing: the figures are what
// the program leaves.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/BenchSupport.h"
#include "bench/DiskBenchTree.h"
#include "core/Core.h"
#include "enumerators/EnumeratorFactory.h"
#include "model/ResultModelTypes.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/roots/MftRootOptions.h"
#include "ntfs/roots/VirtualMftRoot.h"

namespace {

using namespace qel;
using Clock = std::chrono::steady_clock;

struct TRefillBenchOptions {
  int Files = 1000000;
  int Refills = 4;
  int Threads = 0;  // the options' default
};

TRefillBenchOptions ParseRefillBenchOptions(int argc, char** argv) {
  TRefillBenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--files" && i + 1 < argc) {
      options.Files = std::max(100, std::atoi(argv[++i]));
    } else if (argument == "--refills" && i + 1 < argc) {
      options.Refills = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--threads" && i + 1 < argc) {
      options.Threads = std::max(1, std::atoi(argv[++i]));
    } else {
      throw std::invalid_argument("usage: index_refill_bench [--files N] [--refills R] [--threads T]");
    }
  }
  return options;
}

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0;
  std::int64_t resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident * ::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double HeapInUseMiB() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1 << 20);
}

double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return static_cast<double>(std::stoll(line.substr(6))) / 1024;
  return 0;
}

void WaitForFillEnd(const IHierarchicalRoot& root) {
  while (HasState(root.GetState(), rsScanning)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Memory as growth since the start, so that the program's own image and
// libraries do not count.
struct TMemory {
  double Resident = 0;
  double InUse = 0;
};

void PrintRow(const char* label, double wall, double cpu, const TMemory& before, double peak) {
  const double resident = ResidentMiB() - before.Resident;
  const double inUse = HeapInUseMiB() - before.InUse;
  std::printf("  %-10s %9.2f s %9.2f s %10.1f MiB %10.1f MiB %10.1f MiB %10.1f MiB\n", label, wall, cpu, resident,
              inUse, resident - inUse, peak - before.Resident);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TRefillBenchOptions options = ParseRefillBenchOptions(argc, argv);
    bench::PrintBenchSetting("index_refill_bench");
    const qel::testing::TScopedSizeArrayOptions productOptions;
    if (options.Threads > 0) productOptions.Options().SetMaximumThreads(options.Threads);
    RegisterProgramEnumerators();
    bench::TDiskBenchTree tree({options.Files, std::max(1, options.Files / 100), 20250101});
    const auto made = Clock::now();
    const bool fresh = tree.Ensure();
    std::printf("tree: %d files, %s %s (%.1f s); fill threads per root: %d\n", options.Files,
                fresh ? "made in" : "reused from", tree.Folder().c_str(),
                std::chrono::duration<double>(Clock::now() - made).count(), MftRootMaximumThreads());
    const TMemory before{ResidentMiB(), HeapInUseMiB()};
    std::printf("before: resident %.1f MiB, heap in use %.1f MiB; below, growth since then\n", before.Resident,
                before.InUse);
    std::printf("  %-10s %11s %11s %14s %14s %14s %14s\n", "", "wall", "CPU", "resident", "heap in use",
                "kept unused", "peak resident");

    const auto root = New<TVirtualMftRoot>(tree.Top());
    for (int fill = 0; fill <= options.Refills; ++fill) {
      bench::ResetPeakResident();
      const double cpuBefore = bench::ProcessCpuSeconds();
      const auto started = Clock::now();
      if (fill == 0)
        root->Scan();
      else
        root->Refresh(true);
      WaitForFillEnd(*root);
      const double wall = std::chrono::duration<double>(Clock::now() - started).count();
      const double cpu = bench::ProcessCpuSeconds() - cpuBefore;
      if (!HasState(root->GetState(), rsScanned)) throw std::runtime_error("the fill did not finish");
      const std::string label = fill == 0 ? "fill" : "refill " + std::to_string(fill);
      PrintRow(label.c_str(), wall, cpu, before, PeakResidentMiB());
    }
    std::printf("  entries: %lld\n", static_cast<long long>(root->GetFiles()->GetFileCount()) +
                                         static_cast<long long>(root->GetFolders()->GetCount()));
    root->Dispose();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "index_refill_bench: %s\n", error.what());
    return 1;
  }
}
