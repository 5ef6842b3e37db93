// Fills an index root from the master file table of an NTFS image, through
// the root's own fill (TMftRootWorkItem), and prints in one run how that
// compares with other ways of reading the same image: ntfs-3g's ntfsls over
// the directory indexes, and dd of the bytes of $MFT that the fill reads.
// Times are medians over the runs, each with its CPU time (all threads, or
// the child processes) next to it; ratios are wall time over the fill's.
// A fill's row adds the CPU time and the page faults of the thread that
// adds the entries (the thread that runs the fill): what limits a fill on
// many threads, and a figure that the machine's other load hardly moves.
// Memory per index entry is the growth of the resident set with the
// dictionaries alive, names included, after malloc_trim. The image (a
// realistic tree of --files files) is made once with libntfs-3g and kept
// under $XDG_CACHE_HOME/tolvane-bench (or /tmp/tolvane-bench).
//
//   mft_bench [--files N [--mounted] | --image PATH] [--runs R] [--threads [T[,T...]]] [--chunk-bytes B] [--cold]
//             [--no-peers]
//
// --mounted: the image is made as a user makes one: mkntfs, then the files
// written through an ntfs-3g mount, 100 to a folder (slow for many files:
// every file goes through FUSE). Kept in the cache folder like the other.
// --threads: the fill's threads (default: the fill's own count, one per
// usable processor up to its limit; 1 is the fill on one thread; 0 the
// default); a list such as 1,2,4,8 prints the fill for each, and the peers'
// ratios are to the fill with the last count listed. --threads alone is
// 1,2,4,8 and the default. Each fill's first run, with the allocator's and
// the process's caches cold, is a row of its own. --cold drops
// the image from the page cache (posix_fadvise DONTNEED) before every run
// and compares the fill with dd iflag=direct as well. --no-peers leaves the
// peers out: the fills alone, for counting their system calls (strace -c -f)
// or profiling them.

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "ntfs/MftVolumeInformation.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootWorkItem.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tolvane::testing::TNtfsImageBuilder;

struct TOptions {
  int Files = 200000;
  std::string Image;
  int Runs = 5;
  std::vector<int> Threads{0};
  bool Cold = false;
  bool Mounted = false;
  bool Peers = true;
  std::int64_t ChunkBytes = 0;
};

// "1,2,8": the thread counts to measure, 0 for the default.
std::vector<int> ThreadCounts(const std::string& text) {
  std::vector<int> counts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    counts.push_back(std::max(0, std::atoi(text.substr(start, end - start).c_str())));
    start = end + 1;
  }
  return counts;
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--files" && i + 1 < argc) options.Files = std::clamp(std::atoi(argv[++i]), 1, 1'000'000);
    else if (argument == "--image" && i + 1 < argc) options.Image = argv[++i];
    else if (argument == "--runs" && i + 1 < argc) options.Runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--threads" && (i + 1 >= argc || std::string(argv[i + 1]).starts_with("--")))
      options.Threads = {1, 2, 4, 8, 0};
    else if (argument == "--threads") options.Threads = ThreadCounts(argv[++i]);
    else if (argument == "--chunk-bytes" && i + 1 < argc) options.ChunkBytes = std::max(1LL, std::atoll(argv[++i]));
    else if (argument == "--cold") options.Cold = true;
    else if (argument == "--no-peers") options.Peers = false;
    else if (argument == "--mounted") options.Mounted = true;
    else {
      std::fprintf(stderr,
                   "usage: mft_bench [--files N [--mounted] | --image PATH] [--runs R] [--threads [T[,T...]]] "
                   "[--chunk-bytes B] [--cold] [--no-peers]\n");
      std::exit(2);
    }
  }
  return options;
}

fs::path CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const fs::path folder = cache && *cache ? fs::path(cache) / "tolvane-bench" : fs::path("/tmp/tolvane-bench");
  fs::create_directories(folder);
  return folder;
}

// --- a realistic tree ---------------------------------------------------------------

const std::vector<std::string> kFolderNames{
    "Documents", "Photos 2019", "src", "docs", "node_modules", "Backup", "Invoices", "lib", "assets", "__pycache__",
    "Übersicht", "Projects", "build", "Downloads", "Music", "test", "include", "Archive 2021", "tmp", "Vacation",
    "packages", "Quarterly Reports", "images", "config", "Program Files", "Windows", "System32", "drivers", "en-US",
    "Temp", "AppData", "Local", "Roaming", "Microsoft", "Fonts", "Logs", "resources", "i18n", "写真"};
