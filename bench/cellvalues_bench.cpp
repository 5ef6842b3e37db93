// The cells of a result list: cell text (GetFormattedString) and raw value
// (GetPlainValue) of every visible column of the default list column set,
// through the view model of a result list, for the search hits of an index
// root of 1,000,000 entries (search_bench's tree: 900,000 files in 100,000
// folders, added in memory, found by a search for "*"). Per column and in
// all, in nanoseconds per cell, wall and CPU, and the growth of the resident
// set the cells cause, in bytes per item.
//
// A visible row must never touch the file system: the cell passes are framed
// by two getppid() calls (the markers), and a run under strace shows the
// file-system calls between them. The command is printed; it must list none.
//
// As reference, in the same run: the same rows' texts formatted from plain
// fields with snprintf and strftime in this process (the least a cell text
// can cost), with the ratio.
//
//   cellvalues_bench [--entries N] [--runs R]

#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchOptionsObject.h"
#include "bench/BenchSupport.h"
#include "bench/EngineRun.h"
#include "bench/FirstHitObserver.h"
#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "core/containers/ObserverInterfaces.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "model/ViewTypeListColumns.h"
#include "model/results/ViewModelProvider.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/search/MftFileSystemData.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/SearchWorkItems.h"
#include "options/common/SizeFormat.h"
#include "options/global/GlobalOptionsConfig.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace bench {
namespace {

using namespace qel;
using Clock = std::chrono::steady_clock;

// Entries is the size of the tree and also the number of hits main insists on, since the search is
// to return folders and files alike. Runs is how many times each pass is repeated before a median
// is taken.
struct TCellOptions {
  int Entries = 1000000;
  int Runs = 3;
};

// A flag counts only when a value follows it. An unknown argument, or a flag at the very end, is
// passed over silently and the default stays.
TCellOptions ParseCellOptions(int argc, char** argv) {
  TCellOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // atoi gives 0 for text that is no number, so "--entries abc" ends up at the floor of 1000.
    // That floor also keeps the later divisions by the number of items away from zero. The ++i
    // steps over the value, so it is not read as a flag.
    if (argument == "--entries" && i + 1 < argc) options.Entries = std::max(1000, std::atoi(argv[++i]));
    else if (argument == "--runs" && i + 1 < argc) options.Runs = std::max(1, std::atoi(argv[++i]));
  }
  return options;
}

// The second field of statm is the resident set in pages, hence the factor of the page size. If
// the file cannot be read, both numbers stay 0 and so does the result.
std::size_t CellResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// --- search_bench's tree ------------------------------------------------------------------

constexpr std::uint32_t kCellFolderAttribute = 0x10;
// The length and order of these tables are part of the tree: a word is picked by a random number
// modulo the table's size, so adding one changes which names come out for the same seed.
const char* const kCellFolderWords[] = {"Documents", "Projects", "Music",  "Pictures", "src",    "build", "Archive",
                                        "Backup",    "Clients",  "Design", "Reports",  "Travel", "Notes", "Library"};
const char* const kCellFileWords[] = {"budget", "letter",   "summary", "draft", "notes", "plan",  "agenda", "minutes",
                                      "offer",  "contract", "readme",  "main",  "index", "style", "track",  "scan"};
const char* const kCellExtensions[] = {".txt", ".docx", ".pdf", ".xlsx", ".cpp", ".h", ".mp3", ".png", ".zip", ".md"};
const char* const kCellSpecialWords[] = {"Crème brûlée", "Café",  "Отчёт",    "Документ", "報告書",       "写真",
                                         "Résumé",       "naïve", "🎉 party", "Ünïcödé",  "MiXeD CaSe", "Zürich"};

// How many random numbers a call takes depends on the branches it goes through. An added, removed
// or reordered draw therefore shifts every later file's name and folder too.
std::string CellFileName(std::mt19937& random, int index) {
  std::string name;
  if (random() % 10 == 0) {
    // One name in ten or so takes this branch, and one in ten of those is "Björk live", which
    // makes it about one file in a hundred.
    name = random() % 10 == 0 ? "Björk live" : kCellSpecialWords[random() % std::size(kCellSpecialWords)];
  } else {
    name = kCellFileWords[random() % std::size(kCellFileWords)];
  }
  if (random() % 10 == 0) name += " invoice";
  // This goes by the index and not by chance: files 4321, 14321, 24321 and so on get the word,
  // unless the IMG_ return below throws the name away.
  if (index % 10000 == 4321) name += " zqxv";
  // Drops the name built so far. Only the numbers 1000 to 9999 are possible and the index is left
  // out, so in a large tree these names repeat; the other names carry the index.
  if (random() % 50 == 0) return "IMG_" + std::to_string(1000 + random() % 9000) + ".jpg";
  if (random() % 40 == 0) return name + " photo " + std::to_string(index) + ".jpg";
  return name + " " + std::to_string(index) + kCellExtensions[random() % std::size(kCellExtensions)];
}

