// Searches one index root of 1,000,000 entries (900,000 files in 100,000
// folders, added in memory; a tenth of the names mixed case, accented,
// Cyrillic, CJK or with emoji) through the search engine, on 1, 2 and all
// usable cores, and prints per query the time until the first hit is in the
// result list, the time until the search has finished, the hits, the CPU
// time, and the index's bytes per entry (names included, from the resident
// set). As reference, in the same run, grep over a file of the same
// 1,000,000 full paths, with its exact command and the ratio. Every query
// finds exactly the entries grep counts: a row whose hits differ from grep's
// in any run is reported and makes the program end with status 1.
//
//   search_bench [--entries N] [--runs R] [--no-grep] [--only TEXT]
//
// --only runs just the queries whose title holds TEXT.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/EngineRun.h"
#include "bench/FirstHitObserver.h"
#include "bench/PeerProgram.h"
#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "core/containers/ObserverInterfaces.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/SearchWorkItems.h"
#include "platform/Thread.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace qel;

struct TOptions {
  int Entries = 1000000;
  int Runs = 5;
  bool Grep = true;
  // Only the queries whose title holds this text; all when empty.
  std::string Only;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--entries" && i + 1 < argc) options.Entries = std::max(1000, std::atoi(argv[++i]));
    else if (argument == "--runs" && i + 1 < argc) options.Runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--no-grep") options.Grep = false;
    else if (argument == "--only" && i + 1 < argc) options.Only = argv[++i];
  }
  return options;
}

// --- the index -------------------------------------------------------------------------

constexpr std::uint32_t kBenchFolderAttribute = 0x10;

const char* const kFolderWords[] = {"Documents", "Projects", "Music",  "Pictures", "src",    "build", "Archive",
                                    "Backup",    "Clients",  "Design", "Reports",  "Travel", "Notes", "Library"};
const char* const kFileWords[] = {"budget", "letter",  "summary", "draft",  "notes", "plan",  "agenda", "minutes",
                                  "offer",  "contract", "readme", "main",   "index", "style", "track",  "scan"};
const char* const kExtensions[] = {".txt", ".docx", ".pdf", ".xlsx", ".cpp", ".h", ".mp3", ".png", ".zip", ".md"};
// The names of the tenth that is not plain ASCII.
const char* const kSpecialWords[] = {"Crème brûlée", "Café",      "Отчёт", "Документ", "報告書", "写真",
                                     "Résumé",       "naïve",     "🎉 party", "Ünïcödé", "MiXeD CaSe", "Zürich"};

struct TBenchIndex {
  std::shared_ptr<THierarchicalMftRoot> Root;
  double BytesPerEntry = 0;
};

std::size_t ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::string BenchFileName(std::mt19937& random, int index) {
  std::string name;
  // A tenth of the names is not plain ASCII; one in ten of those names Björk.
  if (random() % 10 == 0) {
    name = random() % 10 == 0 ? "Björk live" : kSpecialWords[random() % std::size(kSpecialWords)];
  } else {
    name = kFileWords[random() % std::size(kFileWords)];
  }
  // The frequent term in about a tenth of the names, the rare one in one in ten thousand.
  if (random() % 10 == 0) name += " invoice";
  if (index % 10000 == 4321) name += " zqxv";
  if (random() % 50 == 0) return "IMG_" + std::to_string(1000 + random() % 9000) + ".jpg";
  if (random() % 40 == 0) return name + " photo " + std::to_string(index) + ".jpg";
  return name + " " + std::to_string(index) + kExtensions[random() % std::size(kExtensions)];
}

// Walks the bench tree: every folder (with its parent's number, -1 at the top,
// always an earlier folder), then every file with its folder's number. The
// random numbers start alike on every walk, so every walk gives the same
// tree: the index and the peer's paths are made apart, and the index is
// measured alone.
template <class TOnFolder, class TOnFile>
void ForEachBenchEntry(int entries, TOnFolder onFolder, TOnFile onFile) {
  const int folders = std::max(1, entries / 10);
  const int files = entries - folders;
  std::mt19937 random(20240601);
  for (int i = 0; i < folders; ++i) {
    // The first hundred folders sit at the top; every other one below an earlier one.
    const int parent = i < 100 ? -1 : static_cast<int>(random() % static_cast<unsigned>(i));
    onFolder(i, parent, std::string(kFolderWords[random() % std::size(kFolderWords)]) + " " + std::to_string(i));
  }
  for (int i = 0; i < files; ++i) {
    const int folder = static_cast<int>(random() % static_cast<unsigned>(folders));
    onFile(i, folder, BenchFileName(random, i));
  }
}

