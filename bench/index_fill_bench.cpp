// Fills index roots and prints how fast and how compact that is, beside a
// plain tool that lists the same data in the same run:
//
//   (a) a virtual root over a generated tree of --files files (default
//       200000) in a tenth as many folders, made once in a temporary folder
//       and removed at the end; beside it `find DIR > LIST` (names only,
//       written to a file) and `find DIR -printf '%s %T@ %p\n' > LIST` (size
//       and date of each entry, what the fill reads too);
//   (b) a root read from the master file table of the 200000-file image that
//       mft_bench caches (built by running mft_bench when it is missing), or
//       of --image PATH; beside it `ntfsls -R IMAGE`.
//
//   index_fill_bench [--files N] [--tree PATH] [--runs R] [--threads T] [--image PATH] [--only virtual|mft]
//                    [--no-peers]
//
// --tree fills the virtual root over an existing folder instead of a
// generated one (a real tree: its dates and sizes as they are); a --tree
// that does not exist yet is generated there (--files) and kept, so that
// runs before and after a change list the same tree.
//
// --no-peers runs the fills alone (for a profiler).
// --threads sets the options' maximum threads, which size each root's pool.
// Each fill and each peer run once to warm the caches, then R times
// (default 5), alternating; the table shows the median and the best run.
// Memory is the resident set: its growth while the filled root is alive
// (after malloc_trim), and its peak during the fill. CPU time is the
// process's for a fill and the waited-for children's for a peer.

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/Core.h"
#include "enumerators/EnumeratorFactory.h"
#include "model/ResultModelTypes.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftVolumeInformation.h"
#include "ntfs/roots/FileChangeMftRoot.h"
#include "ntfs/roots/MftRootOptions.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace qel;

// The size of the image that mft_bench caches by default.
constexpr int kCachedImageFiles = 200000;
constexpr double kAimBytesPerEntry = 100;

struct TFillBenchOptions {
  int Files = 200000;
  int Runs = 5;
  std::string Image;
  std::string Tree;  // empty: a generated tree
  int Threads = 0;  // the options' default
  bool Virtual = true;
  bool Mft = true;
  bool Peers = true;
};

TFillBenchOptions ParseFillBenchOptions(int argc, char** argv) {
  TFillBenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--files" && i + 1 < argc) {
      options.Files = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--runs" && i + 1 < argc) {
      options.Runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--threads" && i + 1 < argc) {
      options.Threads = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--tree" && i + 1 < argc) {
      options.Tree = argv[++i];
    } else if (argument == "--image" && i + 1 < argc) {
      options.Image = argv[++i];
    } else if (argument == "--no-peers") {
      options.Peers = false;
    } else if (argument == "--only" && i + 1 < argc) {
      const std::string part = argv[++i];
      options.Virtual = part == "virtual";
      options.Mft = part == "mft";
    } else {
      throw std::invalid_argument(
          "usage: index_fill_bench [--files N] [--tree PATH] [--runs R] [--threads T] [--image PATH] "
          "[--only virtual|mft] [--no-peers]");
    }
  }
  return options;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char each : text) quoted += each == '\'' ? std::string("'\\''") : std::string(1, each);
  return quoted + "'";
}

// --- the generated tree ---------------------------------------------------------------

const std::vector<std::string> kTreeFolderWords{"src",     "Pictures", "node_modules", "Rechnungen", "build",
                                                "backup",  "Música",   "test data",    "include",    "archive",
                                                "drafts",  "vendor",   "Screenshots",  "target",     "docs",
                                                "cache",   "Projekte", "static",       "models",     "年度报告"};
const std::vector<std::string> kTreeFileStems{"IMG_",    "notes ",  "report-", "main",        "index",
                                              "Kapitel ", "track",  "scan",    "invoice_",    "module",
                                              "résumé ", "data-",   "thumb",   "Screenshot ", "lib"};