const std::vector<std::string> kStems{
    "IMG_", "DSC", "report", "invoice-", "README", "index", "main", "utils", "Quarterly Report ", "meeting notes ",
    "setup", "libfoo.so.", "data_", "photo-", "Screenshot 2023-04-", "Übersicht März ", "backup_", "test_", "résumé",
    "config", "package", "chapter", "track ", "presentation_final_v", "kernel32", "api-ms-win-core-", "msvcp",
    "thumbnail", "changelog", "LICENSE"};
const std::vector<std::string> kExtensions{".jpg", ".JPG",  ".png", ".docx", ".xlsx", ".pdf", ".txt", ".md",
                                           ".cpp",  ".h",   ".py",  ".js",   ".json", ".dll", ".exe", ".sys",
                                           ".mp3",  ".log", ".xml", ".html", ".css",  ".zip", ".mui", ""};

struct TFolderPlan {
  int Parent = -1;
  int Depth = 0;
  std::string Name;
  int Files = 0;
  std::int64_t Record = -1;
  std::vector<int> Children;
};

std::vector<TFolderPlan> PlanTree(int files, std::mt19937_64& random) {
  const int folderCount = std::max(1, files / 9);
  std::vector<TFolderPlan> folders(1);
  folders[0].Record = tolvane::testing::kRootFolderRecord;
  std::uniform_int_distribution<int> pickName(0, static_cast<int>(kFolderNames.size()) - 1);
  while (static_cast<int>(folders.size()) < folderCount) {
    // Shallow folders have more children, as on real volumes.
    int parent = std::uniform_int_distribution<int>(0, static_cast<int>(folders.size()) - 1)(random);
    while (folders[parent].Depth > 7 || (folders[parent].Depth > 2 && random() % 3 == 0)) parent = folders[parent].Parent;
    TFolderPlan folder;
    folder.Parent = parent;
    folder.Depth = folders[parent].Depth + 1;
    folder.Name = kFolderNames[pickName(random)] + " " + std::to_string(folders[parent].Children.size());
    folders[parent].Children.push_back(static_cast<int>(folders.size()));
    folders.push_back(std::move(folder));
  }
  // Files go mostly to a few big folders.
  std::exponential_distribution<double> weight(1.0);
  std::vector<double> weights(folders.size());
  for (auto& each : weights) each = std::pow(weight(random), 2.0);
  std::discrete_distribution<int> pickFolder(weights.begin(), weights.end());
  for (int i = 0; i < files; ++i) ++folders[pickFolder(random)].Files;
  return folders;
}

std::string FileName(std::mt19937_64& random, std::unordered_set<std::string>& taken) {
  for (;;) {
    std::string name = kStems[random() % kStems.size()];
    if (random() % 2) name += std::to_string(random() % 100000);
    name += kExtensions[random() % kExtensions.size()];
    if (taken.insert(name).second) return name;
  }
}

void BuildImage(const fs::path& image, int files) {
  const auto started = Clock::now();
  std::mt19937_64 random(20240601);
  auto folders = PlanTree(files, random);
  const std::uint64_t size = std::max<std::uint64_t>(1ull << 30, static_cast<std::uint64_t>(files) * 6 * 1024);
  tolvane::testing::FormatNtfsImage(image, {.SizeBytes = size, .ClusterSize = 4096, .Label = "Bench"});
  TNtfsImageBuilder builder(image);
  std::vector<std::pair<std::int64_t, std::string>> created;
  // Folder by folder, depth first: each folder's files while it is open.
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const int index = stack.back();
    stack.pop_back();
    auto& folder = folders[index];
    if (index != 0) folder.Record = builder.CreateFolder(folders[folder.Parent].Record, folder.Name);
    std::unordered_set<std::string> taken;
    for (int i = 0; i < folder.Files; ++i) {
      const std::string name = FileName(random, taken);
      const std::uint64_t dataSize = random() % 100 < 88 ? random() % 600 : 1024 + random() % (16 * 1024);
      created.emplace_back(builder.CreateFile(folder.Record, name, dataSize), name);
    }
    for (auto child = folder.Children.rbegin(); child != folder.Children.rend(); ++child) stack.push_back(*child);
  }
  // A few hard links in other folders and downloaded files with a zone stream.
  for (std::size_t i = 0; i < created.size(); i += 200) {
    const auto& target = folders[random() % folders.size()];
    builder.AddHardLink(created[i].first, target.Record, "link " + std::to_string(i) + " " + created[i].second);
  }
  for (std::size_t i = 0; i < created.size(); i += 333) builder.AddNamedStream(created[i].first, "Zone.Identifier", 26);
  builder.Close();
  std::printf("built %s: %d files, %zu folders in %.1f s\n", image.c_str(), files, folders.size(),
              std::chrono::duration<double>(Clock::now() - started).count());
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

