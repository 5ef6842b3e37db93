// One preview of the bulk rename window over 50,000 names through five
// rules on the full name: replace "photo" by "img_" (ignoring case), the
// expression " ([0-9]+)\." by "-$1.", insert "XY" at position 4, numbering
// from 1 padded to 5 digits as suffix, and upper case. The peer in the same
// run is `sed -E` with the matching expressions over a file of the same
// names, one a line (its numbering counts in the hold space). Prints a cold
// first run of each as its own row, then after a warm-up the median of
// several runs, wall and CPU time, resident set, the ratio, and `uptime`;
// both run pinned to the least loaded CPU. Aim: within 3 times the peer's
// time. Checks that both give the same 50,000 new names.
//
//   BulkRenamePreview_bench [--names N] [--runs N]

#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "fileops/rename/BulkRenameModel.h"
#include "product/RenamingSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TPreviewRun {
  double Wall = 0;
  double Cpu = 0;
  std::vector<std::string> Names;
};

// Names of photos, scans and documents, some with a number before the
// extension, in mixed case; every one unique.
std::vector<std::string> PreviewMakeNames(const int count) {
  static const char* const kStems[] = {"photo", "Photo", "holiday PHOTO", "scan", "report draft", "IMG"};
  static const char* const kExtensions[] = {".jpg", ".png", ".txt", ".tar.gz", ""};
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string name = kStems[i % 6];
    name += i % 7 == 0 ? "_" : " ";
    name += std::to_string(i);
    if (i % 5 == 1) name += " copy";
    name += kExtensions[i % 5];
    names.push_back(std::move(name));
  }
  return names;
}

qel::TBulkRenameSnapshot PreviewSnapshot(const std::vector<std::string>& names) {
  using qel::TRenamingConfiguration;
  using qel::TRenamingScope;
  constexpr TRenamingScope kFull = TRenamingScope::FileNameAndExtension;
  qel::TBulkRenameSnapshot snapshot;
  snapshot.Rules = {
      TRenamingConfiguration::CreateReplaceRuleConfiguration("photo", "img_", kFull, false, true),
      TRenamingConfiguration::CreateReplaceRuleConfiguration(" ([0-9]+)\\.", "-$1.", kFull, true, true),
      TRenamingConfiguration::CreateInsertRuleConfiguration("XY", 4, true, kFull, true),
      TRenamingConfiguration::CreateSequenceRuleConfiguration(1, 1, 5, false, kFull, true),
      TRenamingConfiguration::CreateUpperLowercaseRuleConfiguration(qel::TCaseMode::ToUpper, kFull, true),
  };
  snapshot.Entries.reserve(names.size());
  for (const std::string& name : names) snapshot.Entries.push_back({nullptr, "/bench/renamed/" + name, name});
  return snapshot;
}

// The names of a preview without the check against the disk: the peer does
// not look at files either.
TPreviewRun PreviewRunOurs(const qel::TBulkRenameSnapshot& snapshot) {
  TPreviewRun run;
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  const qel::TBulkRenamePreview preview = qel::ComputePreview(snapshot, false);
  run.Wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.Cpu = bench::ProcessCpuSeconds() - cpu;
  run.Names.reserve(preview.size());
  for (const auto& entry : preview) run.Names.push_back(entry.NewName);
  return run;
}

TPreviewRun PreviewRunSed(const bench::TPeerCommand& command) {
  const bench::TPeerRun peer = bench::RunPeer(command);
  TPreviewRun run;
  run.Wall = peer.Wall;
  run.Cpu = peer.Cpu;
  std::size_t begin = 0;
  while (begin < peer.Output.size()) {
    const std::size_t end = std::min(peer.Output.find('\n', begin), peer.Output.size());
    run.Names.push_back(peer.Output.substr(begin, end - begin));
    begin = end + 1;
  }
  return run;
}

// sed -E with one expression per rule; the counter of the numbering lives
// in the hold space as five digits, incremented by carrying nines.
bench::TPeerCommand PreviewSedCommand(const std::string& namesFile) {
  std::vector<std::string> arguments{"sed", "-E"};
  const auto add = [&](const std::string& expression) {
    arguments.emplace_back("-e");
    arguments.push_back(expression);
  };
  add("x");
  add("s/^$/00000/");
  add(":carry");
  add("s/9(_*)$/_\\1/");
  add("tcarry");
  for (char digit = '8'; digit >= '0'; --digit)
    add(std::string("s/") + digit + "(_*)$/" + static_cast<char>(digit + 1) + "\\1/");
  add("s/_/0/g");
  add("x");
  add("s/photo/img_/gI");
  add("s/ ([0-9]+)\\./-\\1./g");
  add("s/^(.{3})/\\1XY/");
  add("G");
  add("s/\\n//");
  add("s/.*/\\U&/");
  arguments.push_back(namesFile);
  return {"C.UTF-8", arguments};
}

