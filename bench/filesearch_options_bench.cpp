// Runs TQelSearchOptions::Matches over 1,000,000 generated find-data records
// (names of several shapes, sizes, write times) with option sets of
// wildcards, a regular expression, a size range and a date range, and prints
// ns per entry with wall and CPU time. The peer, in the same run, is the same
// name test through fnmatch(3) with FNM_CASEFOLD for each mask of the
// wildcard set; its exact call is printed. Each figure is the median of
// several runs; peak resident set of the whole process at the end.
//
//   filesearch_options_bench [--entries N] [--runs N]

#include <fnmatch.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "columns/PropertyValueDates.h"
#include "core/files/FileAttributes.h"
#include "core/text/DateTimeConvert.h"
#include "shell/FileSearchOptions.h"

namespace {

using Clock = std::chrono::steady_clock;

// Name stands beside FindData because Matches takes the two as separate arguments; the fnmatch
// peer reads Name alone.
struct TSearchBenchEntry {
  std::string Name;
  qel::TItemIdFindData FindData;
};

// Cuts each field of a record out of one 64-bit state, so the list depends on count alone. Since 8
// divides 100000, the number in a name also fixes its stem: 12345 leaves 1 when divided by 8 and
// so follows "IMG_".
std::vector<TSearchBenchEntry> SearchBenchEntries(const int count) {
  static const char* const kExtensions[] = {".txt", ".JPG", ".cpp", ".h", ".pdf", ".docx", "", ".tar.gz"};
  static const char* const kStems[] = {"report", "IMG_", "notes ", "main", "Invoice-", "README", "data", "x"};
  const qel::TQelFileTime base(qel::LocalDateTimeToUtcFileTime(qel::EncodeDate(2020, 1, 1)));
  std::vector<TSearchBenchEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  // The seed must not be zero: shifting and xoring zero gives zero again, and the records would
  // all come out alike.
  std::uint64_t state = 88172645463325252ULL;  // xorshift: the same records every run
  for (int i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    TSearchBenchEntry entry;
    entry.Name = std::string(kStems[state % 8]) + std::to_string(state % 100000) + kExtensions[(state >> 8) % 8];
    // About one record in ten is a folder, and folders get size 0 below; a file gets a size from 0
    // to 16 MiB minus one byte.
    const bool folder = (state >> 16) % 10 == 0;
    entry.FindData.Attributes = folder ? qel::fileattr::FILE_ATTRIBUTE_DIRECTORY : 0;
    if ((state >> 20) % 50 == 0) entry.FindData.Attributes |= qel::fileattr::FILE_ATTRIBUTE_HIDDEN;
    entry.FindData.Size = folder ? 0 : (state >> 24) % (1u << 24);
    // Up to about five years after the base, in 100-ns ticks.
    entry.FindData.LastWriteTime = qel::TQelFileTime(base.Date() + ((state >> 32) % (5ULL * 365 * 86400)) * 10000000ULL);
    entry.FindData.CreationTime = entry.FindData.LastWriteTime;
    entry.FindData.LastAccessTime = entry.FindData.LastWriteTime;
    entries.push_back(std::move(entry));
  }
  return entries;
}

struct TSearchBenchFigures {
  bench::TFigureSeries NsPerEntry;
  bench::TFigureSeries CpuNsPerEntry;
  long long Kept = 0;
};

// Times one pass of a test over the records and adds one wall and one CPU figure. The tests all
// come in as std::function, so each pays the same indirect call. The entries must not be empty,
// since their number is the divisor; main turns away counts below 1.
void SearchBenchRun(const std::vector<TSearchBenchEntry>& entries, const std::function<bool(const TSearchBenchEntry&)>& test,
                    TSearchBenchFigures& figures) {
  const double cpuBefore = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  long long kept = 0;
  for (const TSearchBenchEntry& entry : entries)
    if (test(entry)) ++kept;
  // The CPU clock is read before the wall clock at the start and after it at the end, so the CPU
  // interval encloses the wall interval.
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = bench::ProcessCpuSeconds() - cpuBefore;
  const double count = static_cast<double>(entries.size());
  // Seconds become nanoseconds per record: 0.05 s over 1,000,000 records gives 50.
  figures.NsPerEntry.Add(wall * 1e9 / count);
  figures.CpuNsPerEntry.Add(cpu * 1e9 / count);
  // Overwritten rather than summed, so that main can compare the counts of single passes.
  figures.Kept = kept;
}

void SearchBenchPrint(const char* label, const TSearchBenchFigures& figures) {
  std::printf("  %-44s wall %7.1f ns/entry  cpu %7.1f ns/entry  kept %lld\n", label, figures.NsPerEntry.Median(),
              figures.CpuNsPerEntry.Median(), figures.Kept);
}

}  // namespace