// mkntfs, then folders of 100 files written through an ntfs-3g mount, the
// folders 100 to a parent folder; sizes as in the tree above.
void BuildMountedImage(const fs::path& image, int files) {
  const auto started = Clock::now();
  std::mt19937_64 random(20240602);
  const std::uint64_t size = std::max<std::uint64_t>(1ull << 30, static_cast<std::uint64_t>(files) * 6 * 1024);
  fs::remove(image);
  { std::ofstream(image, std::ios::binary); }
  fs::resize_file(image, size);
  Run("mkntfs -q -F -f -c 4096 -L Bench " + Quoted(image) + " > /dev/null 2>&1");
  const fs::path mountpoint = image.string() + ".mnt";
  fs::create_directories(mountpoint);
  Run("ntfs-3g -o big_writes " + Quoted(image) + " " + Quoted(mountpoint));
  constexpr int kPerFolder = 100;
  std::unordered_set<std::string> taken;
  fs::path folder;
  std::string content;
  for (int i = 0; i < files; ++i) {
    if (i % kPerFolder == 0) {
      const int index = i / kPerFolder;
      folder = mountpoint / (kFolderNames[static_cast<std::size_t>(index / kPerFolder) % kFolderNames.size()] + " " +
                             std::to_string(index / kPerFolder)) /
               (kFolderNames[static_cast<std::size_t>(index) % kFolderNames.size()] + " " + std::to_string(index));
      fs::create_directories(folder);
      taken.clear();
    }
    const std::uint64_t dataSize = random() % 100 < 88 ? random() % 600 : 1024 + random() % (16 * 1024);
    content.assign(dataSize, 'x');
    std::ofstream(folder / FileName(random, taken), std::ios::binary) << content;
  }
  Run("umount " + Quoted(mountpoint));
  fs::remove(mountpoint);
  std::printf("built %s through an ntfs-3g mount: %d files, %d to a folder, in %.1f s\n", image.c_str(), files,
              kPerFolder, std::chrono::duration<double>(Clock::now() - started).count());
}

fs::path CachedImage(int files, bool mounted) {
  const fs::path image =
      CacheFolder() / ((mounted ? "mft-bench-mounted-v1-" : "mft-bench-v1-") + std::to_string(files) + ".img");
  const fs::path done = image.string() + ".done";
  if (!fs::exists(done)) {
    const fs::path building = image.string() + ".building";
    if (mounted)
      BuildMountedImage(building, files);
    else
      BuildImage(building, files);
    fs::rename(building, image);
    std::ofstream(done) << "ok\n";
  }
  return image;
}

// --- measuring ------------------------------------------------------------------------

void DropFromPageCache(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return;
  (void)::fdatasync(descriptor);
  (void)::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
  ::close(descriptor);
}

// Resident bytes of this process, after the allocator has given back what
// it can.
std::int64_t ResidentBytes() {
  ::malloc_trim(0);
  std::int64_t size = 0;
  std::int64_t resident = 0;
  std::ifstream("/proc/self/statm") >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// The root's own fill, on the calling thread, with the fill settings given.
class TBenchMftRoot : public qel::THierarchicalMftRoot {
 public:
  TBenchMftRoot(const std::string& path, int threads, std::int64_t chunkBytes)
      : THierarchicalMftRoot(path, false), fThreads(threads), fChunkBytes(chunkBytes) {}

 protected:
  std::shared_ptr<qel::TMftRootWorkItem> CreateFillWorkItem() override {
    auto fill = THierarchicalMftRoot::CreateFillWorkItem();
    qel::TMftRootWorkItem::TFillSettings settings{.Threads = fThreads};
    if (fChunkBytes > 0) settings.ChunkBytes = fChunkBytes;
    fill->SetFillSettings(settings);
    return fill;
  }

 private:
  const int fThreads;
  const std::int64_t fChunkBytes;
};

struct TTiming {
  bench::TFigureSeries Wall;
  bench::TFigureSeries Cpu;
  // Of the fills: the thread that runs the fill and adds the entries.
  bench::TFigureSeries CallerCpu;
  bench::TFigureSeries CallerFaults;
};

// CPU seconds and minor page faults of the calling thread so far.
std::pair<double, double> ThreadCpuAndFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return {bench::SecondsOf(usage.ru_utime) + bench::SecondsOf(usage.ru_stime), static_cast<double>(usage.ru_minflt)};
}

