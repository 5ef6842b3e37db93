// Fills a file list from its background search over a generated tree of
// 200,000 files (20 x 50 folders of 200 empty files), offscreen, and runs
// `find TREE` over the same tree in the same run, alternating, after one
// warm-up run of each so that both read from a warm cache. Prints paths per
// second of both, the ratio, the longest stall of the main thread while the
// list took in a batch of found paths, and `uptime`. Aims: within 5 times
// the peer; no stall above 50 ms. Checks that the list found every path.
//
//   file_list_search_bench [--files N] [--runs N]

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <QtWidgets/QApplication>

#include "BenchSupport.h"
#include "core/MainThreadQueue.h"
#include "shell/controls/FileList.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TListRun {
  double WallSeconds = 0;
  double CpuSeconds = 0;  // of this process, or of the peer's children
  long long Paths = 0;
  double LongestStallMs = 0;
  int Flushes = 0;
};

double SearchSecondsSince(const Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Makes the tree; false on failure.
bool SearchMakeTree(const std::string& root, const int files) {
  constexpr int kTop = 20;
  constexpr int kFilesPerFolder = 200;
  for (int i = 0; i < files; ++i) {
    const int folder = i / kFilesPerFolder;
    const std::string dir = root + "/top " + std::to_string(folder % kTop) + "/sub " + std::to_string(folder / kTop);
    if (i % kFilesPerFolder == 0) std::filesystem::create_directories(dir);
    const std::string path = dir + "/file " + std::to_string(i) + ".dat";
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0) return false;
    ::close(handle);
  }
  return true;
}

TListRun SearchRunList(const std::string& root) {
  TListRun run;
  qel::TQelFileList list;
  bool ended = false;
  list.OnEndSearch = [&] { ended = true; };
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  list.Search(root);
  while (!ended) (void)qel::PumpMainThreadQueue(std::chrono::milliseconds(2));
  run.WallSeconds = SearchSecondsSince(start);
  run.CpuSeconds = bench::ProcessCpuSeconds() - cpu;
  run.Paths = list.ItemCount();
  run.LongestStallMs = static_cast<double>(list.SearchStatistics().LongestFlushMicroseconds) / 1000.0;
  run.Flushes = list.SearchStatistics().Flushes;
  return run;
}

// User and system time of the finished children (the shell and find).
double ChildrenCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TListRun SearchRunFind(const std::string& command) {
  TListRun run;
  const double cpu = ChildrenCpuSeconds();
  const auto start = Clock::now();
  FILE* const output = ::popen(command.c_str(), "r");
  if (output == nullptr) return run;
  char buffer[1 << 16];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, output)) > 0)
    for (std::size_t i = 0; i < read; ++i) run.Paths += buffer[i] == '\n' ? 1 : 0;
  ::pclose(output);
  run.WallSeconds = SearchSecondsSince(start);
  run.CpuSeconds = ChildrenCpuSeconds() - cpu;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 200'000;
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--files") == 0) files = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  bench::PrintBenchSetting("file_list_search_bench");
  std::string root = (std::filesystem::temp_directory_path() / "file-list-search-bench-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) return 1;
  const auto made = Clock::now();
  if (!SearchMakeTree(root, files)) {
    std::fprintf(stderr, "could not make the tree in %s\n", root.c_str());
    return 1;
  }
  std::printf("tree of %d files in %s, made in %.1f s\n", files, root.c_str(), SearchSecondsSince(made));
  const std::string command = "find '" + root + "'";
  (void)SearchRunList(root);
  (void)SearchRunFind(command);

  bench::TFigureSeries oursWall, findWall, oursCpu, findCpu;
  TListRun ours;
  TListRun find;
  double longestStall = 0;
  for (int i = 0; i < runs; ++i) {
    ours = SearchRunList(root);
    oursWall.Add(ours.WallSeconds);
    oursCpu.Add(ours.CpuSeconds);
    longestStall = std::max(longestStall, ours.LongestStallMs);
    find = SearchRunFind(command);
    findWall.Add(find.WallSeconds);
    findCpu.Add(find.CpuSeconds);
  }
  // find lists the tree's root too; the list holds what lies below it.
  const long long expected = find.Paths - 1;
  std::printf("median of %d runs, warm cache:\n", runs);
  std::printf("  %-34s wall %7.3f s  CPU %7.3f s  %10.0f paths/s  %d flushes\n", "TQelFileList::Search",
              oursWall.Median(), oursCpu.Median(), static_cast<double>(ours.Paths) / oursWall.Median(), ours.Flushes);
  std::printf("  peer: %s\n  %-34s wall %7.3f s  CPU %7.3f s  %10.0f paths/s\n", command.c_str(), "",
              findWall.Median(), findCpu.Median(), static_cast<double>(find.Paths) / findWall.Median());
  std::printf("  ratio (ours / find): wall %.2f  CPU %.2f (aim: 5 or less)\n", oursWall.Median() / findWall.Median(),
              oursCpu.Median() / findCpu.Median());
  std::printf("  longest main-thread stall of a flush: %.1f ms (aim: 50 or less)\n", longestStall);
  bench::PrintUptime();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  const bool right = ours.Paths == expected;
  std::printf("figures: list %lld paths, find %lld below the root\n", ours.Paths, expected);
  if (!right) std::printf("MISMATCH: the list's paths differ from find's\n");
  return right ? 0 : 1;
}
