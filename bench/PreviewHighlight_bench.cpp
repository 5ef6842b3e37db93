// Highlighting a search term in the preview's text box: SelectString, on
// the main thread, of "needle" in 5 MiB of text that holds it 100,000 times
// (one a line), against `grep -ob needle` over a file of the same text in
// the same run. SelectString finds every hit and colours those on screen
// and the first 51; grep prints every hit's offset. Prints a cold first run
// of each, then after a warm-up the median of several runs, wall and CPU
// time, the ratio, and `uptime`; both pinned to the least loaded CPU. Aim:
// within 3 times the peer's time. Checks that the first hit is where grep
// finds it, and that grep finds 100,000.
//
//   PreviewHighlight_bench [--runs N]

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QtWidgets/QApplication>

#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "ui/preview/HighlightableTextEdit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHits = 100'000;

struct THighlightRun {
  double Wall = 0;
  double Cpu = 0;
  long long First = -1;
  long long Count = 0;
};

// 100,000 lines of 52 bytes, the term in each at a varying place: 5.2 MB.
std::string HighlightMakeText() {
  std::string text;
  text.reserve(static_cast<std::size_t>(kHits) * 52);
  for (int i = 0; i < kHits; ++i) {
    std::string line = "line " + std::to_string(i) + " of the haystack ";
    const std::size_t at = static_cast<std::size_t>(i % 17);
    line.insert(std::min(at, line.size()), "needle ");
    line.resize(51, '.');
    text += line;
    text += '\n';
  }
  return text;
}

THighlightRun HighlightRunOurs(qel::THighlightableRichEdit& box) {
  box.UnselectAll();
  THighlightRun run;
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  run.First = box.SelectString(QStringLiteral("needle"), qel::TSelectionOptions());
  run.Wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.Cpu = bench::ProcessCpuSeconds() - cpu;
  run.Count = box.HighlightCount();
  return run;
}

THighlightRun HighlightRunGrep(const bench::TPeerCommand& command) {
  const bench::TPeerRun peer = bench::RunPeer(command);
  THighlightRun run;
  run.Wall = peer.Wall;
  run.Cpu = peer.Cpu;
  run.First = peer.Output.empty() ? -1 : std::atoll(peer.Output.c_str());
  for (const char c : peer.Output) run.Count += c == '\n' ? 1 : 0;
  return run;
}

void HighlightPrintRow(const char* label, const THighlightRun& ours, const THighlightRun& grep) {
  std::printf("  %-34s wall %8.4f s  cpu %8.4f s\n", "SelectString (main thread)", ours.Wall, ours.Cpu);
  std::printf("  %-34s wall %8.4f s  cpu %8.4f s\n", "grep -ob (peer)", grep.Wall, grep.Cpu);
  std::printf("  ratio (ours / grep) %s: wall %.2f  cpu %.2f (aim: 3 or less)\n", label, ours.Wall / grep.Wall,
              ours.Cpu / grep.Cpu);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  char program[] = "PreviewHighlight_bench";
  char* qtArgv[] = {program, nullptr};
  QApplication application(qtArgc, qtArgv);
  bench::PrintBenchSetting("PreviewHighlight_bench");
  if (!bench::ProgramOnPath("grep")) {
    std::fprintf(stderr, "grep is not on PATH\n");
    return 1;
  }
  const int cpu = bench::PinToLeastLoadedCpu();
  std::printf("one core: pinned to CPU %d (the least loaded), the peer too\n", cpu);

  const std::string text = HighlightMakeText();
  std::string folder = (std::filesystem::temp_directory_path() / "preview-highlight-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const std::string textFile = folder + "/haystack.txt";
  std::ofstream(textFile, std::ios::binary) << text;
  const bench::TPeerCommand grepCommand{"C", {"grep", "-ob", "needle", textFile}};
  std::printf("%zu bytes (%.2f MiB), %d hits; peer: %s\n", text.size(), text.size() / 1048576.0, kHits,
              grepCommand.ToString().c_str());

  qel::THighlightableRichEdit box;
  box.resize(800, 600);
  box.show();
  box.setPlainText(QString::fromStdString(text));
  QApplication::processEvents();

  const THighlightRun oursCold = HighlightRunOurs(box);
  const THighlightRun grepCold = HighlightRunGrep(grepCommand);
  std::printf("cold first run:\n");
  HighlightPrintRow("cold", oursCold, grepCold);

  (void)HighlightRunOurs(box);
  (void)HighlightRunGrep(grepCommand);
  bench::TFigureSeries oursWall, oursCpu, grepWall, grepCpu;
  THighlightRun ours, grep;
  for (int i = 0; i < runs; ++i) {
    ours = HighlightRunOurs(box);
    oursWall.Add(ours.Wall);
    oursCpu.Add(ours.Cpu);
    grep = HighlightRunGrep(grepCommand);
    grepWall.Add(grep.Wall);
    grepCpu.Add(grep.Cpu);
  }
  std::printf("median of %d runs after a warm-up:\n", runs);
  std::printf("  %-34s wall %8.4f s  cpu %8.4f s  (%lld hits coloured)\n", "SelectString (main thread)",
              oursWall.Median(), oursCpu.Median(), ours.Count);
  std::printf("  peer: %s\n  %-34s wall %8.4f s  cpu %8.4f s  (%lld hits printed)\n", grepCommand.ToString().c_str(),
              "grep -ob (peer)", grepWall.Median(), grepCpu.Median(), grep.Count);
  const double ratio = oursWall.Median() / grepWall.Median();
  std::printf("  ratio (ours / grep): wall %.2f  cpu %.2f (aim: 3 or less: %s)\n", ratio,
              oursCpu.Median() / grepCpu.Median(), ratio <= 3.0 ? "met" : "NOT met");
  bench::PrintUptime();

  // Every line is 52 bytes of ASCII: byte and character offsets agree.
  const bool agree = ours.First == grep.First && grep.Count == kHits;
  std::printf("first hit at %lld (grep %lld), grep found %lld: %s\n", ours.First, grep.First, grep.Count,
              agree ? "agree" : "DISAGREE");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return agree ? 0 : 1;
}