const std::vector<std::string> kTreeFileExtensions{".jpg", ".png", ".txt", ".pdf", ".cpp", ".h",   ".py", ".js",
                                                   ".json", ".mp3", ".log", ".xml", ".docx", ".so", ""};

// A tree of files empty files in files/10 folders below path: folders up to
// eight levels deep, files spread unevenly over them, as on real disks.
// Answers the number of entries (files and folders below path).
std::int64_t GenerateTree(const fs::path& path, int files) {
  std::mt19937_64 random(20240611);
  struct TTreeFolder {
    fs::path Path;
    int Depth = 0;
    int Children = 0;
  };
  std::vector<TTreeFolder> folders{{path, 0, 0}};
  fs::create_directories(path);
  const int folderCount = std::max(1, files / 10);
  for (int i = 0; i < folderCount; ++i) {
    std::size_t parent = random() % folders.size();
    while (folders[parent].Depth >= 8) parent = random() % folders.size();
    TTreeFolder folder;
    folder.Path = folders[parent].Path / (kTreeFolderWords[random() % kTreeFolderWords.size()] + " " +
                                          std::to_string(folders[parent].Children++));
    folder.Depth = folders[parent].Depth + 1;
    fs::create_directory(folder.Path);
    folders.push_back(std::move(folder));
  }
  std::lognormal_distribution<double> weight(0.0, 1.5);
  std::vector<double> weights(folders.size());
  for (auto& each : weights) each = weight(random);
  std::discrete_distribution<std::size_t> pickFolder(weights.begin(), weights.end());
  for (int i = 0; i < files; ++i) {
    const std::string name = kTreeFileStems[random() % kTreeFileStems.size()] + std::to_string(i) +
                             kTreeFileExtensions[random() % kTreeFileExtensions.size()];
    const fs::path file = folders[pickFolder(random)].Path / name;
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) throw std::runtime_error("cannot create " + file.string());
    ::close(descriptor);
  }
  return static_cast<std::int64_t>(files) + folderCount;
}

// --- the cached image -----------------------------------------------------------------

// Where mft_bench keeps its image of that many files; it builds the image
// when it is missing.
fs::path CachedMftBenchImage(int files) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const fs::path folder = cache && *cache ? fs::path(cache) / "tolvane-bench" : fs::path("/tmp/tolvane-bench");
  const fs::path image = folder / ("mft-bench-v1-" + std::to_string(files) + ".img");
  if (fs::exists(image.string() + ".done")) return image;
  const fs::path builder = fs::read_symlink("/proc/self/exe").parent_path() / "mft_bench";
  const std::string command =
      ShellQuoted(builder.string()) + " --files " + std::to_string(files) + " --runs 1 --no-peers";
  std::printf("building the image: %s\n", command.c_str());
  if (std::system(command.c_str()) != 0 || !fs::exists(image.string() + ".done"))
    throw std::runtime_error("mft_bench did not build " + image.string());
  return image;
}

// --- memory ---------------------------------------------------------------------------

std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0;
  std::int64_t resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// The peak resident set counts from here on.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return 0;
}

// --- one fill -------------------------------------------------------------------------

// Told when the root's fill has ended completely.
class TFillEndSignal : public TInterfacedObject, public virtual IObserver<std::shared_ptr<IHierarchicalRoot>> {
 public:
  void Update(const std::shared_ptr<IHierarchicalRoot>&, TElementOperation operation) override {
    if (operation != TElementOperation::tvoFinished) return;
    const std::lock_guard lock(fLock);
    fEnded = true;
    fChanged.notify_all();
  }
  // Also returns when the fill ended without finishing (a cancelled fill
  // tells no observer).
  void Wait(const IHierarchicalRoot& root) {
    std::unique_lock lock(fLock);
    while (!fEnded && HasState(root.GetState(), rsScanning)) fChanged.wait_for(lock, std::chrono::milliseconds(20));
  }

 private:
  std::mutex fLock;
  std::condition_variable fChanged;
  bool fEnded = false;
};