struct TFillFigures {
  TTiming Timing;
  // The first run, which the figures above leave out unless every run is cold.
  TTiming FirstRun;
  std::int64_t Entries = 0;
  std::int64_t Folders = 0;
  double BytesPerEntry = 0;
};

TFillFigures MeasureFill(const std::string& root, const fs::path& image, const TOptions& options, int threads) {
  using namespace qel;
  TFillFigures figures;
  // The first run fills the page cache (unless cold) and measures memory.
  for (int run = 0; run <= options.Runs; ++run) {
    if (options.Cold) DropFromPageCache(image);
    const std::int64_t residentBefore = run == 0 ? ResidentBytes() : 0;
    const double cpuBefore = bench::ProcessCpuSeconds();
    const auto callerBefore = ThreadCpuAndFaults();
    const auto started = Clock::now();
    const auto index = New<TBenchMftRoot>(root, threads, options.ChunkBytes);
    index->Scan();
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    const double cpu = bench::ProcessCpuSeconds() - cpuBefore;
    const auto callerAfter = ThreadCpuAndFaults();
    const double callerCpu = callerAfter.first - callerBefore.first;
    const double callerFaults = callerAfter.second - callerBefore.second;
    if (!HasState(index->GetState(), rsScanned)) {
      std::fprintf(stderr, "the fill did not complete\n");
      std::exit(1);
    }
    figures.Folders = index->GetFolders()->GetCount();
    figures.Entries = static_cast<std::int64_t>(index->GetFiles()->GetFileCount()) + figures.Folders;
    if (run == 0) {
      // The dictionaries stay alive; the pool's idle threads do not count.
      index->Terminate();
      figures.BytesPerEntry = static_cast<double>(ResidentBytes() - residentBefore) / static_cast<double>(figures.Entries);
    }
    const auto add = [&](TTiming& timing) {
      timing.Wall.Add(wall);
      timing.Cpu.Add(cpu);
      timing.CallerCpu.Add(callerCpu);
      timing.CallerFaults.Add(callerFaults);
    };
    if (run == 0) add(figures.FirstRun);
    if (run > 0 || options.Cold) add(figures.Timing);
  }
  return figures;
}

TTiming MeasureCommand(const std::string& command, const fs::path& image, const TOptions& options) {
  TTiming timing;
  const std::string quiet = "{ " + command + "; } > /dev/null 2>&1";
  for (int run = 0; run <= options.Runs; ++run) {
    if (options.Cold) DropFromPageCache(image);
    const double cpuBefore = bench::ChildrenCpuSeconds();
    const auto started = Clock::now();
    if (std::system(quiet.c_str()) != 0) {
      std::fprintf(stderr, "failed: %s\n", command.c_str());
      return {};
    }
    if (run == 0 && !options.Cold) continue;  // fills the page cache
    timing.Wall.Add(std::chrono::duration<double>(Clock::now() - started).count());
    timing.Cpu.Add(bench::ChildrenCpuSeconds() - cpuBefore);
  }
  return timing;
}

// The bytes of $MFT the fill reads, extent by extent, as dd reads them.
struct TTableExtent {
  std::int64_t Offset;
  std::int64_t Bytes;
};

std::vector<TTableExtent> TableExtents(const std::string& root, std::int64_t& tableBytes) {
  const auto information = qel::TMftVolumeInformationCache::GetMftVolumeInformation(root);
  const std::int64_t cluster = information->GetBytesPerCluster();
  tableBytes = (information->GetLastMftRecordNumberInUse() + 1) * information->GetBytesPerFileRecordSegment();
  std::vector<TTableExtent> extents;
  std::int64_t left = tableBytes;
  for (const auto& run : information->GetMftDataRuns()) {
    if (left <= 0) break;
    const std::int64_t bytes = std::min(run.Length * cluster, left);
    extents.push_back({run.LCN * cluster, bytes});
    left -= bytes;
  }
  return extents;
}

std::string DdCommand(const fs::path& image, const std::vector<TTableExtent>& extents, bool direct) {
  std::string command;
  for (const auto& extent : extents) {
    if (!command.empty()) command += "; ";
    command += "dd if=" + Quoted(image) + " of=/dev/null bs=1M iflag=skip_bytes,count_bytes" +
               (direct ? ",direct" : "") + " skip=" + std::to_string(extent.Offset) +
               " count=" + std::to_string(extent.Bytes);
  }
  return command;
}

