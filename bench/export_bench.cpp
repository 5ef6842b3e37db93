// Exports a result list of 1,000,000 rows in four columns (name, path, size,
// last change) to fixed-width text, CSV and a static HTML page, without and
// with the preparation that reads columns ahead, each into a file of its own.
// The peer, in the same run on the same data: the same cells formatted with
// fmt from the plain records the rows are made of, through a bare buffered
// writer (64 KiB, write(2)); its page rows carry the markup ours do (widths,
// banding, links), so both write the same amount. The first export is the cold run and has a row of
// its own; then each medium has one untimed warm-up run of both, and every row
// runs --runs times, alternating with the peer. One-core rows are pinned to
// the least busy processor of the moment; the preparation rows run once more
// on every usable processor. Prints rows per second, wall and CPU time, the
// ratio to the peer, the growth of the peak resident set (also at a tenth of
// the rows, to show whether memory grows with them) and `uptime`.
// Aims: within 3 times the peer; memory flat in the rows.
//
//   export_bench [--rows N] [--runs N] [--only text|csv|html]

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "bench/BenchOptionsObject.h"
#include "bench/BenchSupport.h"
#include "columns/ViewTypes.h"
#include "core/text/FormatSettings.h"
#include "export/ExportTesting.h"
#include "export/HtmlExports.h"
#include "export/TextExports.h"
#include "model/ColumnSetTesting.h"
#include "model/ViewTypeColumns.h"