// The same walk as search_bench's: the same random start gives the same tree.
std::shared_ptr<THierarchicalMftRoot> BuildCellIndex(int entries) {
  // EverythingRequest searches this same path, so the two strings must be changed together.
  const auto root = New<THierarchicalMftRoot>("/bench");
  // 1,000,000 entries give 100,000 folders and 900,000 files. At least one folder is kept, because
  // the files' loop takes a remainder by this number.
  const int folders = std::max(1, entries / 10);
  const int files = entries - folders;
  // The standard fixes the sequence of mt19937 but not the results of the library's distributions,
  // so plain remainders keep the tree the same with another standard library.
  std::mt19937 random(20240601);
  for (int i = 0; i < folders; ++i) {
    // The first 100 folders lie at the top. A later one picks among those already made, folder 250
    // among 0 to 249, so a parent is always added before its child and no cycle can arise.
    const int parent = i < 100 ? -1 : static_cast<int>(random() % static_cast<unsigned>(i));
    TMftItemData entry;
    entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = 20 + i;
    entry.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(kCellFolderAttribute);
    // 5 lies below the folders' numbers, which start at 20, so no entry made here is the parent of
    // a top folder. The others hold their parent's record number.
    entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = parent < 0 ? 5 : 20 + parent;
    entry.MftHardlinkData.MftUniqueHardlinkData.Name =
        std::string(kCellFolderWords[random() % std::size(kCellFolderWords)]) + " " + std::to_string(i);
    entry.NumberOfHardlinks = 1;
    root->AddItem(entry);
  }
  for (int i = 0; i < files; ++i) {
    const int folder = static_cast<int>(random() % static_cast<unsigned>(folders));
    TMftItemData entry;
    // Files are numbered from 10,000,000 and folders from 20, so the two ranges stay apart up to
    // 9,999,980 folders.
    entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = 10'000'000 + i;
    entry.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(0x20);
    entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = 20 + folder;
    entry.MftHardlinkData.MftUniqueHardlinkData.Name = CellFileName(random, i);
    entry.MftFileSizeData.Size = 1000 + i;
    // Rounds up to whole blocks of 4096: a size of 1000 takes 4096 on disk, 4096 stays 4096, and
    // 4097 takes 8192.
    entry.MftFileSizeData.SizeOnDisk = (entry.MftFileSizeData.Size + 4095) / 4096 * 4096;
    entry.NumberOfHardlinks = 1;
    root->AddItem(entry);
  }
  // Set by hand after the last AddItem, as the tree is filled in directly and no drive is scanned.
  root->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
  return root;
}

class TCellRoots : public TMftRoots {
 public:
  using TDSMCustomRoots::Add;
};

