// Adds, finds and removes 100,000 paths in a path list, and the same on a
// std::set of the unified paths as the peer: microseconds per operation and
// bytes per entry (growth of the resident set while the container fills).
// Each container is measured in a child process of its own, so that neither
// reuses the memory the other freed.
//
//   path_list_bench [--paths N] [--runs N]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/paths/PathList.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellPaths.h"

namespace {

using Clock = std::chrono::steady_clock;

// Plain doubles only, so one object can go through a pipe as raw bytes and be read back whole in
// the parent process. A measurement that leaves a field alone reports 0 for it, as the set's does
// with NetworkTestMicros.
struct TPathListFigures {
  double AddMicros = 0;
  double FindMicros = 0;
  double RemoveMicros = 0;
  double BytesPerItem = 0;
  double NetworkTestMicros = 0;  // the path list's network-path test alone, per path
};

// The second number in statm counts resident pages, so it is multiplied by the page size: 512
// pages of 4096 bytes give 2 MiB.
std::size_t PathListResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Distinct paths of a home tree, in random order; every tenth with a trailing "/".
std::vector<std::string> MakePaths(int count) {
  static const char* const kFolders[] = {"Documents", "Projects", "Music", "Pictures", "src", "build", "Archive"};
  static const char* const kExtensions[] = {".txt", ".cpp", ".pdf", ".jpg", ".md", ""};
  // A fixed seed gives the same paths on each start, so figures from separate starts compare like
  // with like.
  std::mt19937 random(20261217);
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string path = "/home/user/";
    path += kFolders[random() % std::size(kFolders)];
    // The running number i keeps the paths distinct even when folder and extension repeat: i = 20
    // may give "/home/user/Music/folder 17/file 20.txt/", the slash coming from 20 % 10 == 0.
    path += "/folder " + std::to_string(random() % 500) + "/file " + std::to_string(i);
    path += kExtensions[random() % std::size(kExtensions)];
    if (i % 10 == 0) path += '/';
    paths.push_back(std::move(path));
  }
  std::shuffle(paths.begin(), paths.end(), random);
  return paths;
}

// Times the whole loop once and divides, so the clock's own cost is spread over all operations: 50
// ms for 100,000 operations gives 0.5. The caller passes a count above zero.
template <class F>
double MicrosPerOperation(std::size_t operations, F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / static_cast<double>(operations);
}

// The paths looked up and removed in another order than they were added.
std::vector<std::string> Reordered(std::vector<std::string> paths) {
  // The generator starts afresh from 7 on each call, so two lists of equal length are permuted
  // alike and both containers are searched in the same order.
  std::shuffle(paths.begin(), paths.end(), std::mt19937(7));
  return paths;
}

TPathListFigures MeasurePathList(const std::vector<std::string>& paths) {
  // Copied before the resident set is first read, so that this second list doesn't count as memory
  // of the container.
  const std::vector<std::string> others = Reordered(paths);
  TPathListFigures figures;
  std::size_t found = 0;
  qel::TQelPathList list;
  const std::size_t before = PathListResidentBytes();
  figures.AddMicros = MicrosPerOperation(paths.size(), [&] {
    for (const auto& path : paths) list.Add(path);
  });
  // Must be read between filling and removing, while the list holds every path. Growth of
  // 12,000,000 bytes over 100,000 paths would give 120.
  figures.BytesPerItem = static_cast<double>(PathListResidentBytes() - before) / static_cast<double>(paths.size());
  figures.FindMicros = MicrosPerOperation(paths.size(), [&] {
    for (const auto& path : others) found += list.ContainsPath(path) ? 1 : 0;
  });
  figures.RemoveMicros = MicrosPerOperation(paths.size(), [&] {
    for (const auto& path : others) list.Remove(path);
  });
  std::size_t network = 0;
  figures.NetworkTestMicros = MicrosPerOperation(paths.size(), [&] {
    for (const auto& path : paths) network += qel::IsNetworkPath(path) ? 1 : 0;
  });
  // Each path must be found once, the list must end empty and no path under /home/user may count
  // as a network path. A mismatch only prints a message; the figures are still returned.
  if (found != paths.size() || !list.empty() || network != 0) std::fprintf(stderr, "path list: wrong result\n");
  return figures;
}

