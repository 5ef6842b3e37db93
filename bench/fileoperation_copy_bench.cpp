// Copies a generated tree of 20,000 files (10 x 10 nested folders of 200
// files; sizes 0 to 4 KiB, every 100th file 256 KiB, every 2000th 4 MiB)
// with TQelFileOperation::Copy (the program's copy engine, with its byte
// counting and progress) and with `cp -r` over the same tree in the same
// run, alternating, after one warm-up run of each so that both read from a
// warm cache; each copy is removed before the next. Prints each exact call
// or command beside wall time, CPU time (getrusage of this process against
// its children), the ratio and peak resident set, and checks that both
// copies equal the tree (`diff -r`). The engine keeps each file's owner,
// access list and times, which `cp -r` does not: `cp -a`, which keeps them
// too, is timed beside it for that comparison.
//
//   fileoperation_copy_bench [--files N] [--runs N]

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "PeerProgram.h"
#include "core/MainThreadQueue.h"
#include "shell/FileOperation.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TCopyRun {
  double WallSeconds = 0;
  double CpuSeconds = 0;
  bool Succeeded = false;
};

double CopySecondsSince(const Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::size_t CopyFileSize(const int index) {
  if (index % 2000 == 1999) return std::size_t{4} << 20;
  if (index % 100 == 99) return std::size_t{256} << 10;
  return static_cast<std::size_t>((index * 37) % 4097);
}

// Makes the tree; answers the sum of the files' sizes, or -1 on failure.
long long CopyMakeTree(const std::string& root, const int files) {
  constexpr int kFilesPerFolder = 200;
  std::vector<char> content(std::size_t{4} << 20);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131) % 251);
  long long total = 0;
  for (int i = 0; i < files; ++i) {
    const int folder = i / kFilesPerFolder;
    const std::string dir =
        root + "/top " + std::to_string(folder % 10) + "/mid " + std::to_string(folder / 10 % 10) + "/leaf " +
        std::to_string(folder / 100);
    if (i % kFilesPerFolder == 0) std::filesystem::create_directories(dir);
    const std::string path = dir + "/file " + std::to_string(i) + ".dat";
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0) return -1;
    const std::size_t size = CopyFileSize(i);
    const bool written = ::write(handle, content.data() + (i % 97), size) == static_cast<ssize_t>(size);
    ::close(handle);
    if (!written) return -1;
    total += static_cast<long long>(size);
  }
  return total;
}

TCopyRun CopyRunOurs(const std::string& source, const std::string& target) {
  TCopyRun run;
  std::filesystem::create_directories(target);
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  try {
    qel::TQelFileOperation::Copy(source, target);
    run.Succeeded = true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "copy failed: %s\n", error.what());
  }
  run.WallSeconds = CopySecondsSince(start);
  run.CpuSeconds = bench::ProcessCpuSeconds() - cpu;
  // The change notices the run posted.
  qel::PumpMainThreadQueue();
  return run;
}

TCopyRun CopyRunPeer(const bench::TPeerCommand& command, const std::string& target) {
  TCopyRun run;
  std::filesystem::create_directories(target);
  const auto peer = bench::RunPeer(command);
  run.WallSeconds = peer.Wall;
  run.CpuSeconds = peer.Cpu;
  run.Succeeded = peer.ExitStatus == 0;
  return run;
}

// cp's own peak resident set, from a copy of its own that is removed after.
double CopyPeerPeakResidentMiB(const std::string& source, const std::string& target) {
  std::filesystem::create_directories(target);
  const double peak = bench::PeerPeakResidentMiB("cp -r '" + source + "' '" + target + "'", target + ".rss");
  std::error_code ignored;
  std::filesystem::remove_all(target, ignored);
  return peak;
}

