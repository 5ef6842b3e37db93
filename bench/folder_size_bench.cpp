// Counts a generated tree of 200,000 files (20 x 50 folders of 200 files,
// apparent sizes 0 to 999 bytes, made sparse so that the tree is quick to
// build) with a folder-size work item on the global worker pool, and with
// `du -sb` over the same tree in the same run, alternating, after one
// warm-up run of each so that both read from a warm cache. Prints wall and
// CPU time, peak resident set and the ratio, and checks the item's figures
// against the tree it made (du counts the folders' own sizes too).
//
//   folder_size_bench [--files N] [--runs N]

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "core/MainThreadQueue.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/WorkItemFolderSize.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TSizeRun {
  double WallSeconds = 0;
  double CpuSeconds = 0;
  long long Size = 0;
  long long Files = 0;
  long long Folders = 0;
};

double SizeSecondsSince(const Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Makes the tree; answers the sum of the files' sizes, or -1 on failure.
long long SizeMakeTree(const std::string& root, const int files) {
  constexpr int kTop = 20;
  constexpr int kFilesPerFolder = 200;
  long long total = 0;
  for (int i = 0; i < files; ++i) {
    const int folder = i / kFilesPerFolder;
    const std::string dir =
        root + "/top " + std::to_string(folder % kTop) + "/sub " + std::to_string(folder / kTop);
    if (i % kFilesPerFolder == 0) std::filesystem::create_directories(dir);
    const std::string path = dir + "/file " + std::to_string(i) + ".dat";
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0) return -1;
    const int size = i % 1000;
    const bool sized = ::ftruncate(handle, size) == 0;
    ::close(handle);
    if (!sized) return -1;
    total += size;
  }
  return total;
}

TSizeRun SizeRunWorkItem(const std::string& root) {
  TSizeRun run;
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  const auto item = qel::New<qel::TQelFolderSizeWorkItem>(root, 0, nullptr, true, false);
  qel::TWorkerThreadPool::Instance()->AddWorkItem(item->AsWorkItem(), qel::TPriority::Normal);
  item->WaitFor();
  run.WallSeconds = SizeSecondsSince(start);
  run.CpuSeconds = bench::ProcessCpuSeconds() - cpu;
  // The completion call the item posted.
  qel::PumpMainThreadQueue();
  run.Size = item->Size();
  run.Files = item->FileCount();
  run.Folders = item->FolderCount();
  return run;
}

TSizeRun SizeRunDu(const std::string& command) {
  TSizeRun run;
  const double cpu = bench::ChildrenCpuSeconds();
  const auto start = Clock::now();
  FILE* const output = ::popen(command.c_str(), "r");
  if (output == nullptr) return run;
  if (std::fscanf(output, "%lld", &run.Size) != 1) run.Size = -1;
  ::pclose(output);
  run.WallSeconds = SizeSecondsSince(start);
  run.CpuSeconds = bench::ChildrenCpuSeconds() - cpu;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 200'000;
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--files") == 0) files = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  bench::PrintBenchSetting("folder_size_bench");
  std::string root = (std::filesystem::temp_directory_path() / "folder-size-bench-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) return 1;
  const auto made = Clock::now();
  const long long expectedSize = SizeMakeTree(root, files);
  if (expectedSize < 0) {
    std::fprintf(stderr, "could not make the tree in %s\n", root.c_str());
    return 1;
  }
  std::printf("tree of %d files in %s, made in %.1f s\n", files, root.c_str(), SizeSecondsSince(made));
  const std::string command = "du -sb '" + root + "'";

  (void)SizeRunWorkItem(root);
  (void)SizeRunDu(command);
  const double duPeak = bench::PeerPeakResidentMiB(command, root + ".rss");
  const double residentBefore = bench::PeakResidentMiB();
  bench::ResetPeakResident();
  bench::TFigureSeries oursWall, oursCpu, duWall, duCpu;
  TSizeRun ours;
  TSizeRun du;
  for (int i = 0; i < runs; ++i) {
    ours = SizeRunWorkItem(root);
    oursWall.Add(ours.WallSeconds);
    oursCpu.Add(ours.CpuSeconds);
    du = SizeRunDu(command);
    duWall.Add(du.WallSeconds);
    duCpu.Add(du.CpuSeconds);
  }

  std::printf("median of %d runs, warm cache:\n", runs);
  std::printf("  %-40s wall %7.3f s  cpu %7.3f s  peak RSS %7.1f MiB (whole process; %.1f MiB before the runs)\n",
              "TQelFolderSizeWorkItem (global pool)", oursWall.Median(), oursCpu.Median(), bench::PeakResidentMiB(),
              residentBefore);
  std::printf("  peer: %s\n  %-40s wall %7.3f s  cpu %7.3f s  peak RSS %7.1f MiB (by /usr/bin/time -f %%M)\n",
              command.c_str(), "", duWall.Median(), duCpu.Median(), duPeak);
  std::printf("  ratio (ours / du): wall %.2f  cpu %.2f\n", oursWall.Median() / duWall.Median(),
              oursCpu.Median() / duCpu.Median());
  const int subFolders = (files + 199) / 200;
  const int folders = 1 + std::min(subFolders, 20) + subFolders;
  std::printf("figures: item %lld bytes, %lld files, %lld folders; du %lld bytes (files plus the folders' own "
              "sizes); expected %lld bytes of files, %d files, %d folders\n",
              ours.Size, ours.Files, ours.Folders, du.Size, expectedSize, files, folders);

  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  const bool right = ours.Size == expectedSize && ours.Files == files && ours.Folders == folders;
  if (!right) std::printf("MISMATCH: the item's figures differ from the tree\n");
  return right ? 0 : 1;
}