// The peer gets the paths unified beforehand, as the list stores them.
TPathListFigures MeasureSet(const std::vector<std::string>& rawPaths) {
  std::vector<std::string> paths;
  // Done outside the timed part, so the set's add time holds no unifying, whereas the list is
  // handed the raw paths.
  for (const auto& path : rawPaths) paths.push_back(qel::TPathUtils::UnifyPath(path));
  const std::vector<std::string> others = Reordered(paths);
  TPathListFigures figures;
  std::size_t found = 0;
  std::set<std::string> set;
  const std::size_t before = PathListResidentBytes();
  figures.AddMicros = MicrosPerOperation(paths.size(), [&] {
    for (const auto& path : paths) set.insert(path);
  });
  figures.BytesPerItem = static_cast<double>(PathListResidentBytes() - before) / static_cast<double>(paths.size());
  figures.FindMicros = MicrosPerOperation(paths.size(), [&] {
    for (const auto& path : others) found += set.count(path);
  });
  figures.RemoveMicros = MicrosPerOperation(paths.size(), [&] {
    for (const auto& path : others) set.erase(path);
  });
  if (found != paths.size() || !set.empty()) std::fprintf(stderr, "set: wrong result\n");
  return figures;
}

// Runs the measurement in a child process and reads its figures back.
template <class F>
TPathListFigures InChild(F&& measure) {
  int channel[2];
  if (::pipe(channel) != 0) std::exit(2);
  // Empties the buffer before fork copies it, so the child holds no pending text that could be
  // printed twice.
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const TPathListFigures figures = measure();
    // The few doubles fit easily in the pipe's buffer, so the child can write and exit without
    // waiting for the parent to read.
    const ssize_t written = ::write(channel[1], &figures, sizeof figures);
    ::_exit(written == static_cast<ssize_t>(sizeof figures) ? 0 : 1);
  }
  ::close(channel[1]);
  TPathListFigures figures;
  // Waits for the child's figures. The parent has closed its own write end first; otherwise a
  // child that died without writing would leave this read waiting forever.
  const ssize_t read = ::read(channel[0], &figures, sizeof figures);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A short read, a non-zero exit or a death by signal ends the whole benchmark with status 3, so
  // no partial figures reach the medians. A failed pipe ends it with 2.
  if (read != static_cast<ssize_t>(sizeof figures) || status != 0) std::exit(3);
  return figures;
}

// Collects one value per run for each figure, so that the median is taken per figure and not from
// one chosen run.
struct TPathListSeries {
  bench::TFigureSeries Add, Find, Remove, Bytes, Network;
  void Take(const TPathListFigures& figures) {
    Add.Add(figures.AddMicros);
    Find.Add(figures.FindMicros);
    Remove.Add(figures.RemoveMicros);
    Bytes.Add(figures.BytesPerItem);
    Network.Add(figures.NetworkTestMicros);
  }
};

void PrintRow(const char* operation, const bench::TFigureSeries& list, const bench::TFigureSeries& peer,
              const char* peerCode, const char* unit) {
  std::printf("  %-7s path list %8.3f %s   peer %8.3f %s  (%s)   ratio %.2f\n", operation, list.Median(), unit,
              peer.Median(), unit, peerCode, list.Median() / peer.Median());
}

}  // namespace

int main(int argc, char** argv) {
  int count = 100'000;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // At least 1000 paths are used: "--paths 50" gives 1000, and so does text that is no number,
    // which atoi reads as 0. An option without a value after it is ignored.
    if (argument == "--paths" && i + 1 < argc) count = std::max(1000, std::atoi(argv[++i]));
    else if (argument == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
  }
  bench::PrintBenchSetting("path_list_bench");
  const std::vector<std::string> paths = MakePaths(count);
  TPathListSeries list, peer;
  // The two containers take turns within each run, so a slow change in the machine's load touches
  // both. Each child inherits the same paths through fork.
  for (int run = 0; run < runs; ++run) {
    list.Take(InChild([&] { return MeasurePathList(paths); }));
    peer.Take(InChild([&] { return MeasureSet(paths); }));
  }
  std::printf("%d paths (random order, every tenth with a trailing \"/\"), median of %d runs; peer: "
              "std::set<std::string> of the paths unified beforehand\n",
              count, runs);
  PrintRow("add", list.Add, peer.Add, "set.insert(path)", "us/op");
  PrintRow("find", list.Find, peer.Find, "set.count(path)", "us/op");
  PrintRow("remove", list.Remove, peer.Remove, "set.erase(path)", "us/op");
  PrintRow("memory", list.Bytes, peer.Bytes, "resident growth while filling", "B/item");
  // This time is already contained in the add row; it is measured apart to show how much of an add
  // it accounts for.
  std::printf("  of add: %.3f us/op is the network-path test (mount table) that each add makes while the list "
              "holds no network path\n",
              list.Network.Median());
  return 0;
}