namespace {

using Clock = std::chrono::steady_clock;

// What both sides format: the plain fields of one result.
struct TPlainRecord {
  std::string Name;
  std::string Path;
  std::int64_t Size = 0;
  std::time_t LastChange = 0;
};

std::vector<TPlainRecord> MakeRecords(std::size_t pRows) {
  std::vector<TPlainRecord> records;
  records.reserve(pRows);
  for (std::size_t i = 0; i < pRows; ++i) {
    std::string name = "file " + std::to_string(i) + (i % 3 == 0 ? ".pdf" : i % 3 == 1 ? ".txt" : ".jpg");
    std::string path = "/data/folder " + std::to_string(i / 1000) + "/" + name;
    records.push_back({std::move(name), std::move(path), static_cast<std::int64_t>((i * 7919) % 1'000'000'000),
                       static_cast<std::time_t>(1'500'000'000 + (i * 61) % 200'000'000)});
  }
  return records;
}

void AppendDate(std::string& pText, std::time_t pTime) {
  std::tm parts{};
  ::gmtime_r(&pTime, &parts);
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", parts.tm_year + 1900,
                                   parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min);
  pText.append(text, static_cast<std::size_t>(length));
}

// A result row over its record, as the list would hold it.
class TBenchRow final : public qel::TInterfacedObject, public virtual qel::IHierarchicalObject {
 public:
  explicit TBenchRow(const TPlainRecord& pRecord) : fRecord(pRecord) {}

  [[nodiscard]] std::string GetFormattedString(const qel::TShellColumnId& pColumn) const override {
    using qel::TViewType;
    using qel::TViewTypeHelper;
    if (pColumn == TViewTypeHelper::ToMetaData(TViewType::vt_Name) ||
        pColumn == TViewTypeHelper::ToMetaData(TViewType::vt_Title))
      return fRecord.Name;
    if (pColumn == TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)) return fRecord.Path;
    if (pColumn == TViewTypeHelper::ToMetaData(TViewType::vt_LastChange)) {
      std::string text;
      AppendDate(text, fRecord.LastChange);
      return text;
    }
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const qel::TShellColumnId& pColumn) const override {
    return pColumn == qel::TViewTypeHelper::ToMetaData(qel::TViewType::vt_Size) ? fRecord.Size : 0;
  }
  [[nodiscard]] std::string GetFullPath() const override { return fRecord.Path; }
  [[nodiscard]] qel::TAttributes GetAttributes() const override { return {}; }
  [[nodiscard]] bool IsFolder() const override { return false; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "file:"; }
  [[nodiscard]] qel::THierarchicalObjectType GetObjectType() const override {
    return qel::THierarchicalObjectType::htFile;
  }
  [[nodiscard]] std::shared_ptr<qel::IHierarchicalRoot> GetRoot() const override { return nullptr; }

 private:
  const TPlainRecord& fRecord;
};

// The rows of a list, handed out in their order without a copy of the list:
// what the export itself holds is what the memory figures show.
class TRowsEnumerable final : public qel::TInterfacedObject, public virtual qel::IEnumerable<qel::TExportItem> {
 public:
  explicit TRowsEnumerable(std::shared_ptr<const std::vector<qel::TExportItem>> pRows) : fRows(std::move(pRows)) {}
  [[nodiscard]] std::shared_ptr<qel::IEnumerator<qel::TExportItem>> GetEnumerator() override {
    return qel::New<TEnumerator>(fRows);
  }

 private:
  class TEnumerator final : public qel::TInterfacedObject, public virtual qel::IEnumerator<qel::TExportItem> {
   public:
    explicit TEnumerator(std::shared_ptr<const std::vector<qel::TExportItem>> pRows) : fRows(std::move(pRows)) {}
    [[nodiscard]] qel::TExportItem GetCurrent() const override { return (*fRows)[fNext - 1]; }
    bool MoveNext() override { return fNext < fRows->size() && ++fNext > 0; }
    [[nodiscard]] std::shared_ptr<qel::IEnumerator<qel::TExportItem>> GetEnumerator() override {
      return qel::New<TEnumerator>(fRows);
    }

   private:
    const std::shared_ptr<const std::vector<qel::TExportItem>> fRows;
    std::size_t fNext = 0;
  };

  const std::shared_ptr<const std::vector<qel::TExportItem>> fRows;
};

class TBenchList final : public qel::testing::TFakeChartPresenter,
                         public virtual qel::IExportInformationProvider<qel::IHierarchicalObject> {
 public:
  TBenchList(std::shared_ptr<const std::vector<qel::TExportItem>> pRows, qel::IViewTypeColumnsPtr pColumns)
      : fViewModel(qel::New<TViewModel>(std::move(pRows))), fColumns(std::move(pColumns)) {}
  [[nodiscard]] std::shared_ptr<qel::IViewModelProvider<qel::IHierarchicalObject>> GetViewModelProvider() override {
    return fViewModel;
  }
  [[nodiscard]] qel::TRecursionLevel GetRecursionLevel(const std::shared_ptr<qel::IHierarchicalObject>&,
                                                       const qel::TExportSettings&) override {
    return qel::TRecursionLevel::Create(qel::TViewTypeHelper::ToMetaData(qel::TViewType::vt_DirLevel),
                                        qel::TRecursionLevel::kUnlimited, false,
                                        {qel::THierarchicalObjectType::htFolder, qel::THierarchicalObjectType::htFile},
                                        nullptr);
  }
  [[nodiscard]] qel::IViewTypeColumnsPtr GetColumns(qel::TMediaType) override { return fColumns; }

 private:
  class TViewModel final : public qel::TBaseViewModelProvider<qel::IHierarchicalObject> {
   public:
    explicit TViewModel(std::shared_ptr<const std::vector<qel::TExportItem>> pRows)
        : qel::TBaseViewModelProvider<qel::IHierarchicalObject>("list"), fRows(std::move(pRows)) {}
    [[nodiscard]] qel::TViewModelChildren GetChildren(const std::shared_ptr<qel::IHierarchicalObject>&) const override {
      return qel::New<TRowsEnumerable>(fRows);
    }
    [[nodiscard]] std::int64_t GetItemCount(const qel::TViewModelItem&, const qel::TRecursionLevel&,
                                            bool& pFromObject) const override {
      pFromObject = false;
      return static_cast<std::int64_t>(fRows->size());
    }
    [[nodiscard]] std::shared_ptr<qel::IViewModelProvider<qel::IHierarchicalObject>> Clone() const override {
      return qel::New<TViewModel>(fRows);
    }

   private:
    const std::shared_ptr<const std::vector<qel::TExportItem>> fRows;
  };

  const std::shared_ptr<TViewModel> fViewModel;
  const qel::IViewTypeColumnsPtr fColumns;
};

// --- the peer: fmt into a bare buffered writer ---------------------------------------

class TBareWriter {
 public:
  explicit TBareWriter(const std::string& pPath)
      : fHandle(::open(pPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~TBareWriter() {
    Flush();
    if (fHandle >= 0) ::close(fHandle);
  }
  TBareWriter(const TBareWriter&) = delete;
  TBareWriter& operator=(const TBareWriter&) = delete;

  fmt::memory_buffer& Buffer() { return fBuffer; }
  void LineDone() {
    if (fBuffer.size() >= kCapacity) Flush();
  }

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;
  void Flush() {
    std::size_t done = 0;
    while (fHandle >= 0 && done < fBuffer.size()) {
      const ssize_t wrote = ::write(fHandle, fBuffer.data() + done, fBuffer.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    fBuffer.clear();
  }

  const int fHandle;
  fmt::memory_buffer fBuffer;
};

void AppendGrouped(fmt::memory_buffer& pOut, std::int64_t pValue, bool pGrouped) {
  const std::string digits = fmt::format("{}", pValue);
  if (!pGrouped) {
    pOut.append(digits);
  } else {
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) pOut.push_back(',');
      pOut.push_back(digits[i]);
    }
  }
  pOut.append(std::string_view(" Bytes"));
}

// Cut to the width with an ellipsis at the cut side, padded on the other.
void AppendFixed(fmt::memory_buffer& pOut, std::string_view pText, std::size_t pWidth, bool pLeft) {
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  pOut.append(std::string_view("\xE2\x80\x8E"));
  if (pText.size() > pWidth) {
    if (pLeft) {
      pOut.append(pText.substr(0, pWidth - 1));
      pOut.append(kEllipsis);
    } else {
      pOut.append(kEllipsis);
      pOut.append(pText.substr(pText.size() - pWidth + 1));
    }
    return;
  }
  if (pLeft) fmt::format_to(std::back_inserter(pOut), "{:<{}}", pText, pWidth);
  else fmt::format_to(std::back_inserter(pOut), "{:>{}}", pText, pWidth);
}

void AppendQuoted(fmt::memory_buffer& pOut, std::string_view pText) {
  pOut.push_back('"');
  for (const char c : pText) {
    if (c == '"') pOut.push_back('"');
    pOut.push_back(c);
  }
  pOut.push_back('"');
}

void AppendEscaped(fmt::memory_buffer& pOut, std::string_view pText) {
  for (const char c : pText) {
    switch (c) {
      case '&': pOut.append(std::string_view("&amp;")); break;
      case '<': pOut.append(std::string_view("&lt;")); break;
      case '>': pOut.append(std::string_view("&gt;")); break;
      case '"': pOut.append(std::string_view("&quot;")); break;
      default: pOut.push_back(c);
    }
  }
}

// Escaped, and with blanks and hyphens that do not break when it is short.
void AppendUnbroken(fmt::memory_buffer& pOut, std::string_view pText) {
  fmt::memory_buffer escaped;
  AppendEscaped(escaped, pText);
  if (escaped.size() >= 32) {
    pOut.append(escaped);
    return;
  }
  for (const char c : std::string_view(escaped.data(), escaped.size())) {
    if (c == ' ') pOut.append(std::string_view("&nbsp;"));
    else if (c == '-') pOut.append(std::string_view("&#8209;"));
    else pOut.push_back(c);
  }
}

void AppendLinked(fmt::memory_buffer& pOut, std::string_view pPath, std::string_view pCaption) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  pOut.append(std::string_view("<a href=\"file://"));
  for (const char c : pPath) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      pOut.push_back(c);
    } else {
      pOut.push_back('%');
      pOut.push_back(kHex[byte >> 4]);
      pOut.push_back(kHex[byte & 15]);
    }
  }
  pOut.append(std::string_view("\" >"));
  AppendUnbroken(pOut, pCaption);
  pOut.append(std::string_view("</a>"));
}

enum class TMedium { Text, Csv, Html };

const char* MediumName(TMedium pMedium) {
  switch (pMedium) {
    case TMedium::Text: return "fixed-width text";
    case TMedium::Csv: return "CSV";
    default: return "static HTML";
  }
}

const char* MediumKey(TMedium pMedium) {
  switch (pMedium) {
    case TMedium::Text: return "text";
    case TMedium::Csv: return "csv";
    default: return "html";
  }
}

// The page's default column widths in pixels.
struct TPageWidths {
  int Name = 150, Path = 280, Size = 85, Date = 100;
};
constexpr TPageWidths kPageWidths;

struct TTextWidths {
  std::size_t Name = 30, Path = 60, Size = 15, Date = 16;
};

void RunPeer(const std::vector<TPlainRecord>& pRecords, TMedium pMedium, const TTextWidths& pWidths,
             const std::string& pPath) {
  TBareWriter writer(pPath);
  auto& out = writer.Buffer();
  out.append(std::string_view("\xEF\xBB\xBF"));
  std::string date;
  bool banded = true;
  for (const TPlainRecord& record : pRecords) {
    date.clear();
    AppendDate(date, record.LastChange);
    switch (pMedium) {
      case TMedium::Text: {
        AppendFixed(out, record.Name, pWidths.Name, true);
        out.push_back(' ');
        AppendFixed(out, record.Path, pWidths.Path, true);
        out.push_back(' ');
        fmt::memory_buffer size;
        AppendGrouped(size, record.Size, true);
        AppendFixed(out, std::string_view(size.data(), size.size()), pWidths.Size, false);
        out.push_back(' ');
        AppendFixed(out, date, pWidths.Date, true);
        break;
      }
      case TMedium::Csv:
        AppendQuoted(out, record.Name);
        out.push_back(',');
        AppendQuoted(out, record.Path);
        out.push_back(',');
        AppendGrouped(out, record.Size, false);
        out.push_back(',');
        out.append(date);
        break;
      case TMedium::Html: {
        // The markup the page gives a row: banded rows, cells of fixed
        // widths, name and path linked to the file, short values unbroken.
        banded = !banded;
        const std::string_view band = banded ? "background-color:#f2f2f2;" : "";
        fmt::format_to(std::back_inserter(out), R"(<tr><td{} style="width:{}px;{}">)",
                       banded ? "" : R"( class="first-col")", kPageWidths.Name, band);
        AppendLinked(out, record.Path, record.Name);
        fmt::format_to(std::back_inserter(out), R"(</td><td style="width:{}px;{}">)", kPageWidths.Path, band);
        AppendLinked(out, record.Path, record.Path);
        fmt::format_to(std::back_inserter(out), R"(</td><td style="width:{}px;text-align:right;{}">)",
                       kPageWidths.Size, band);
        fmt::memory_buffer size;
        AppendGrouped(size, record.Size, true);
        AppendUnbroken(out, std::string_view(size.data(), size.size()));
        fmt::format_to(std::back_inserter(out), R"(</td><td style="width:{}px;{}">)", kPageWidths.Date, band);
        AppendUnbroken(out, date);
        out.append(std::string_view("</td></tr>"));
        break;
      }
    }
    out.append(std::string_view("\r\n"));
    writer.LineDone();
  }
}

// --- ours ----------------------------------------------------------------------------

void RunOurs(const std::shared_ptr<qel::IPresenter<qel::IHierarchicalObject>>& pList, TMedium pMedium,
             const std::string& pPath) {
  std::shared_ptr<qel::TBaseExport> exporter;
  switch (pMedium) {
    case TMedium::Text: exporter = qel::New<qel::TFormattedTextExport>(pPath); break;
    case TMedium::Csv: exporter = qel::New<qel::TCSVExport>(pPath); break;
    case TMedium::Html: exporter = qel::New<qel::TStaticHTMLExport>(pPath); break;
  }
  qel::TExportSettings settings;
  settings.Presenter = {pList};
  exporter->PerformExport(settings);
  exporter->Dispose();
}

// --- measuring ---------------------------------------------------------------------

struct TRunFigures {
  double Wall = 0;
  double Cpu = 0;
  double GrowthMiB = 0;  // peak resident set above the one before the run
  std::uintmax_t Bytes = 0;
};

double ResidentMiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TRunFigures Measure(const std::function<void()>& pRun, const std::string& pPath) {
  // Memory an earlier run freed would otherwise hide this run's growth.
  (void)::malloc_trim(0);
  bench::ResetPeakResident();
  const double before = ResidentMiB();
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  pRun();
  TRunFigures figures;
  figures.Wall = std::chrono::duration<double>(Clock::now() - start).count();
  figures.Cpu = bench::ProcessCpuSeconds() - cpu;
  figures.GrowthMiB = std::max(0.0, bench::PeakResidentMiB() - before);
  std::error_code ignored;
  figures.Bytes = std::filesystem::file_size(pPath, ignored);
  std::filesystem::remove(pPath, ignored);
  return figures;
}

struct TSeries {
  bench::TFigureSeries Wall, Cpu, Growth;
  std::uintmax_t Bytes = 0;
  void Add(const TRunFigures& pFigures) {
    Wall.Add(pFigures.Wall);
    Cpu.Add(pFigures.Cpu);
    Growth.Add(pFigures.GrowthMiB);
    Bytes = pFigures.Bytes;
  }
};

void PrintRow(const std::string& pLabel, const TSeries& pOurs, const TSeries& pPeer, std::size_t pRows) {
  const double rows = static_cast<double>(pRows);
  std::printf("  %-44s wall %7.3f s  CPU %7.3f s  %9.0f rows/s  peak +%6.1f MiB  %5.1f MB\n", pLabel.c_str(),
              pOurs.Wall.Median(), pOurs.Cpu.Median(), rows / pOurs.Wall.Median(), pOurs.Growth.Max(),
              static_cast<double>(pOurs.Bytes) / 1e6);
  std::printf("  %-44s wall %7.3f s  CPU %7.3f s  %9.0f rows/s  peak +%6.1f MiB  %5.1f MB\n", "  peer (fmt)",
              pPeer.Wall.Median(), pPeer.Cpu.Median(), rows / pPeer.Wall.Median(), pPeer.Growth.Max(),
              static_cast<double>(pPeer.Bytes) / 1e6);
  std::printf("  %-44s wall %.2f  CPU %.2f (aim: 3 or less)\n", "  ratio (ours / peer)",
              pOurs.Wall.Median() / pPeer.Wall.Median(), pOurs.Cpu.Median() / pPeer.Cpu.Median());
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t rowCount = 1'000'000;
  int runs = 3;
  std::string only;  // one medium alone, for profiling
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rows") == 0) rowCount = static_cast<std::size_t>(std::atoll(argv[i + 1]));
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
  }
  bench::PrintBenchSetting("export_bench");
  bench::TBenchOptionsObject options("tolvane-export-bench");
  const auto& settings = options.Options();
  settings->SetSizeUnit(qel::TSizeUnit::suByte);
  settings->SetMaximumThreads(4);
  for (const auto medium : {qel::TMediaType::cmText, qel::TMediaType::cmCSV, qel::TMediaType::cmHTML}) {
    const auto media = settings->GetMedia()->GetItem(medium);
    media->SetAppendtoFiles(false);
    media->SetHeaderSettings({});
  }
  settings->GetMedia()->GetItem(qel::TMediaType::cmCSV)->SetListSeparatorEnum(qel::TListSeparatorType::lsComma);
  qel::TFormatSettings format = qel::TFormatSettings::Invariant();
  format.DecimalSeparator = '.';
  format.ThousandSeparator = ',';
  format.ListSeparator = ',';
  qel::TFormatSettings::SetCurrent(format);

  const TTextWidths widths;
  const auto columns = qel::testing::ViewColumnSet(
      {qel::TViewType::vt_Name, qel::TViewType::vt_FullPath, qel::TViewType::vt_Size, qel::TViewType::vt_LastChange});
  const std::pair<qel::TViewType, std::size_t> textWidths[] = {{qel::TViewType::vt_Name, widths.Name},
                                                               {qel::TViewType::vt_FullPath, widths.Path},
                                                               {qel::TViewType::vt_Size, widths.Size},
                                                               {qel::TViewType::vt_LastChange, widths.Date}};
  for (const auto& [viewType, width] : textWidths) {
    const auto column = columns->GetColumn(qel::TViewTypeHelper::ToMetaData(viewType));
    column->GetSettings(qel::TMediaType::cmText)->SetWidth(static_cast<int>(width));
    column->SetAlignment(viewType == qel::TViewType::vt_Size ? qel::TAlignment::taRightJustify
                                                             : qel::TAlignment::taLeftJustify);
  }

  std::string folder = (std::filesystem::temp_directory_path() / "export-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const std::string ourFile = folder + "/ours.out";
  const std::string peerFile = folder + "/peer.out";

  // The rows of a result list, made before anything is measured, and a list of a tenth of them.
  const auto made = Clock::now();
  const std::vector<TPlainRecord> records = MakeRecords(rowCount);
  auto rows = std::make_shared<std::vector<qel::TExportItem>>();
  rows->reserve(records.size());
  for (const TPlainRecord& record : records) rows->push_back(qel::New<TBenchRow>(record));
  const auto tenthRows = std::make_shared<const std::vector<qel::TExportItem>>(
      rows->begin(), rows->begin() + static_cast<std::ptrdiff_t>(rows->size() / 10));
  const auto list = qel::New<TBenchList>(rows, columns);
  const auto tenthList = qel::New<TBenchList>(tenthRows, columns);
  std::printf("%zu rows in four columns (name, path, size, last change), made in %.1f s; files in %s\n", rowCount,
              std::chrono::duration<double>(Clock::now() - made).count(), folder.c_str());
  std::printf("peer: the same cells formatted with fmt::format_to from the plain records, written through a 64 KiB "
              "buffer with write(2)\n");

  const std::vector<int> usable = bench::UsableCpus();
  std::vector<TMedium> media;
  for (const TMedium medium : {TMedium::Text, TMedium::Csv, TMedium::Html})
    if (only.empty() || only == MediumKey(medium)) media.push_back(medium);
  if (media.empty()) {
    std::fprintf(stderr, "--only takes text, csv or html\n");
    return 2;
  }

  // The cold first run: the first export of this process, on one core.
  if (only.empty()) {
    const std::vector<int> cpu = bench::LeastLoadedCpus(usable, 1);
    bench::PinProcessTo(cpu);
    settings->SetPrefetchFiles(false);
    TSeries ours, peer;
    ours.Add(Measure([&] { RunOurs(list, TMedium::Text, ourFile); }, ourFile));
    peer.Add(Measure([&] { RunPeer(records, TMedium::Text, widths, peerFile); }, peerFile));
    std::printf("\ncold first run (1 core, CPU %s):\n", bench::CpuList(cpu).c_str());
    PrintRow("fixed-width text", ours, peer, rowCount);
  }

  std::printf("\nmedians of %d runs after one warm-up run of each\n", runs);
  struct TRowSetting {
    bool Preparation;
    bool AllCores;
  };
  for (const TRowSetting row : {TRowSetting{false, false}, TRowSetting{true, false}, TRowSetting{true, true}}) {
    settings->SetPrefetchFiles(row.Preparation);
    for (const TMedium medium : media) {
      const std::vector<int> cpus = row.AllCores ? usable : bench::LeastLoadedCpus(usable, 1);
      bench::PinProcessTo(cpus);
      (void)Measure([&] { RunOurs(list, medium, ourFile); }, ourFile);
      (void)Measure([&] { RunPeer(records, medium, widths, peerFile); }, peerFile);
      TSeries ours, peer;
      for (int run = 0; run < runs; ++run) {
        ours.Add(Measure([&] { RunOurs(list, medium, ourFile); }, ourFile));
        peer.Add(Measure([&] { RunPeer(records, medium, widths, peerFile); }, peerFile));
      }
      const std::string label = std::string(MediumName(medium)) + (row.Preparation ? ", preparation" : "") +
                                (row.AllCores ? ", " + std::to_string(cpus.size()) + " cores"
                                              : ", 1 core (CPU " + bench::CpuList(cpus) + ")");
      PrintRow(label, ours, peer, rowCount);
    }
  }

  // Memory flat in the rows: the same exports of a tenth of the rows.
  std::printf("\npeak resident growth, %zu rows against %zu rows (1 core):\n", rowCount / 10, rowCount);
  bench::PinProcessTo(bench::LeastLoadedCpus(usable, 1));
  for (const bool preparation : {false, true}) {
    settings->SetPrefetchFiles(preparation);
    for (const TMedium medium : media) {
      const TRunFigures small = Measure([&] { RunOurs(tenthList, medium, ourFile); }, ourFile);
      const TRunFigures full = Measure([&] { RunOurs(list, medium, ourFile); }, ourFile);
      std::printf("  %-32s +%6.1f MiB against +%6.1f MiB (%.0f bytes per added row)\n",
                  (std::string(MediumName(medium)) + (preparation ? ", preparation" : "")).c_str(), small.GrowthMiB,
                  full.GrowthMiB,
                  (full.GrowthMiB - small.GrowthMiB) * 1024.0 * 1024.0 /
                      static_cast<double>(rowCount - rowCount / 10));
    }
  }
  bench::PinProcessTo(usable);
  bench::PrintUptime();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