void PreviewPrintRow(const char* label, const TPreviewRun& ours, const TPreviewRun& sed) {
  std::printf("  %-34s wall %8.4f s  cpu %8.4f s\n", "ComputePreview (5 rules)", ours.Wall, ours.Cpu);
  std::printf("  %-34s wall %8.4f s  cpu %8.4f s\n", "sed -E (peer)", sed.Wall, sed.Cpu);
  std::printf("  ratio (ours / sed) %s: wall %.2f  cpu %.2f (aim: 3 or less)\n", label, ours.Wall / sed.Wall,
              ours.Cpu / sed.Cpu);
}

}  // namespace

int main(int argc, char** argv) {
  int count = 50'000;
  int runs = 7;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--names") == 0) count = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  bench::PrintBenchSetting("BulkRenamePreview_bench");
  if (!bench::ProgramOnPath("sed")) {
    std::fprintf(stderr, "sed is not on PATH\n");
    return 1;
  }
  const int cpu = bench::PinToLeastLoadedCpu();
  std::printf("one core: pinned to CPU %d (the least loaded), the peer too\n", cpu);

  const std::vector<std::string> names = PreviewMakeNames(count);
  std::string folder = (std::filesystem::temp_directory_path() / "bulk-rename-preview-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const std::string namesFile = folder + "/names.txt";
  {
    std::ofstream output(namesFile, std::ios::binary);
    for (const std::string& name : names) output << name << '\n';
  }
  const qel::TBulkRenameSnapshot snapshot = PreviewSnapshot(names);
  const bench::TPeerCommand sedCommand = PreviewSedCommand(namesFile);
  std::printf("%d names; peer: %s\n", count, sedCommand.ToString().c_str());

  const TPreviewRun oursCold = PreviewRunOurs(snapshot);
  const TPreviewRun sedCold = PreviewRunSed(sedCommand);
  std::printf("cold first run:\n");
  PreviewPrintRow("cold", oursCold, sedCold);

  // Warm-up, then the measured runs alternating.
  (void)PreviewRunOurs(snapshot);
  (void)PreviewRunSed(sedCommand);
  const double residentBefore = bench::PeakResidentMiB();
  bench::ResetPeakResident();
  bench::TFigureSeries oursWall, oursCpu, sedWall, sedCpu;
  TPreviewRun ours, sed;
  for (int i = 0; i < runs; ++i) {
    ours = PreviewRunOurs(snapshot);
    oursWall.Add(ours.Wall);
    oursCpu.Add(ours.Cpu);
    sed = PreviewRunSed(sedCommand);
    sedWall.Add(sed.Wall);
    sedCpu.Add(sed.Cpu);
  }
  const double sedPeak = bench::PeerPeakResidentMiB("env " + sedCommand.ToString(), folder + "/sed.rss");
  std::printf("median of %d runs after a warm-up:\n", runs);
  std::printf("  %-34s wall %8.4f s  cpu %8.4f s  peak RSS %7.1f MiB (whole process; %.1f MiB before the runs)\n",
              "ComputePreview (5 rules)", oursWall.Median(), oursCpu.Median(), bench::PeakResidentMiB(),
              residentBefore);
  std::printf("  peer: %s\n  %-34s wall %8.4f s  cpu %8.4f s  peak RSS %7.1f MiB (by /usr/bin/time -f %%M)\n",
              sedCommand.ToString().c_str(), "sed -E (peer)", sedWall.Median(), sedCpu.Median(), sedPeak);
  const double ratio = oursWall.Median() / sedWall.Median();
  std::printf("  ratio (ours / sed): wall %.2f  cpu %.2f (aim: 3 or less: %s)\n", ratio,
              oursCpu.Median() / sedCpu.Median(), ratio <= 3.0 ? "met" : "NOT met");
  bench::PrintUptime();

  std::size_t differing = 0;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (i >= sed.Names.size() || i >= ours.Names.size() || ours.Names[i] != sed.Names[i]) {
      if (differing < 3)
        std::printf("  differs: \"%s\" -> ours \"%s\", sed \"%s\"\n", names[i].c_str(),
                    i < ours.Names.size() ? ours.Names[i].c_str() : "", i < sed.Names.size() ? sed.Names[i].c_str() : "");
      ++differing;
    }
  for (const std::size_t i : {std::size_t{0}, std::size_t{1}, names.size() / 2, names.size() - 1})
    if (i < ours.Names.size())
      std::printf("  sample: \"%s\" -> \"%s\" (sed \"%s\")\n", names[i].c_str(), ours.Names[i].c_str(),
                  i < sed.Names.size() ? sed.Names[i].c_str() : "");
  const bool agree = differing == 0 && sed.Names.size() == names.size() && ours.Names.size() == names.size();
  std::printf("all %zu new names agree with sed: %s\n", names.size(), agree ? "yes" : "NO");

  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return agree ? 0 : 1;
}