struct TFillRun {
  double Wall = 0;
  double Cpu = 0;
  std::int64_t Entries = 0;
  std::int64_t ResidentGrowth = 0;
  std::int64_t PeakGrowth = 0;
  // File entries whose record number lies too far from their block's first
  // to be kept as a difference: each costs a value kept beside the entry.
  std::int64_t NumbersBeside = 0;
};

TFillRun FillOnce(const std::function<std::shared_ptr<TBaseMftRoot>()>& makeRoot) {
  ::malloc_trim(0);
  const std::int64_t before = ResidentBytes();
  ResetPeakResident();
  const auto root = makeRoot();
  const auto signal = New<TFillEndSignal>();
  root->Subscribe(signal);

  TFillRun run;
  const double cpuBefore = bench::ProcessCpuSeconds();
  const auto started = Clock::now();
  root->Scan();
  signal->Wait(*root);
  run.Wall = std::chrono::duration<double>(Clock::now() - started).count();
  run.Cpu = bench::ProcessCpuSeconds() - cpuBefore;
  if (!HasState(root->GetState(), rsScanned)) throw std::runtime_error("the fill of " + root->GetPath() + " did not finish");
  run.Entries = static_cast<std::int64_t>(root->GetFiles()->GetFileCount()) + root->GetFolders()->GetCount();

  ::malloc_trim(0);
  run.ResidentGrowth = ResidentBytes() - before;
  run.PeakGrowth = PeakResidentBytes() - before;
  const auto snapshot = root->GetFiles()->GetSnapshot(nullptr, nullptr);
  snapshot.ForEachLive([&](std::size_t position) {
    if (snapshot.Packed(position).SeparateRecordNumber()) ++run.NumbersBeside;
  });
  root->Unsubscribe(signal);
  root->Dispose();
  return run;
}

// --- one peer run ---------------------------------------------------------------------

struct TPeerRun {
  double Wall = 0;
  double Cpu = 0;
  std::string Output;
};

TPeerRun RunPeer(const std::string& command) {
  TPeerRun run;
  const double cpuBefore = bench::ChildrenCpuSeconds();
  const auto started = Clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char buffer[4096];
  while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) run.Output.append(buffer, read);
  const int status = ::pclose(pipe);
  run.Wall = std::chrono::duration<double>(Clock::now() - started).count();
  run.Cpu = bench::ChildrenCpuSeconds() - cpuBefore;
  if (status != 0) throw std::runtime_error("failed: " + command);
  return run;
}

// --- a part: fills beside the peer ----------------------------------------------------

// A plain tool run beside the fill, and the aim for the fill against it: the
// fill's median wall time at most Factor times the tool's (0: no aim).
struct TPeer {
  std::string Command;
  double Factor = 0;
  std::string Aim;
  // The aim for the fill's median CPU time against the tool's (0: none).
  double CpuFactor = 0;
  std::string CpuAim;
  bench::TFigureSeries Wall, Cpu;
  std::string Output;
};

struct TPartFigures {
  bench::TFigureSeries Wall, Cpu, EntriesPerSecond, BytesPerEntry, ResidentMiB, PeakMiB, NumbersBeside;
  std::int64_t Entries = 0;
  std::vector<TPeer> Peers;
};