TBenchIndex BuildIndex(int entries) {
  ::malloc_trim(0);
  const std::size_t before = ResidentBytes();
  TBenchIndex index;
  index.Root = New<THierarchicalMftRoot>("/bench");
  ForEachBenchEntry(
      entries,
      [&](int i, int parent, const std::string& name) {
        TMftItemData entry;
        entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = 20 + i;
        entry.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(kBenchFolderAttribute);
        entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = parent < 0 ? 5 : 20 + parent;
        entry.MftHardlinkData.MftUniqueHardlinkData.Name = name;
        entry.NumberOfHardlinks = 1;
        index.Root->AddItem(entry);
      },
      [&](int i, int folder, const std::string& name) {
        TMftItemData entry;
        entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = 10'000'000 + i;
        entry.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(0x20);
        entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = 20 + folder;
        entry.MftHardlinkData.MftUniqueHardlinkData.Name = name;
        entry.MftFileSizeData.Size = 1000 + i;
        // Allocated as NTFS allocates a file that is not resident: whole 4 KiB clusters.
        entry.MftFileSizeData.SizeOnDisk = (entry.MftFileSizeData.Size + 4095) / 4096 * 4096;
        entry.NumberOfHardlinks = 1;
        index.Root->AddItem(entry);
      });
  index.Root->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
  ::malloc_trim(0);
  const std::size_t after = ResidentBytes();
  index.BytesPerEntry = after > before ? static_cast<double>(after - before) / entries : 0;
  return index;
}

// The peer's input: the full path of every entry of the bench tree, a line each.
void WritePaths(int entries, const std::string& file) {
  std::ofstream out(file, std::ios::binary);
  std::vector<std::string> folderPaths;
  ForEachBenchEntry(
      entries,
      [&](int, int parent, const std::string& name) {
        folderPaths.push_back((parent < 0 ? std::string("/bench/") : folderPaths[static_cast<std::size_t>(parent)]) +
                              name + "/");
      },
      [&](int, int folder, const std::string& name) {
        out << folderPaths[static_cast<std::size_t>(folder)] << name << '\n';
      });
  for (const auto& path : folderPaths) out << std::string_view(path).substr(0, path.size() - 1) << '\n';
}

// --- the queries -----------------------------------------------------------------------

struct TBenchQuery {
  const char* Title;
  const char* Value;
  TStringOperator Operator;
  const char* GrepLocale;
  std::vector<std::string> GrepArguments;  // before the file
};

std::vector<TBenchQuery> BenchQueries() {
  return {
      {"frequent substring (~10 %)", "invoice", TStringOperator::Contains, "C", {"grep", "-F", "-c", "invoice"}},
      {"rare substring (~0.01 %)", "zqxv", TStringOperator::Contains, "C", {"grep", "-F", "-c", "zqxv"}},
      {"no match", "nomatchatall", TStringOperator::Contains, "C", {"grep", "-F", "-c", "nomatchatall"}},
      {"case-insensitive non-ASCII", "BJÖRK", TStringOperator::Contains, "C.UTF-8", {"grep", "-F", "-i", "-c", "BJÖRK"}},
      {"CJK needle (no case)", "報告書", TStringOperator::Contains, "C.UTF-8", {"grep", "-F", "-c", "報告書"}},
      {"case-insensitive Cyrillic", "ОТЧЁТ", TStringOperator::Contains, "C.UTF-8", {"grep", "-F", "-i", "-c", "ОТЧЁТ"}},
      {"wildcard *photo*.jpg", "*photo*.jpg", TStringOperator::Matches, "C",
       {"grep", "-E", "-c", "/[^/]*photo[^/]*\\.jpg$"}},
      {"regular expression ~", "^IMG_[0-9]{4}\\.jpg$", TStringOperator::MatchesRegEx, "C",
       {"grep", "-E", "-c", "/IMG_[0-9]{4}\\.jpg$"}},
  };
}

using ::bench::TFirstHit;

class TBenchRoots : public TMftRoots {
 public:
  using TDSMCustomRoots::Add;
};

// Confines this thread, and the search threads it starts from now on, to the
// first `count` usable processors.
void RestrictToCores(const std::vector<int>& usable, int count) {
  (void)platform::SetCurrentThreadAffinity(std::vector<int>(usable.begin(), usable.begin() + count));
}

