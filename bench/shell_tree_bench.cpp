// Expands a folder of 20,000 sub-folders in the shell tree (offscreen) until
// its background fill has ended and the children are sorted, and runs
// `find DIR -mindepth 1 -maxdepth 1 -type d | sort` over the same folder in
// the same run, alternating, after one warm-up run of each so that both read
// a warm cache. Each run uses a fresh tree. Prints wall and CPU time (the
// process's for the tree, the child's for the peer), the ratio, and the
// longest stall of the GUI thread while the tree filled (a 10 ms timer's
// worst lateness, with the GUI thread's own CPU time in that gap). Checks
// that the tree holds exactly the folders find lists.
//
//   shell_tree_bench [--folders N] [--runs N]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "core/MainThreadQueue.h"
#include "core/Core.h"
#include "shell/DesktopFolder.h"
#include "shell/QelItemIdList.h"
#include "shell/VirtualFolders.h"
#include "shell/controls/ShellTree.h"
#include "ui/kit/QtMainThreadQueue.h"

#include "bench/GuiBenchWatch.h"

#include <QtWidgets/QApplication>

namespace {

using Clock = std::chrono::steady_clock;

struct TTreeRun {
  double Wall = 0;
  double Cpu = 0;
  double Stall = 0;
  double StallCpu = 0;
  std::set<std::string> Paths;
  bool Sorted = false;
};

TTreeRun TreeExpand(const std::string& parent, const std::string& folder) {
  TTreeRun run;
  qel::TQelShellTree tree;
  tree.resize(400, 800);
  tree.SetMultipleRoots(qel::TMultipleRoots::mrSingleRoot);
  tree.SetRootedAtFileSystemFolder(parent);
  tree.show();
  bench::PumpUntil([&] { return tree.PendingFills() == 0 && tree.RootNode() != nullptr; }, std::chrono::minutes(1));
  qel::TQelShellTreeNode* big = tree.GotoFolderIdList(qel::TQelItemIdList::CreateFromPath(folder), qel::TGotoMode::gmFind);
  if (big == nullptr) return run;
  const double cpu = bench::ProcessCpuSeconds();
  bench::TStallWatch watch;
  const auto start = Clock::now();
  tree.ExpandNode(*big);
  bench::PumpUntil([&] { return tree.PendingFills() == 0 && !big->HasFlag(qel::TQelShellItemFlag::sitFilledAsync); },
                   std::chrono::minutes(5));
  run.Wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.Cpu = bench::ProcessCpuSeconds() - cpu;
  static_cast<void>(watch.Stop());
  run.Stall = watch.LargestGap();
  run.StallCpu = watch.LargestGapCpu();
  run.Sorted = true;
  for (int i = 0; i < big->Count(); ++i) {
    run.Paths.insert(big->Children()[static_cast<std::size_t>(i)]->AbsoluteItemIdList()->Path());
    // Names are d<number>: in order, the numbers rise.
    if (i > 0) {
      const auto number = [&](int row) {
        return std::atoi(big->Children()[static_cast<std::size_t>(row)]->Caption().c_str() + 1);
      };
      if (number(i - 1) >= number(i)) run.Sorted = false;
    }
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  int folders = 20'000;
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--folders") == 0) folders = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  bench::PrintBenchSetting("shell_tree_bench");
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qel::SetMainThread();
  int qtArgc = 1;
  char program[] = "shell_tree_bench";
  char* qtArgv[] = {program, nullptr};
  QApplication application(qtArgc, qtArgv);
  const qel::TQtMainThreadQueueInstallation mainThreadQueue;
  qel::InstallDesktopRootFolder();

  std::string parent = (std::filesystem::temp_directory_path() / "shell-tree-bench-XXXXXX").string();
  if (::mkdtemp(parent.data()) == nullptr) return 1;
  const std::string folder = parent + "/big";
  const auto made = Clock::now();
  for (int i = 0; i < folders; ++i) std::filesystem::create_directories(folder + "/d" + std::to_string(i));
  std::printf("%d sub-folders in %s, made in %.1f s\n", folders, folder.c_str(),
              std::chrono::duration<double>(Clock::now() - made).count());
  const bench::TPeerCommand peer{"C", {"sh", "-c", "find " + bench::ShellWord(folder) + " -mindepth 1 -maxdepth 1 -type d | sort"}};

  (void)TreeExpand(parent, folder);
  (void)bench::RunPeer(peer);
  bench::TFigureSeries treeWall, treeCpu, peerWall, peerCpu, stalls;
  double stallCpu = 0;
  TTreeRun last;
  bench::TPeerRun peerRun;
  for (int i = 0; i < runs; ++i) {
    last = TreeExpand(parent, folder);
    treeWall.Add(last.Wall);
    treeCpu.Add(last.Cpu);
    stalls.Add(last.Stall);
    if (last.Stall >= stalls.Max()) stallCpu = last.StallCpu;
    peerRun = bench::RunPeer(peer);
    peerWall.Add(peerRun.Wall);
    peerCpu.Add(peerRun.Cpu);
  }
  std::printf("median of %d runs, warm cache:\n", runs);
  std::printf("  %-44s wall %7.3f s  cpu %7.3f s\n", "TQelShellTree: expand until filled and sorted",
              treeWall.Median(), treeCpu.Median());
  std::printf("  peer: %s\n  %-44s wall %7.3f s  cpu %7.3f s\n", peer.ToString().c_str(), "", peerWall.Median(),
              peerCpu.Median());
  std::printf("  ratio (tree / peer): wall %.2f  cpu %.2f\n", treeWall.Median() / peerWall.Median(),
              treeCpu.Median() / peerCpu.Median());
  std::printf("  longest GUI-thread stall: %.1f ms (largest of the runs; GUI thread's own CPU in it %.1f ms)\n",
              stalls.Max() * 1000, stallCpu * 1000);

  std::set<std::string> listed;
  std::istringstream lines(peerRun.Output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) listed.insert(line);
  const bool right = last.Paths == listed && static_cast<int>(listed.size()) == folders && last.Sorted;
  std::printf("check: tree %zu folders, find %zu, sorted %s: %s\n", last.Paths.size(), listed.size(),
              last.Sorted ? "yes" : "no", right ? "same" : "DIFFERENT");
  std::error_code ignored;
  std::filesystem::remove_all(parent, ignored);
  return right ? 0 : 1;
}