// The peer's figures and, below them, its exact command and peak resident set.
void PrintRow(const char* what, const TTiming& timing, double fillWall, const std::string& command = {}) {
  if (timing.Wall.Empty()) {
    std::printf("%-28s %s\n", what, "(not measured)");
    return;
  }
  const double wall = timing.Wall.Median();
  std::printf("%-28s %8.3f s  CPU %7.3f s  %6.2fx the fill, the fill %.2fx it\n", what, wall, timing.Cpu.Median(),
              wall / fillWall, fillWall / wall);
  if (command.empty()) return;
  // Of dd's commands, one per extent, the first: each reads through the same buffer.
  const double peak =
      bench::PeerPeakResidentMiB(command.substr(0, command.find("; ")) + " 2>/dev/null", "/tmp/mft-bench-peer-time");
  std::printf("%-28s peak resident %.1f MiB   $ %s\n", "", peak, command.c_str());
}

void PrintFillRow(const std::string& what, const TTiming& timing, double fillWall) {
  std::printf("%-28s %8.3f s  CPU %7.3f s  %6.2fx the fill (min %.3f, max %.3f); adding thread CPU %.3f s, "
              "%.0f page faults\n",
              what.c_str(), timing.Wall.Median(), timing.Cpu.Median(), timing.Wall.Median() / fillWall,
              timing.Wall.Min(), timing.Wall.Max(), timing.CallerCpu.Median(), timing.CallerFaults.Median());
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  bench::PrintBenchSetting("mft_bench");
  const fs::path image = options.Image.empty() ? CachedImage(options.Files, options.Mounted) : fs::path(options.Image);
  const std::string root = (CacheFolder() / ("mapped-root-" + std::to_string(::getpid()))).string();
  qel::platform::MapVolumeImage(root, image.string());

  std::int64_t tableBytes = 0;
  const auto extents = TableExtents(root, tableBytes);
  std::vector<TFillFigures> fills;
  for (const int threads : options.Threads) fills.push_back(MeasureFill(root, image, options, threads));
  const double fillWall = fills.back().Timing.Wall.Median();

  std::printf("image     %s\n", image.c_str());
  std::printf("table     %.1f MiB read in %zu extents; %lld entries, %lld of them folders\n",
              static_cast<double>(tableBytes) / 1048576.0, extents.size(), static_cast<long long>(fills.back().Entries),
              static_cast<long long>(fills.back().Folders));
  std::printf("fill      %s page cache, median of %zu runs; ratios to the fill on %d threads\n",
              options.Cold ? "cold" : "warm", static_cast<std::size_t>(options.Runs),
              qel::TMftRootWorkItem::FillThreadCount({.Threads = options.Threads.back()}));
  for (std::size_t i = 0; i < fills.size(); ++i) {
    const int threads = qel::TMftRootWorkItem::FillThreadCount({.Threads = options.Threads[i]});
    const std::string what = (options.Threads[i] == 0 ? "fill, default " : "fill, ") + std::to_string(threads) +
                             (threads == 1 ? " thread" : " threads");
    PrintFillRow(what, fills[i].Timing, fillWall);
    if (!options.Cold) PrintFillRow("  its first run (cold)", fills[i].FirstRun, fillWall);
    std::printf("%-28s %.1f bytes per entry (resident set growth, names included), peak resident %.0f MiB so far\n",
                "", fills[i].BytesPerEntry, bench::PeakResidentMiB());
  }
  if (!options.Peers) {
    qel::TMftVolumeInformationCache::RemoveMftVolumeInformation(root);
    qel::platform::UnmapVolumeImage(root);
    return 0;
  }
  const std::string plain = "ntfsls -R " + Quoted(image);
  PrintRow("ntfsls -R", MeasureCommand(plain, image, options), fillWall, plain);
  const std::string longForm = "ntfsls -R -l " + Quoted(image);
  PrintRow("ntfsls -R -l", MeasureCommand(longForm, image, options), fillWall, longForm);
  const std::string dd = DdCommand(image, extents, false);
  PrintRow("dd bs=1M of $MFT", MeasureCommand(dd, image, options), fillWall, dd);
  if (options.Cold) {
    const std::string direct = DdCommand(image, extents, true);
    PrintRow("dd iflag=direct", MeasureCommand(direct, image, options), fillWall, direct);
  }
  qel::TMftVolumeInformationCache::RemoveMftVolumeInformation(root);
  qel::platform::UnmapVolumeImage(root);
  return 0;
}