TPartFigures MeasurePart(int runs, const std::function<std::shared_ptr<TBaseMftRoot>()>& makeRoot,
                         std::vector<TPeer> peers) {
  TPartFigures figures;
  figures.Peers = std::move(peers);
  (void)FillOnce(makeRoot);
  for (const auto& peer : figures.Peers) (void)RunPeer(peer.Command);
  for (int i = 0; i < runs; ++i) {
    const TFillRun fill = FillOnce(makeRoot);
    figures.Entries = fill.Entries;
    figures.Wall.Add(fill.Wall);
    figures.Cpu.Add(fill.Cpu);
    figures.EntriesPerSecond.Add(static_cast<double>(fill.Entries) / fill.Wall);
    figures.BytesPerEntry.Add(static_cast<double>(fill.ResidentGrowth) / static_cast<double>(fill.Entries));
    figures.ResidentMiB.Add(static_cast<double>(fill.ResidentGrowth) / 1048576.0);
    figures.PeakMiB.Add(static_cast<double>(fill.PeakGrowth) / 1048576.0);
    figures.NumbersBeside.Add(static_cast<double>(fill.NumbersBeside));
    for (auto& peer : figures.Peers) {
      const TPeerRun run = RunPeer(peer.Command);
      peer.Wall.Add(run.Wall);
      peer.Cpu.Add(run.Cpu);
      peer.Output = run.Output;
    }
  }
  return figures;
}

// The median and the best run: the least of a time or size, the most of a rate.
void PrintRow(const char* label, const bench::TFigureSeries& series, const char* format, const char* note = "",
              bool higherIsBetter = false) {
  char median[32];
  char best[32];
  std::snprintf(median, sizeof median, format, series.Median());
  std::snprintf(best, sizeof best, format, higherIsBetter ? series.Max() : series.Min());
  std::printf("  %-28s %14s %14s  %s\n", label, median, best, note);
}

void PrintPart(const TPartFigures& figures) {
  std::printf("  %-28s %14s %14s\n", "", "median", "best");
  PrintRow("fill wall", figures.Wall, "%.3f s");
  PrintRow("fill CPU (process)", figures.Cpu, "%.3f s");
  PrintRow("entries per second", figures.EntriesPerSecond, "%.0f", "", true);
  PrintRow("resident growth, root alive", figures.ResidentMiB, "%.1f MiB");
  PrintRow("bytes per entry", figures.BytesPerEntry, "%.1f",
           figures.BytesPerEntry.Median() < kAimBytesPerEntry ? "aim under 100: met" : "aim under 100: MISSED");
  PrintRow("peak resident growth", figures.PeakMiB, "%.1f MiB");
  PrintRow("record numbers kept beside", figures.NumbersBeside, "%.0f");
  for (const auto& peer : figures.Peers) {
    std::printf("  peer: %s\n", peer.Command.c_str());
    PrintRow("peer wall", peer.Wall, "%.3f s");
    PrintRow("peer CPU (children)", peer.Cpu, "%.3f s");
    const double ratio = figures.Wall.Median() / peer.Wall.Median();
    const std::string aim = peer.Factor <= 0 ? std::string()
                                             : "aim " + peer.Aim + (ratio <= peer.Factor ? ": met" : ": MISSED");
    std::printf("  %-28s %13.2fx %13.2fx  %s\n", "fill / peer, wall", ratio, figures.Wall.Min() / peer.Wall.Min(),
                aim.c_str());
    const double cpuRatio = figures.Cpu.Median() / peer.Cpu.Median();
    const std::string cpuAim =
        peer.CpuFactor <= 0 ? std::string() : "aim " + peer.CpuAim + (cpuRatio <= peer.CpuFactor ? ": met" : ": MISSED");
    std::printf("  %-28s %13.2fx %13.2fx  %s\n", "fill / peer, CPU", cpuRatio, figures.Cpu.Min() / peer.Cpu.Min(),
                cpuAim.c_str());
  }
}

// The number of lines of a file (find's listing: one line per entry).
std::int64_t LineCount(const fs::path& path) {
  std::ifstream input(path, std::ios::binary);
  std::int64_t lines = 0;
  char buffer[65536];
  while (input.read(buffer, sizeof buffer) || input.gcount() > 0)
    lines += std::count(buffer, buffer + input.gcount(), '\n');
  return lines;
}

