// Exports 100,000 rows in four columns (name, size, last change, full path)
// to an Excel workbook and to a PDF file. The workbook's rows are a tree of
// 1,000 folders of 99 files with collapsed row groups; its peer in the same
// run is openpyxl's write-only workbook of the same rows (Debian's
// python3-openpyxl, no groups: the write-only sheet cannot make them). The
// PDF's rows are the flat list; its peer is `enscript -p - | ps2pdf` of the
// same lines. The first run of each is the cold run with its own row; then
// one warm-up of both and the median of --runs runs, alternating with the
// peer, pinned to the least loaded CPU. Prints wall and CPU time (the peer's
// with its children), the ratio and `uptime`. Aims: the workbook in at most
// half of openpyxl's time, the PDF within twice the peer's.
//
//   ExcelPdfExport_bench [--rows N] [--runs N]

#include <sched.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QtGui/QGuiApplication>

#include "bench/BenchOptionsObject.h"
#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "columns/ViewTypes.h"
#include "core/dates/FileTime.h"
#include "export/ExcelExport.h"
#include "export/ExportTesting.h"
#include "model/ColumnSetTesting.h"
#include "model/ResultObjectsTesting.h"
#include "ui/export/PDFExport.h"

namespace {

using Clock = std::chrono::steady_clock;
using qel::TViewType;
using qel::TViewTypeHelper;

// Seconds of one run on either side. For the median rows main fills the two fields from separate
// series, so they need not come from the same run.
struct TRun {
  double Wall = 0;
  double Cpu = 0;
};

constexpr std::int64_t kFileTime2020 = 132223104000000000;  // 2020-01-01 as a file time

// The one set of rows both sides work on: Root feeds the workbook export, Flat the PDF export and
// Lines the files the peers read.
struct TBenchData {
  std::shared_ptr<qel::testing::TFakeResultRoot> Root;
  std::vector<qel::TExportItem> Flat;
  std::string Lines;  // name, size, date and path of each row, tab-separated
};

// Folders count towards pRows but go into neither Flat nor Lines. With 100,000 rows the tree holds
// 1,000 folders and 99,000 files, and the two lists hold the 99,000 files. With 150 rows the
// second folder stops at 49 files, which leaves 148 in the lists.
TBenchData MakeData(int pRows) {
  TBenchData data;
  data.Root = qel::testing::TFakeResultRoot::Create("/data");
  const int perFolder = 99;
  int made = 0;
  for (int folder = 0; made < pRows; ++folder) {
    const auto parent = data.Root->Top()->AddFolder("folder " + std::to_string(folder));
    parent->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), "folder " + std::to_string(folder));
    ++made;
    for (int file = 0; file < perFolder && made < pRows; ++file, ++made) {
      const std::string name = "file " + std::to_string(made) + (made % 3 == 0 ? ".pdf" : ".txt");
      // Spreads the sizes without a random source, so each run of the benchmark sees the same
      // ones: file 1 gets 7919 bytes, file 2 gets 15838. The product is made in 64 bits because a
      // large --rows would overflow an int; the remainder starts to matter at file 126,279.
      const auto item = parent->AddFile(name, (static_cast<std::int64_t>(made) * 7919) % 1'000'000'000);
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), name);
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), name);
      // A file time counts steps of 100 ns, so 600,000,000 of them put each file one minute after
      // the number before it. The cast is needed early: from made = 4 on, the product no longer
      // fits an int.
      item->SetPlain(TViewType::vt_LastChange, kFileTime2020 + static_cast<std::int64_t>(made) * 600'000'000);
      data.Flat.push_back(item);
    }
  }
  for (const auto& item : data.Flat) {
    // Each line must end in a line feed, as the loop in main that turns tabs into spaces relies on
    // it.
    data.Lines += item->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)) + "\t" +
                  std::to_string(item->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Size))) + "\t" +
                  "2020-01-01 00:00\t" + item->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)) +
                  "\n";
  }
  return data;
}

// The same order as the fields of Lines, so that both sides write the same columns.
qel::IViewTypeColumnsPtr Columns() {
  return qel::testing::ViewColumnSet({TViewType::vt_Name, TViewType::vt_Size, TViewType::vt_LastChange, TViewType::vt_FullPath});
}