bool CopyEqualsTree(const std::string& source, const std::string& copy) {
  const std::string command = "diff -r -q '" + source + "' '" + copy + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 20'000;
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--files") == 0) files = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  bench::PrintBenchSetting("fileoperation_copy_bench");
  std::string root = (std::filesystem::temp_directory_path() / "fileoperation-copy-bench-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) return 1;
  const std::string source = root + "/tree";
  const std::string oursTarget = root + "/ours";
  const std::string peerTarget = root + "/peer";
  const auto made = Clock::now();
  const long long bytes = CopyMakeTree(source, files);
  if (bytes < 0) {
    std::fprintf(stderr, "could not make the tree in %s\n", source.c_str());
    return 1;
  }
  std::printf("tree of %d files, %.1f MiB, in %s, made in %.1f s\n", files, static_cast<double>(bytes) / 1048576.0,
              source.c_str(), CopySecondsSince(made));
  const bench::TPeerCommand command{"C", {"cp", "-r", source, peerTarget}};
  const std::string call = "TQelFileOperation::Copy(\"" + source + "\", \"" + oursTarget + "\")";

  std::error_code ignored;
  (void)CopyRunOurs(source, oursTarget);
  std::filesystem::remove_all(oursTarget, ignored);
  (void)CopyRunPeer(command, peerTarget);
  std::filesystem::remove_all(peerTarget, ignored);
  const double peerPeak = CopyPeerPeakResidentMiB(source, peerTarget);
  const double residentBefore = bench::PeakResidentMiB();
  bench::ResetPeakResident();

  const bench::TPeerCommand keeping{"C", {"cp", "-a", source, peerTarget}};
  bench::TFigureSeries oursWall, oursCpu, peerWall, peerCpu, keepingWall, keepingCpu;
  bool succeeded = true;
  bool equal = true;
  for (int i = 0; i < runs; ++i) {
    const auto ours = CopyRunOurs(source, oursTarget);
    oursWall.Add(ours.WallSeconds);
    oursCpu.Add(ours.CpuSeconds);
    const auto peer = CopyRunPeer(command, peerTarget);
    peerWall.Add(peer.WallSeconds);
    peerCpu.Add(peer.CpuSeconds);
    succeeded = succeeded && ours.Succeeded && peer.Succeeded;
    if (i == runs - 1)
      equal = CopyEqualsTree(source, oursTarget + "/tree") && CopyEqualsTree(source, peerTarget + "/tree");
    std::filesystem::remove_all(oursTarget, ignored);
    std::filesystem::remove_all(peerTarget, ignored);
    const auto kept = CopyRunPeer(keeping, peerTarget);
    keepingWall.Add(kept.WallSeconds);
    keepingCpu.Add(kept.CpuSeconds);
    std::filesystem::remove_all(peerTarget, ignored);
  }
  const double oursPeak = bench::PeakResidentMiB();

  std::printf("median of %d runs, warm cache:\n", runs);
  std::printf("  ours: %s\n  %-8s wall %7.3f s  cpu %7.3f s (getrusage self)      peak RSS %7.1f MiB (whole "
              "process; %.1f MiB before the runs)\n",
              call.c_str(), "", oursWall.Median(), oursCpu.Median(), oursPeak, residentBefore);
  std::printf("  peer: %s\n  %-8s wall %7.3f s  cpu %7.3f s (getrusage children)  peak RSS %7.1f MiB (by "
              "/usr/bin/time -f %%M)\n",
              command.ToString().c_str(), "", peerWall.Median(), peerCpu.Median(), peerPeak);
  std::printf("  ratio (ours / cp): wall %.2f  cpu %.2f\n", oursWall.Median() / peerWall.Median(),
              oursCpu.Median() / peerCpu.Median());
  std::printf("  keeping owner, access list and times: %s\n  %-8s wall %7.3f s  cpu %7.3f s (getrusage children)\n",
              keeping.ToString().c_str(), "", keepingWall.Median(), keepingCpu.Median());
  std::printf("  ratio (ours / cp -a): wall %.2f  cpu %.2f\n", oursWall.Median() / keepingWall.Median(),
              oursCpu.Median() / keepingCpu.Median());
  std::printf("copies equal the tree (diff -r): %s\n", equal ? "yes" : "NO");

  std::filesystem::remove_all(root, ignored);
  if (!succeeded) std::printf("FAILED: a copy did not succeed\n");
  return succeeded && equal ? 0 : 1;
}