void BenchVirtualRoot(const TFillBenchOptions& options, const fs::path& scratch) {
  const bool given = !options.Tree.empty() && fs::exists(options.Tree);
  const fs::path tree = options.Tree.empty() ? scratch / "tree" : fs::path(options.Tree);
  const auto started = Clock::now();
  const std::int64_t expected = given ? -1 : GenerateTree(tree, options.Files);
  if (given)
    std::printf("\n(a) virtual root over the existing tree %s; %d runs\n", tree.c_str(), options.Runs);
  else
    std::printf("\n(a) virtual root over %s: %d files in %d folders, made in %.1f s; %d runs\n", tree.c_str(),
                options.Files, std::max(1, options.Files / 10),
                std::chrono::duration<double>(Clock::now() - started).count(), options.Runs);
  if (!given && !options.Tree.empty()) std::printf("  the tree is kept for later runs: --tree %s\n", tree.c_str());
  const fs::path names = scratch / "find-names.list";
  const fs::path printed = scratch / "find-printf.list";
  std::vector<TPeer> peers(options.Peers ? 2 : 0);
  if (peers.empty()) {
    const auto figures = MeasurePart(options.Runs, [&] { return New<TVirtualMftRoot>(tree.string()); }, {});
    std::printf("  entries %lld\n", static_cast<long long>(figures.Entries));
    PrintPart(figures);
    return;
  }
  peers[0].Command = "find " + ShellQuoted(tree.string()) + " > " + ShellQuoted(names.string());
  peers[0].Factor = 1;
  peers[0].Aim = "wall at most 1x find > list";
  peers[1].Command =
      "find " + ShellQuoted(tree.string()) + " -printf '%s %T@ %p\\n' > " + ShellQuoted(printed.string());
  peers[1].CpuFactor = 1;
  peers[1].CpuAim = "CPU at most 1x find -printf";
  const auto figures =
      MeasurePart(options.Runs, [&] { return New<TVirtualMftRoot>(tree.string()); }, std::move(peers));
  // find also lists the top folder itself.
  const std::int64_t found = LineCount(names) - 1;
  const std::int64_t printedCount = LineCount(printed) - 1;
  std::printf("  entries %lld (generated %lld, find lists %lld)%s\n", static_cast<long long>(figures.Entries),
              static_cast<long long>(expected), static_cast<long long>(found),
              figures.Entries == found && printedCount == found ? "" : "  MISMATCH");
  PrintPart(figures);
}

void BenchMftRoot(const TFillBenchOptions& options, const fs::path& scratch) {
  const fs::path image = options.Image.empty() ? CachedMftBenchImage(kCachedImageFiles) : fs::path(options.Image);
  const std::string root = (scratch / "volume").string();
  platform::MapVolumeImage(root, image.string());
  std::printf("\n(b) MFT root over %s (mapped to %s); %d runs\n", image.c_str(), root.c_str(), options.Runs);
  std::vector<TPeer> peers(1);
  peers[0].Command = "ntfsls -R " + ShellQuoted(image.string()) + " > /dev/null";
  const auto figures =
      MeasurePart(options.Runs, [&] { return New<TFileChangeMftRoot>(root, true, nullptr, true); }, std::move(peers));
  std::printf("  entries %lld\n", static_cast<long long>(figures.Entries));
  PrintPart(figures);
  TMftVolumeInformationCache::RemoveMftVolumeInformation(root);
  platform::UnmapVolumeImage(root);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TFillBenchOptions options = ParseFillBenchOptions(argc, argv);
    bench::PrintBenchSetting("index_fill_bench");
    // The product's options with their defaults, on a registry of their own.
    const qel::testing::TScopedSizeArrayOptions productOptions;
    if (options.Threads > 0) productOptions.Options().SetMaximumThreads(options.Threads);
    RegisterProgramEnumerators();
    std::printf("fill threads per root: %d\n", MftRootMaximumThreads());
    const tolvane::testing::TTemporaryFolder scratch;
    if (options.Virtual) BenchVirtualRoot(options, scratch.Path());
    if (options.Mft) BenchMftRoot(options, scratch.Path());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "index_fill_bench: %s\n", error.what());
    return 1;
  }
}