std::shared_ptr<IMftSearchOptions> EverythingRequest() {
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add("/bench");
  // The underscore is needed: "and" is a reserved word in C++, another spelling of &&.
  const auto and_ = New<TExpressionAnd>();
  and_->Add(New<TStringExpression>(TStringExpressionParameters::Create(
      "*", TStringOperator::Matches, TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
  // Both filters are passed because main compares the hits with the number of all entries, folders
  // included.
  return New<TMftSearchOptions>(and_, nullptr, nullptr, paths, TSearchFlags{},
                                TSearchFilterFlags{TSearchFilterFlag::FilesFilter, TSearchFilterFlag::FoldersFilter});
}

// The visible screen columns of the default list column set, in their order.
TMetaDataArray DefaultVisibleListColumns() {
  const auto set = New<TViewTypeListColumns>(TViewTypeListColumns::GetDefaultVisibleColumns());
  std::vector<std::pair<std::int32_t, TShellColumnId>> visible;
  for (const TShellColumnId& id : set->GetColumnIndexAll()) {
    const auto settings = set->GetColumn(id)->GetSettings(TMediaType::cmScreen);
    if (settings->GetVisible()) visible.emplace_back(settings->GetOrder(), id);
  }
  // Only the order numbers are compared. Two columns with the same number may come out either way
  // round, since std::sort is not stable.
  std::sort(visible.begin(), visible.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  TMetaDataArray columns;
  for (const auto& [order, id] : visible) columns.push_back(id);
  return columns;
}

struct TCellTiming {
  TFigureSeries Wall, Cpu;  // seconds per pass
};

// The CPU clock is read outside the wall clock's interval, so reading it does not lengthen the
// wall time. Each call adds one figure to both series.
template <class Pass>
void TimePass(TCellTiming& timing, Pass pass) {
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = Clock::now();
  pass();
  timing.Wall.Add(std::chrono::duration<double>(Clock::now() - start).count());
  timing.Cpu.Add(ProcessCpuSeconds() - cpuBefore);
}

// For example, 0.25 s over 1,000,000 cells is 250 ns per cell.
double NsPerCell(double seconds, std::size_t cells) { return seconds * 1e9 / static_cast<double>(cells); }

// The reference: a row's texts from plain fields, as a list would show them.
struct TPlainRow {
  std::string Name, Folder;
  std::int64_t Size = 0;
  std::time_t Changed = 0;
};

// Each text overwrites the one before it in the buffer; just the lengths are kept. snprintf
// returns the full length even when it has to cut the text, so a long name counts whole without
// overrunning the buffer.
std::size_t FormatPlainRow(const TPlainRow& row, char* buffer, std::size_t size) {
  std::size_t written = 0;
  written += static_cast<std::size_t>(std::snprintf(buffer, size, "%s", row.Name.c_str()));
  written += static_cast<std::size_t>(std::snprintf(buffer, size, "%s", row.Folder.c_str()));
  written += static_cast<std::size_t>(std::snprintf(buffer, size, "%.1f KB", static_cast<double>(row.Size) / 1024.0));
  std::tm local{};
  ::localtime_r(&row.Changed, &local);
  written += std::strftime(buffer, size, "%d.%m.%Y %H:%M", &local);
  return written;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace qel;
  using bench::NsPerCell;
  const bench::TCellOptions options = bench::ParseCellOptions(argc, argv);
  bench::PrintBenchSetting("cellvalues_bench");
  const bench::TBenchOptionsObject programOptions("tolvane-cell-bench");

  const auto root = bench::BuildCellIndex(options.Entries);
  const auto roots = New<bench::TCellRoots>();
  roots->Add(root);
  const auto firstHit = New<bench::TFirstHit>();
  const auto search = New<TMftSearch>(roots);
  const auto hitsRun = bench::RunEngine(*search, bench::EverythingRequest(), *firstHit);
  // The list comes from the work item class and not from the search object. The view model is
  // built on it, so the search is discarded only at the end, after the last cell has been read.
  const auto resultList = TBaseSearchWorkItem::ResultList();
  // The passes walk this vector, so stepping through the shared list is not part of the times. Its
  // shared pointers also keep the hits alive until main returns.
  std::vector<std::shared_ptr<IHierarchicalObject>> hits;
  for (auto&& hit : *resultList) hits.push_back(hit);
  std::printf("hits: %zu of %d entries (search for \"*\": %.0f ms), %zu bytes per hit object\n", hits.size(),
              options.Entries, hitsRun.Finished * 1000.0, sizeof(TMftFileSystemData));
  // The times are divided by the number of hits, so a different count would give figures for
  // another load; the benchmark stops instead.
  if (hits.size() != static_cast<std::size_t>(options.Entries)) {
    std::fprintf(stderr, "cellvalues_bench: the search found %zu items, not %d\n", hits.size(), options.Entries);
    return 1;
  }

  const auto model = New<TResultListViewModelProvider<IHierarchicalObject>>(resultList, "Search");
  const TMetaDataArray columns = bench::DefaultVisibleListColumns();
  const TSizeFormat sizeFormat = TSizeFormat::Default();
  const std::size_t items = hits.size();

  ::malloc_trim(0);
  // The heap is trimmed before this reading and before the second one, so that memory already
  // freed does not pass for memory the cells hold on to.
  const std::size_t residentBefore = bench::CellResidentBytes();
  // Marker: the cell passes start (see the strace command below).
  (void)::syscall(SYS_getppid);
  std::vector<bench::TCellTiming> textTimings(columns.size()), valueTimings(columns.size());
  std::size_t sink = 0;
  // The runs are the outer loop, so a column's samples lie apart in time and a short disturbance
  // does not hit all of them. With three runs the median leaves out one slow first pass.
  for (int run = 0; run < options.Runs; ++run) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      bench::TimePass(textTimings[c], [&] {
        for (const auto& hit : hits) sink += model->GetFormattedString(hit, columns[c], nullptr, sizeFormat).size();
      });
      bench::TimePass(valueTimings[c], [&] {
        // A negative value wraps around in the cast, which is well defined for unsigned numbers;
        // the sum only has to depend on every result.
        for (const auto& hit : hits) sink += static_cast<std::size_t>(model->GetPlainValue(hit, columns[c], nullptr));
      });
    }
  }
  (void)::syscall(SYS_getppid);
  ::malloc_trim(0);
  const std::size_t residentAfter = bench::CellResidentBytes();

  std::printf("%zu items x %zu visible columns, %d runs, medians; ns per cell\n\n", items, columns.size(),
              options.Runs);
  std::printf("%-28s %10s %10s %10s %10s\n", "column", "text", "text cpu", "value", "value cpu");
  double textTotal = 0, textCpuTotal = 0, valueTotal = 0, valueCpuTotal = 0;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const double text = NsPerCell(textTimings[c].Wall.Median(), items);
    const double textCpu = NsPerCell(textTimings[c].Cpu.Median(), items);
    const double value = NsPerCell(valueTimings[c].Wall.Median(), items);
    const double valueCpu = NsPerCell(valueTimings[c].Cpu.Median(), items);
    // The totals are sums of the columns' medians, that is the time of one cell from each column,
    // or a whole row.
    textTotal += text, textCpuTotal += textCpu, valueTotal += value, valueCpuTotal += valueCpu;
    std::printf("%-28s %10.1f %10.1f %10.1f %10.1f\n", TMetaDataHelper::GetDisplayName(columns[c]).c_str(), text,
                textCpu, value, valueCpu);
  }
  const auto cellCount = static_cast<double>(columns.size());
  std::printf("%-28s %10.1f %10.1f %10.1f %10.1f\n", "all columns, per cell", textTotal / cellCount,
              textCpuTotal / cellCount, valueTotal / cellCount, valueCpuTotal / cellCount);
  std::printf("%-28s %10.1f %10s %10.1f\n", "a whole row (ns)", textTotal, "", valueTotal);
  // Both readings are unsigned, so a resident set that shrank would give a huge difference; it is
  // reported as 0.
  std::printf("resident set grown by the cells: %.1f bytes per item\n",
              residentAfter > residentBefore
                  ? static_cast<double>(residentAfter - residentBefore) / static_cast<double>(items)
                  : 0.0);

  // The reference rows: name, folder, size and date of every hit, from plain fields.
  std::vector<bench::TPlainRow> plainRows;
  plainRows.reserve(items);
  const TShellColumnId nameColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  const TShellColumnId folderColumn = TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPathWithoutName);
  const TShellColumnId sizeColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Size);
  // The texts are fetched here, outside the timed pass, so the reference times formatting alone.
  // The date is made up from a run-time value, 1,700,000,000 to 1,700,000,006, and is the same in
  // every row because sink does not change in this loop.
  for (const auto& hit : hits)
    plainRows.push_back({hit->GetFormattedString(nameColumn), hit->GetFormattedString(folderColumn),
                         hit->GetPlainValue(sizeColumn), static_cast<std::time_t>(1'700'000'000 + sink % 7)});
  bench::TCellTiming plain;
  char buffer[512];
  for (int run = 0; run < options.Runs; ++run)
    bench::TimePass(plain, [&] {
      for (const auto& row : plainRows) sink += bench::FormatPlainRow(row, buffer, sizeof buffer);
    });
  // Each row has four texts, so 0.4 s for 1,000,000 rows is 100 ns per cell.
  const double plainNs = NsPerCell(plain.Wall.Median(), items * 4);
  std::printf("\npeer: snprintf/strftime of name, folder, size (\"%%.1f KB\") and date (\"%%d.%%m.%%Y %%H:%%M\") "
              "from plain fields, in this process: %.1f ns per cell (cpu %.1f); cell text / peer: %.2fx\n",
              plainNs, NsPerCell(plain.Cpu.Median(), items * 4), textTotal / cellCount / plainNs);
  std::printf("file-system calls of the cells: strace -f -e trace=%%file,%%desc,getppid -o trace.txt %s "
              "--entries 100000 --runs 1; then the lines between the two getppid calls must hold no file call\n",
              argv[0]);
  // Makes the output depend on sink, so the compiler cannot drop the timed calls as unused work.
  if (sink == 42) std::printf(" ");

  // The search goes before the roots it was built on.
  search->DiscardSearch();
  search->Dispose();
  roots->Dispose();
  return 0;
}
