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
// Then the file-operation engine (TFileOperation::Execute, as the result
// list's commands run it, with an operation log and an undo script) copies
// a tree of 10,000 small files and, apart, one 1 GiB file, each beside
// `cp -a` in the same run; it prints files per second, MB/s, the ratios
// and `uptime`.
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
#include <future>

#include "core/MainThreadQueue.h"
#include "fileops/FileOperation.h"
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
  // Each file starts at an offset of up to 96 bytes into the pattern, so the
  // pattern reaches that far beyond the largest file.
  std::vector<char> content((std::size_t{4} << 20) + 97);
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

// 10,000 files of 0 to 4 KiB in 50 folders; the sum of their sizes, or -1.
long long CopyMakeTreeOfSmallFiles(const std::string& root, const int files) {
  std::vector<char> content(4097);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131) % 251);
  long long total = 0;
  for (int i = 0; i < files; ++i) {
    const std::string dir = root + "/folder " + std::to_string(i / 200);
    if (i % 200 == 0) std::filesystem::create_directories(dir);
    const std::string path = dir + "/small " + std::to_string(i) + ".dat";
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0) return -1;
    const std::size_t size = static_cast<std::size_t>((i * 37) % 4097);
    const bool written = ::write(handle, content.data(), size) == static_cast<ssize_t>(size);
    ::close(handle);
    if (!written) return -1;
    total += static_cast<long long>(size);
  }
  return total;
}

bool CopyMakeLargeFile(const std::string& path, const std::size_t size) {
  std::vector<char> block(std::size_t{4} << 20);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131) % 251);
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (handle < 0) return false;
  bool written = true;
  for (std::size_t done = 0; done < size && written; done += block.size())
    written = ::write(handle, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  ::close(handle);
  return written;
}

bool CopyEqualsTree(const std::string& source, const std::string& copy) {
  const std::string command = "diff -r -q '" + source + "' '" + copy + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}

// One copy through the engine into target, with log and undo script; false
// when it failed or reported errors.
TCopyRun EngineCopy(const std::string& source, const std::string& target, const std::string& records) {
  TCopyRun run;
  std::filesystem::create_directories(target);
  qel::TFileOperationOptions options;
  options.Create(target, qel::TFileOperationType::CopyOperation,
                 {qel::TFileOperationFlag::PreservePermissions, qel::TFileOperationFlag::PreserveTimestamps},
                 qel::TFileCollisionBehavior::ReplaceExisting, -1);
  options.CreateLogFile = true;
  options.LogFileName = records + "/copy.log";
  options.CreateUndoScript = true;
  options.UndoScriptName = records + "/undo.sh";
  auto done = std::make_shared<std::promise<bool>>();
  auto finished = done->get_future();
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  const bool folder = std::filesystem::is_directory(source);
  qel::TFileOperation::Execute({qel::TFileOperation::CreateObjectForPath(source, nullptr, folder)}, options,
                               [done](const qel::TFileOperationOptions&, const qel::THierarchicalObjects&,
                                      const qel::THierarchicalObjects& errors, bool cancelled) {
                                 done->set_value(errors.empty() && !cancelled);
                               });
  while (finished.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) qel::PumpMainThreadQueue();
  run.Succeeded = finished.get();
  run.WallSeconds = CopySecondsSince(start);
  run.CpuSeconds = bench::ProcessCpuSeconds() - cpu;
  std::error_code ignored;
  std::filesystem::remove_all(records, ignored);
  return run;
}

// The engine against cp -a on one source; answers whether both copies equal it.
bool EngineAgainstPeer(const char* label, const std::string& source, const std::string& root, double units,
                       const char* unit, double bytes) {
  const std::string ours = root + "/engine-ours";
  const std::string peer = root + "/engine-peer";
  std::error_code ignored;
  // Warm-up of both, so that both read from a warm cache.
  (void)EngineCopy(source, ours, root + "/records");
  std::filesystem::remove_all(ours, ignored);
  std::filesystem::create_directories(peer);
  const bench::TPeerCommand keeping{"C", {"cp", "-a", source, peer}};
  (void)CopyRunPeer(keeping, peer);
  std::filesystem::remove_all(peer, ignored);
  const auto run = EngineCopy(source, ours, root + "/records");
  const auto peerRun = CopyRunPeer(keeping, peer);
  const std::string name = std::filesystem::path(source).filename().string();
  const bool equal = CopyEqualsTree(source, ours + "/" + name) && CopyEqualsTree(source, peer + "/" + name);
  std::printf("%s:\n", label);
  std::printf("  ours: TFileOperation::Execute(copy of \"%s\" to \"%s\", log and undo script)\n", source.c_str(),
              ours.c_str());
  std::printf("  %-8s wall %7.3f s  cpu %7.3f s  %9.1f %s/s  %8.1f MB/s\n", "", run.WallSeconds, run.CpuSeconds,
              units / run.WallSeconds, unit, bytes / 1e6 / run.WallSeconds);
  std::printf("  peer: %s\n  %-8s wall %7.3f s  cpu %7.3f s  %9.1f %s/s  %8.1f MB/s\n", keeping.ToString().c_str(), "",
              peerRun.WallSeconds, peerRun.CpuSeconds, units / peerRun.WallSeconds, unit,
              bytes / 1e6 / peerRun.WallSeconds);
  std::printf("  ratio (ours / cp -a): wall %.2f\n", run.WallSeconds / peerRun.WallSeconds);
  std::printf("  copies equal the source (diff -r): %s\n", equal ? "yes" : "NO");
  std::filesystem::remove_all(ours, ignored);
  std::filesystem::remove_all(peer, ignored);
  return run.Succeeded && peerRun.Succeeded && equal;
}

bool EngineSection(const std::string& root) {
  const std::string small = root + "/small";
  const long long smallBytes = CopyMakeTreeOfSmallFiles(small, 10'000);
  const std::string large = root + "/large.bin";
  const bool madeLarge = CopyMakeLargeFile(large, std::size_t{1} << 30);
  if (smallBytes < 0 || !madeLarge) {
    std::fprintf(stderr, "could not make the engine's sources in %s\n", root.c_str());
    return false;
  }
  bool ok = EngineAgainstPeer("engine, 10,000 small files", small, root, 10'000, "files",
                              static_cast<double>(smallBytes));
  ok = EngineAgainstPeer("engine, one 1 GiB file", large, root, 1, "files", static_cast<double>(std::size_t{1} << 30)) &&
       ok;
  std::fflush(stdout);
  (void)std::system("uptime");
  return ok;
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
  std::filesystem::remove_all(source, ignored);
  const bool engine = EngineSection(root);
  if (!engine) std::printf("FAILED: an engine copy did not succeed or differs\n");
  succeeded = succeeded && engine;

  std::filesystem::remove_all(root, ignored);
  if (!succeeded) std::printf("FAILED: a copy did not succeed\n");
  return succeeded && equal ? 0 : 1;
}