std::shared_ptr<IMftSearchOptions> QueryRequest(const TBenchQuery& query) {
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add("/bench");
  const auto and_ = New<TExpressionAnd>();
  and_->Add(New<TStringExpression>(TStringExpressionParameters::Create(
      query.Value, query.Operator, TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
  return New<TMftSearchOptions>(and_, nullptr, nullptr, paths, TSearchFlags{},
                                TSearchFilterFlags{TSearchFilterFlag::FilesFilter, TSearchFilterFlag::FoldersFilter});
}

// --- the peer --------------------------------------------------------------------------

bench::TPeerCommand GrepCommand(const TBenchQuery& query, const std::string& file) {
  bench::TPeerCommand command;
  command.Locale = query.GrepLocale;
  command.Arguments = query.GrepArguments;
  command.Arguments.push_back(file);
  return command;
}

// The count grep printed, without its line end.
std::string PeerCount(const bench::TPeerRun& run) {
  std::string count = run.Output;
  while (!count.empty() && (count.back() == '\n' || count.back() == '\r')) count.pop_back();
  return count;
}

// The count grep printed as a number; none when grep failed or printed
// something else.
std::optional<long> PeerHitCount(const bench::TPeerRun& run) {
  const std::string text = PeerCount(run);
  if (run.ExitStatus > 1 || text.empty()) return std::nullopt;
  char* end = nullptr;
  const long count = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || count < 0) return std::nullopt;
  return count;
}

double Ms(double seconds) { return seconds * 1000.0; }

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  bench::PrintBenchSetting("search_bench");
  const std::vector<int> usable = platform::CurrentThreadAffinity();
  if (usable.empty()) {
    std::fprintf(stderr, "search_bench: the processors this process may use are unknown\n");
    return 2;
  }

  const auto fillStart = Clock::now();
  TBenchIndex index = BuildIndex(options.Entries);
  std::printf("index: %d entries in %.0f ms, %.1f bytes per entry (resident set, names included)\n",
              options.Entries, Ms(std::chrono::duration<double>(Clock::now() - fillStart).count()),
              index.BytesPerEntry);

  const fs::path folder = fs::temp_directory_path() / "tolvane-search-bench";
  fs::create_directories(folder);
  const std::string pathsFile = (folder / "paths.txt").string();
  WritePaths(options.Entries, pathsFile);

  const auto roots = New<TBenchRoots>();
  roots->Add(index.Root);
  const auto firstHit = New<TFirstHit>();
  Supports<IObservable<PHierarchicalObject>>(TBaseSearchWorkItem::ResultList())->Subscribe(firstHit);

  // 1, 2 and all usable cores, as far as there are that many.
  std::vector<int> coreCounts{1};
  for (const int cores : {2, static_cast<int>(usable.size())})
    if (cores > coreCounts.back() && cores <= static_cast<int>(usable.size())) coreCounts.push_back(cores);
  std::printf("%d runs each, medians; times in ms\n\n", options.Runs);
  std::printf("%-28s %5s %10s %10s %9s %9s | %9s %9s %9s %7s\n", "query", "cores", "first hit", "finished",
              "cpu", "hits", "grep", "grep cpu", "grep hits", "ratio");
  int differingRows = 0;
  for (const auto& query : BenchQueries()) {
    if (std::string(query.Title).find(options.Only) == std::string::npos) continue;
    bench::TPeerRun peer;
    bench::TFigureSeries peerWall, peerCpu;
    // grep's count, the same in every run; none when a run failed or two
    // runs disagreed.
    std::optional<long> peerHits;
    if (options.Grep) {
      RestrictToCores(usable, static_cast<int>(usable.size()));
      for (int run = 0; run < options.Runs; ++run) {
        peer = bench::RunPeer(GrepCommand(query, pathsFile));
        peerWall.Add(peer.Wall);
        peerCpu.Add(peer.Cpu);
        const auto count = PeerHitCount(peer);
        peerHits = run == 0 || peerHits == count ? count : std::nullopt;
      }
    }
    for (const int cores : coreCounts) {
      RestrictToCores(usable, cores);
      // The engine keeps its search threads warm for as long as it lives, and
      // they keep the processors they were started on: each row gets an
      // engine of its own, started on the row's processors.
      const auto search = New<TMftSearch>(roots);
      const auto request = QueryRequest(query);
      bench::TEngineRunSeries runs;
      // The hits of a run that found other than grep, the last such run's.
      std::optional<long> differing;
      for (int run = 0; run < options.Runs; ++run) {
        const auto result = bench::RunEngine(*search, request, *firstHit);
        runs.Add(result);
        if (options.Grep && peerHits != result.Hits) differing = result.Hits;
      }
      const double ratio = peerWall.Empty() ? 0 : runs.Finished.Median() / peerWall.Median();
      std::printf("%-28s %5d %10s %10.2f %9.2f %9ld | %9.2f %9.2f %9s %6.2fx\n", query.Title, cores,
                  runs.FirstHit.Empty() ? "-" : std::to_string(Ms(runs.FirstHit.Median())).substr(0, 6).c_str(),
                  Ms(runs.Finished.Median()), Ms(runs.Cpu.Median()), runs.Hits,
                  peerWall.Empty() ? 0.0 : Ms(peerWall.Median()),
                  peerCpu.Empty() ? 0.0 : Ms(peerCpu.Median()), PeerCount(peer).c_str(), ratio);
      search->DiscardSearch();
      search->Dispose();
      if (differing) {
        ++differingRows;
        if (peerHits)
          std::printf("  HITS DIFFER: Tolvane found %ld, grep %ld (%s, %d cores)\n", *differing, *peerHits,
                      query.Title, cores);
        else
          std::printf("  HITS DIFFER: Tolvane found %ld, grep gave no count alike in every run (exit status %d, output \"%s\"; "
                      "%s, %d cores)\n",
                      *differing, peer.ExitStatus, PeerCount(peer).c_str(), query.Title, cores);
      }
    }
    if (options.Grep) std::printf("  peer: %s\n", GrepCommand(query, pathsFile).ToString().c_str());
  }
  RestrictToCores(usable, static_cast<int>(usable.size()));
  roots->Dispose();
  fs::remove_all(folder);
  if (differingRows > 0) {
    std::fprintf(stderr, "search_bench: FAILED: %d row(s) found other hits than grep\n", differingRows);
    return 1;
  }
  return 0;
}