int main(int argc, char** argv) {
  int count = 1'000'000;
  int runs = 5;
  // Arguments are read in pairs of name and value. An unknown name is skipped with its value, and
  // a last name without a value is ignored. A value that is no number becomes 0 through atoi and
  // ends the program with status 1 below.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--entries") == 0) count = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  if (count <= 0 || runs <= 0) return 1;
  bench::PrintBenchSetting("filesearch_options_bench");
  const std::vector<TSearchBenchEntry> entries = SearchBenchEntries(count);
  std::printf("%d generated find-data records, median of %d runs\n", count, runs);

  const char* const kMasks = "*.txt;*.jpg;report*";
  qel::TQelSearchOptions wildcard;
  wildcard.SetFilter(kMasks);
  // About one record in fifty carries the hidden attribute, which fnmatch cannot see; it must not
  // decide here, or the two counts could not be compared.
  wildcard.SetIncludeHidden(true);

  qel::TQelSearchOptions regex;
  regex.SetIsRegex(true);
  // The optional hyphen and underscore serve both stems: Invoice-123.pdf uses the first,
  // IMG_123.JPG the second.
  regex.SetFilter("^(img|invoice)-?_?\\d+\\.(jpg|pdf)$");

  qel::TQelSearchOptions sizes;
  sizes.SetFilter("*.cpp;*.h");
  sizes.SetMinFileSize(4096);
  sizes.SetMaxFileSize(1 << 20);

  qel::TQelSearchOptions dates;
  dates.SetFilesAndFolders(qel::TFilesFolders::ffFilesOnly);
  dates.SetLastWriteDateMin(qel::EncodeDate(2021, 6, 1));
  dates.SetLastWriteDateMax(qel::EncodeDate(2022, 6, 1));

  qel::TQelSearchOptions all;
  all.SetFilter("*.txt;*.jpg;report*");
  all.SetFilesAndFolders(qel::TFilesFolders::ffFilesOnly);
  all.SetMinFileSize(1024);
  all.SetLastWriteDateMin(qel::EncodeDate(2021, 1, 1));

  // The returned test refers to the option set and does not copy it, so the set must outlive the
  // runs. The sets are locals of main; a temporary passed here would leave a dangling reference.
  const auto matcher = [](const qel::TQelSearchOptions& options) {
    return [&options](const TSearchBenchEntry& entry) { return options.Matches(entry.Name, entry.FindData, "/bench/"); };
  };
  // The same name test as the wildcard set: any mask, case ignored.
  const std::vector<std::string> peerMasks = {"*.txt", "*.jpg", "report*"};
  const auto peer = [&peerMasks](const TSearchBenchEntry& entry) {
    // The first mask that fits ends the loop: report7.txt costs one call, main3.h all three.
    for (const std::string& mask : peerMasks)
      if (::fnmatch(mask.c_str(), entry.Name.c_str(), FNM_CASEFOLD) == 0) return true;
    return false;
  };

  TSearchBenchFigures wildcardFigures, regexFigures, sizeFigures, dateFigures, allFigures, peerFigures;
  // Each round runs every set once, so a slow spell of the machine is spread over the sets instead
  // of falling on one.
  for (int run = 0; run < runs; ++run) {
    SearchBenchRun(entries, matcher(wildcard), wildcardFigures);
    SearchBenchRun(entries, peer, peerFigures);
    SearchBenchRun(entries, matcher(regex), regexFigures);
    SearchBenchRun(entries, matcher(sizes), sizeFigures);
    SearchBenchRun(entries, matcher(dates), dateFigures);
    SearchBenchRun(entries, matcher(all), allFigures);
  }
  SearchBenchPrint("Matches, wildcards \"*.txt;*.jpg;report*\"", wildcardFigures);
  std::printf("  peer: for each mask of {\"*.txt\", \"*.jpg\", \"report*\"}: fnmatch(mask, name, FNM_CASEFOLD) == 0\n");
  SearchBenchPrint("", peerFigures);
  std::printf("  ratio (Matches / fnmatch): wall %.2f  cpu %.2f\n",
              wildcardFigures.NsPerEntry.Median() / peerFigures.NsPerEntry.Median(),
              wildcardFigures.CpuNsPerEntry.Median() / peerFigures.CpuNsPerEntry.Median());
  SearchBenchPrint("Matches, regular expression (JIT)", regexFigures);
  SearchBenchPrint("Matches, \"*.cpp;*.h\" and 4 KiB to 1 MiB", sizeFigures);
  SearchBenchPrint("Matches, files written 2021-06-01..2022-06-01", dateFigures);
  SearchBenchPrint("Matches, wildcards, size and date together", allFigures);
  std::printf("peak RSS %.1f MiB (whole process, records included)\n", bench::PeakResidentMiB());
  // Totals are compared, not single records; a difference makes the exit status 1, so a script can
  // notice it.
  const bool same = wildcardFigures.Kept == peerFigures.Kept;
  if (!same) std::printf("MISMATCH: Matches kept %lld, fnmatch %lld\n", wildcardFigures.Kept, peerFigures.Kept);
  return same ? 0 : 1;
}