// The old file is removed before the clocks start, so deleting it costs nothing in the figures.
// Construction and Dispose are inside the timed span, so work an exporter leaves until then is
// counted too.
template <class TExporter>
TRun RunOurs(const std::string& pPath, const qel::TExportSettings& pSettings) {
  std::error_code ignored;
  std::filesystem::remove(pPath, ignored);
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  const auto exporter = qel::New<TExporter>(pPath);
  exporter->PerformExport(pSettings);
  exporter->Dispose();
  return {std::chrono::duration<double>(Clock::now() - start).count(), bench::ProcessCpuSeconds() - cpu};
}

TRun TimePeer(const bench::TPeerCommand& pCommand) {
  const bench::TPeerRun run = bench::RunPeer(pCommand);
  return {run.Wall, run.Cpu};
}

// Only the wall ratio decides the verdict, and it is compared unrounded: 0.8 s against 2.0 s gives
// 0.40 and meets an aim of 0.5, while 0.502 prints as 0.50 and does not.
void PrintPair(const char* pOurs, const TRun& pOursRun, const std::string& pPeer, const TRun& pPeerRun, double pAim) {
  const double ratio = pOursRun.Wall / pPeerRun.Wall;
  std::printf("  %-28s wall %8.3f s  cpu %8.3f s\n", pOurs, pOursRun.Wall, pOursRun.Cpu);
  std::printf("  peer: %s\n  %-28s wall %8.3f s  cpu %8.3f s\n", pPeer.c_str(), "peer", pPeerRun.Wall, pPeerRun.Cpu);
  std::printf("  ratio (ours / peer): wall %.2f  cpu %.2f (aim: %.1f or less: %s)\n", ratio,
              pOursRun.Cpu / pPeerRun.Cpu, pAim, ratio <= pAim ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 100'000;
  int runs = 3;
  // Options are read in pairs; an unknown pair is skipped and a last option without a value is
  // ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rows") == 0) rows = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  // Must come before the application object, which picks its platform when constructed. The 0
  // keeps a value already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  // Qt keeps references to these, so they have to live as long as the application; the benchmark's
  // own options are not passed on to it.
  char program[] = "ExcelPdfExport_bench";
  char* qtArgv[] = {program, nullptr};
  const QGuiApplication application(qtArgc, qtArgv);
  bench::PrintBenchSetting("ExcelPdfExport_bench");
  // The interpreter is named by its full path, which the PATH search cannot find, so the exists
  // test covers it; the other two are found through PATH.
  for (const char* peer : {"/usr/bin/python3", "enscript", "ps2pdf"})
    if (!bench::ProgramOnPath(peer) && !std::filesystem::exists(peer)) {
      std::fprintf(stderr, "%s is missing\n", peer);
      return 1;
    }
  // Child processes inherit the CPU affinity, so this has to happen before the first peer starts.
  // Both ends of the enscript pipeline then share the one CPU as well.
  const int cpu = bench::PinToLeastLoadedCpu();
  std::printf("one core: pinned to CPU %d (the least loaded), the peers too\n", cpu);

  const bench::TBenchOptionsObject options("tolvane-xlsxbench");
  options.Options()->GetMedia()->GetItem(qel::TMediaType::cmExcel)->SetExpandableReport(true);
  options.Options()->GetMedia()->GetItem(qel::TMediaType::cmExcel)->SetAppendtoFiles(false);
  // mkdtemp replaces the six X in place, so from here on the string holds the real folder name.
  std::string folder = (std::filesystem::temp_directory_path() / "xlsx-pdf-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const TBenchData data = MakeData(rows);
  // The temporary stream closes at the end of the statement, so the file is complete before a peer
  // opens it.
  std::ofstream(folder + "/rows.tsv", std::ios::binary) << data.Lines;
  // RunPeer times the whole process, so the peer's figure includes starting Python, importing
  // openpyxl and parsing rows.tsv.
  std::ofstream(folder + "/peer.py") << "import openpyxl, sys\n"
                                         "wb = openpyxl.Workbook(write_only=True)\n"
                                         "ws = wb.create_sheet('list')\n"
                                         "ws.append(['Name', 'Size', 'Last Change', 'Path'])\n"
                                         "for line in open(sys.argv[1], encoding='utf-8'):\n"
                                         "    name, size, date, path = line.rstrip('\\n').split('\\t')\n"
                                         "    ws.append([name, int(size), date, path])\n"
                                         "wb.save(sys.argv[2])\n";
  std::string lines;
  // The PDF peer gets spaces for tabs. Since each line ends in a line feed, find always succeeds
  // and end + 1 finally equals the size; without the last one, npos + 1 would wrap to 0 and start
  // over.
  for (std::size_t begin = 0; begin < data.Lines.size();) {
    const std::size_t end = data.Lines.find('\n', begin);
    std::string line = data.Lines.substr(begin, end - begin);
    for (char& c : line)
      if (c == '\t') c = ' ';
    lines += line + "\n";
    begin = end + 1;
  }
  std::ofstream(folder + "/rows.txt", std::ios::binary) << lines;

  qel::TExportSettings tree;
  // Only the top item is handed over; folders and files hang below it, whereas the flat presenter
  // gets the files themselves.
  tree.Presenter = {qel::New<qel::testing::TFakeListPresenter>(std::vector<qel::TExportItem>{data.Root->Top()}, Columns())};
  qel::TExportSettings flat;
  flat.Presenter = {qel::New<qel::testing::TFakeListPresenter>(data.Flat, Columns())};
  const bench::TPeerCommand openpyxl{
      "C.UTF-8", {"/usr/bin/python3", folder + "/peer.py", folder + "/rows.tsv", folder + "/peer.xlsx"}};
  // The pipe needs a shell, hence sh -c. The result goes to peer.pdf rather than to the standard
  // output that RunPeer collects.
  const bench::TPeerCommand enscript{
      "C.UTF-8", {"sh", "-c", "enscript -q -p - '" + folder + "/rows.txt' | ps2pdf - '" + folder + "/peer.pdf'"}};
  std::printf("%d rows in 4 columns; workbook as a tree of folders with row groups\n", rows);

  std::printf("cold first run:\n");
  PrintPair("TExcelExport (.xlsx)", RunOurs<qel::TExcelExport>(folder + "/ours.xlsx", tree), openpyxl.ToString(),
            TimePeer(openpyxl), 0.5);
  PrintPair("TPDFExport (.pdf)", RunOurs<qel::TPDFExport>(folder + "/ours.pdf", flat), enscript.ToString(),
            TimePeer(enscript), 2.0);

  (void)RunOurs<qel::TExcelExport>(folder + "/ours.xlsx", tree);
  (void)TimePeer(openpyxl);
  (void)RunOurs<qel::TPDFExport>(folder + "/ours.pdf", flat);
  (void)TimePeer(enscript);
  bench::TFigureSeries xlsxWall, xlsxCpu, pyWall, pyCpu, pdfWall, pdfCpu, psWall, psCpu;
  for (int i = 0; i < runs; ++i) {
    // Each round runs all four programs in turn, so a change in the machine's load during the
    // benchmark touches both sides of a ratio.
    TRun run = RunOurs<qel::TExcelExport>(folder + "/ours.xlsx", tree);
    xlsxWall.Add(run.Wall);
    xlsxCpu.Add(run.Cpu);
    run = TimePeer(openpyxl);
    pyWall.Add(run.Wall);
    pyCpu.Add(run.Cpu);
    run = RunOurs<qel::TPDFExport>(folder + "/ours.pdf", flat);
    pdfWall.Add(run.Wall);
    pdfCpu.Add(run.Cpu);
    run = TimePeer(enscript);
    psWall.Add(run.Wall);
    psCpu.Add(run.Cpu);
  }
  std::printf("median of %d runs after a warm-up:\n", runs);
  PrintPair("TExcelExport (.xlsx)", {xlsxWall.Median(), xlsxCpu.Median()}, openpyxl.ToString(),
            {pyWall.Median(), pyCpu.Median()}, 0.5);
  PrintPair("TPDFExport (.pdf)", {pdfWall.Median(), pdfCpu.Median()}, enscript.ToString(),
            {psWall.Median(), psCpu.Median()}, 2.0);
  // Every run writes to the same paths, so these are the sizes from the last round. file_size
  // throws when a file is missing.
  std::printf("sizes: ours.xlsx %ju bytes, peer.xlsx %ju bytes, ours.pdf %ju bytes, peer.pdf %ju bytes\n",
              static_cast<std::uintmax_t>(std::filesystem::file_size(folder + "/ours.xlsx")),
              static_cast<std::uintmax_t>(std::filesystem::file_size(folder + "/peer.xlsx")),
              static_cast<std::uintmax_t>(std::filesystem::file_size(folder + "/ours.pdf")),
              static_cast<std::uintmax_t>(std::filesystem::file_size(folder + "/peer.pdf")));
  bench::PrintUptime();
  // With an error code a failed clean-up does not throw, and the exit status stays 0.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
