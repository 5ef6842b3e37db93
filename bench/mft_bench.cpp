// Reads the master file table of an NTFS image into the index dictionaries
// and prints how fast and how compact that is, beside ntfsls -R over the same
// image. The image (a realistic tree of --files files, default 200000) is
// made once with libntfs-3g and kept under $XDG_CACHE_HOME/tolvane-bench (or
// /tmp/tolvane-bench).
//
//   mft_bench [--files N] [--runs R] [--cold] [--no-ntfsls]
//
// --cold drops the image from the page cache before each run (where the
// file system allows), so that the reads come from the disk.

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

#include "ntfs/FileDictionary.h"
#include "ntfs/FolderDictionary.h"
#include "ntfs/MftEnumerator.h"
#include "ntfs/MftRecordMerger.h"
#include "platform/VolumeSource.h"
#include "tests/NtfsImageBuilder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tolvane::testing::TNtfsImageBuilder;

struct TOptions {
  int Files = 200000;
  int Runs = 5;
  bool Cold = false;
  bool Ntfsls = true;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--files" && i + 1 < argc) options.Files = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--runs" && i + 1 < argc) options.Runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--cold") options.Cold = true;
    else if (argument == "--no-ntfsls") options.Ntfsls = false;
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

fs::path CachedImage(int files) {
  const fs::path image = CacheFolder() / ("mft-bench-v1-" + std::to_string(files) + ".img");
  const fs::path done = image.string() + ".done";
  if (!fs::exists(done)) {
    const fs::path building = image.string() + ".building";
    BuildImage(building, files);
    fs::rename(building, image);
    std::ofstream(done) << "ok\n";
  }
  return image;
}

// --- measuring ------------------------------------------------------------------------

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void DropFromPageCache(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return;
  (void)::fdatasync(descriptor);
  (void)::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
  ::close(descriptor);
}

struct TRun {
  double Seconds = 0;
  std::int64_t RecordsScanned = 0;
  std::int64_t RecordsYielded = 0;
  std::int64_t Entries = 0;
  std::int64_t BytesRead = 0;
  std::size_t IndexBytes = 0;
};

TRun ReadOnce(const std::string& root) {
  using namespace qel;
  TRun run;
  const std::size_t heapBefore = HeapInUse();
  auto folders = New<TFolderDictionary>();
  auto files = New<TFileDictionary>();
  const auto started = Clock::now();
  {
    const auto enumerator = New<TReadFileMftEnumerator>(root, nullptr);
    TMftRecordMerger merger;
    const auto add = [&](const TMftItemData& entry) {
      if (entry.Isfolder())
        folders->Add(entry);
      else
        files->Add(entry);
    };
    while (enumerator->Next()) {
      ++run.RecordsYielded;
      merger.Accept(*enumerator, add);
    }
    merger.Flush(add);
    const auto information = TMftVolumeInformationCache::GetMftVolumeInformation(root);
    run.RecordsScanned = information->GetLastMftRecordNumberInUse() + 1;
    run.BytesRead = run.RecordsScanned * information->GetBytesPerFileRecordSegment();
  }
  run.Seconds = std::chrono::duration<double>(Clock::now() - started).count();
  run.Entries = static_cast<std::int64_t>(files->GetFileCount()) + folders->GetCount();
  run.IndexBytes = HeapInUse() - heapBefore;
  return run;
}

double TimeNtfsls(const fs::path& image) {
  const std::string command = "ntfsls -R -l -i '" + image.string() + "' > /dev/null 2>&1";
  double best = 1e30;
  for (int i = 0; i < 2; ++i) {
    const auto started = Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - started).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  const fs::path image = CachedImage(options.Files);
  const std::string root = (CacheFolder() / "mapped-root").string();
  qel::platform::MapVolumeImage(root, image.string());

  std::vector<TRun> runs;
  for (int i = 0; i < options.Runs + 1; ++i) {
    if (options.Cold) DropFromPageCache(image);
    const TRun run = ReadOnce(root);
    if (i > 0 || options.Cold) runs.push_back(run);  // the first warm run fills the page cache
  }
  std::sort(runs.begin(), runs.end(), [](const TRun& a, const TRun& b) { return a.Seconds < b.Seconds; });
  const TRun& median = runs[runs.size() / 2];
  const TRun& best = runs.front();

  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("image            %s (%d files)\n", image.c_str(), options.Files);
  std::printf("table            %lld records, %.1f MiB\n", static_cast<long long>(median.RecordsScanned),
              median.BytesRead / 1048576.0);
  std::printf("index            %lld entries from %lld yielded records\n", static_cast<long long>(median.Entries),
              static_cast<long long>(median.RecordsYielded));
  std::printf("read + index     median %.3f s, best %.3f s over %zu %s runs\n", median.Seconds, best.Seconds,
              runs.size(), options.Cold ? "cold" : "warm");
  std::printf("records/s        %.0f (median), %.0f (best)\n", median.RecordsScanned / median.Seconds,
              best.RecordsScanned / best.Seconds);
  std::printf("MB/s             %.0f (median), %.0f (best)\n", median.BytesRead / 1e6 / median.Seconds,
              best.BytesRead / 1e6 / best.Seconds);
  std::printf("bytes per entry  %.1f (index heap %.1f MiB)\n", static_cast<double>(median.IndexBytes) / median.Entries,
              median.IndexBytes / 1048576.0);
  std::printf("peak memory      %.1f MiB (process peak RSS)\n", usage.ru_maxrss / 1024.0);
  const double ntfsls = options.Ntfsls ? TimeNtfsls(image) : -1;
  if (ntfsls >= 0) std::printf("ntfsls -R        %.3f s (best of 2), %.1fx the index read\n", ntfsls, ntfsls / median.Seconds);
  qel::platform::UnmapVolumeImage(root);
  return 0;
}
