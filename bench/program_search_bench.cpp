// Drives the engine the way the program does, over a folder tree on disk
// (bench/DiskBenchTree.h: by default 1,000,000 files in 10,000 folders, a
// tenth of the names in other scripts, sparse files of random sizes, three
// distinct dates per file, some folder names that match the queries):
//
//   - adds the tree as a root through the engine instance's AddImage and
//     times the fill (wall and CPU) and the index's bytes per entry from the
//     resident set; beside it, in the same run, `find TREE`,
//     `find TREE -printf '%s %T@ %p\n'` and plocate's `updatedb` over the tree;
//   - runs the broad query first, alone, as the cold first search with hits
//     after the fill (one core, after one search without hits that lets the
//     lowered thread limit settle);
//   - parses query texts with the search box's parser and runs each through
//     StartSearch over the tree on 1, 2 and all usable cores (the least busy
//     ones of the moment; the thread limit set once per core count, then one
//     untimed warm-up run), every row several times in this process: first
//     hit, finished, CPU, hits, median and maximum; beside it grep over the
//     list of names (written apart from the tree by the generator),
//     `plocate -c` over the database, and for the size and date row `find`
//     with the same conditions, all pinned to one least busy core;
//   - prints `sort -f` over the names, and the resident set: the index
//     alone, the bytes per hit of the cold broad query, with the last
//     query's hits listed, and after two searches without hits and a cleared
//     list, freed memory released.
//
// A row whose hits differ from its peer's in any run is reported and makes
// the program end with status 1.
//
// With --smaps it prints, beside the last figures, which mappings the queries
// and the clear left resident above the index alone (/proc/self/smaps read
// after the fill, after the queries and after the clear) and glibc's arenas.
//
//   program_search_bench [--files N] [--folders N] [--random-start N] [--runs R] [--only TEXT] [--no-peers] [--smaps]

#include <dirent.h>
#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/EngineRun.h"
#include "bench/FirstHitObserver.h"
#include "bench/MappingResidency.h"
#include "bench/DiskBenchTree.h"
#include "bench/PeerProgram.h"
#include "core/containers/ConcurrentList.h"
#include "core/containers/ObserverInterfaces.h"
#include "enumerators/EnumeratorFactory.h"
#include "filters/MultiExpression.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/search/SearchResultList.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftServiceRegistrations.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/MftSearchServices.h"
#include "ntfs/search/SearchWorkItems.h"
#include "options/locator/ServiceLocator.h"
#include "platform/SystemMemory.h"
#include "platform/Thread.h"
#include "query/Parser.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace qel;

struct TProgramBenchOptions {
  bench::TDiskTreeShape Shape;
  int Runs = 5;
  bool Peers = true;
  bool Mappings = false;  // --smaps
  std::string Only;
};

TProgramBenchOptions ParseProgramBenchOptions(int argc, char** argv) {
  TProgramBenchOptions options;
  bool foldersGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--files" && hasValue) options.Shape.Files = std::max(1000, std::atoi(argv[++i]));
    else if (argument == "--folders" && hasValue) {
      options.Shape.Folders = std::max(100, std::atoi(argv[++i]));
      foldersGiven = true;
    } else if (argument == "--random-start" && hasValue) options.Shape.RandomStart = static_cast<std::uint32_t>(std::atol(argv[++i]));
    else if (argument == "--runs" && hasValue) options.Runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--only" && hasValue) options.Only = argv[++i];
    else if (argument == "--no-peers") options.Peers = false;
    else if (argument == "--smaps") options.Mappings = true;
  }
  // About a hundred files a folder unless told otherwise.
  if (!foldersGiven) options.Shape.Folders = std::max(100, options.Shape.Files / 100);
  return options;
}

double Ms(double seconds) { return seconds * 1000.0; }
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::size_t ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Confines every thread of this process, the warm threads of a pool too, and
// the threads started from now on, to the first `count` usable processors.
void RestrictProcessToCores(const std::vector<int>& usable, int count) {
  const std::vector<int> chosen(usable.begin(), usable.begin() + count);
  bench::PinProcessTo(chosen);
  (void)platform::SetCurrentThreadAffinity(chosen);
}

// --- the peers ------------------------------------------------------------------------

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A count printed by a peer; none when it failed or printed something else.
std::optional<long> PrintedCount(const bench::TPeerRun& run) {
  std::string text = run.Output;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (run.ExitStatus > 1 || text.empty()) return std::nullopt;
  char* end = nullptr;
  const long count = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || count < 0) return std::nullopt;
  return count;
}

struct TPeerFigures {
  bench::TPeerCommand Command;
  bench::TFigureSeries Wall, Cpu;
  // The same in every run; none when a run failed or two runs disagreed.
  std::optional<long> Count;
};

// Runs the peer `runs` times; `count` reads a run's hit count.
template <class TCount>
TPeerFigures MeasurePeer(const bench::TPeerCommand& command, int runs, TCount count) {
  TPeerFigures figures;
  figures.Command = command;
  for (int run = 0; run < runs; ++run) {
    const bench::TPeerRun result = bench::RunPeer(command);
    figures.Wall.Add(result.Wall);
    figures.Cpu.Add(result.Cpu);
    const std::optional<long> counted = count(result);
    figures.Count = run == 0 || figures.Count == counted ? counted : std::nullopt;
  }
  return figures;
}

std::optional<long> CountedLines(const bench::TPeerRun& run) {
  if (run.ExitStatus != 0) return std::nullopt;
  return static_cast<long>(LineCount(run.Output));
}

void PrintPeer(const char* label, const TPeerFigures& peer, double engineSeconds) {
  std::printf("  %-22s %9.1f ms wall (max %.1f), %9.1f ms cpu, count %s, engine/peer %.2fx\n      %s\n", label,
              Ms(peer.Wall.Median()), Ms(peer.Wall.Max()), Ms(peer.Cpu.Median()),
              peer.Count ? std::to_string(*peer.Count).c_str() : "-", engineSeconds / peer.Wall.Median(),
              peer.Command.ToString().c_str());
}

// --- the fill -------------------------------------------------------------------------

struct TFillFigures {
  double Wall = 0;
  double Cpu = 0;
  std::uint64_t Entries = 0;
  double BytesPerEntry = 0;
  double BytesPerEntryTrimmed = 0;
  std::size_t BaseResident = 0;   // before the fill
  std::size_t IndexResident = 0;  // after it, trimmed
};

TFillFigures FillRoot(const std::string& top) {
  ::malloc_trim(0);
  const std::size_t before = ResidentBytes();
  TFillFigures fill;
  const double cpuBefore = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  const auto search = TMftSearch::Instance();
  if (!search) throw std::runtime_error("no search engine is registered");
  const auto root = search->AddImage(top, true);
  if (!root) throw std::runtime_error("the engine made no root for " + top);
  while (HasState(root->GetState(), rsScanning) || !HasState(root->GetState(), rsScanned)) {
    if (Since(start) > 3600) throw std::runtime_error("the fill did not end within an hour");
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  fill.Wall = Since(start);
  fill.Cpu = bench::ProcessCpuSeconds() - cpuBefore;
  if (const auto mftRoot = std::dynamic_pointer_cast<TBaseMftRoot>(root))
    fill.Entries = mftRoot->GetFiles()->GetFileCount() + static_cast<std::uint64_t>(mftRoot->GetFolders()->GetCount());
  const std::size_t after = ResidentBytes();
  ::malloc_trim(0);
  const std::size_t trimmed = ResidentBytes();
  fill.BaseResident = before;
  fill.IndexResident = trimmed;
  if (fill.Entries > 0) {
    fill.BytesPerEntry = after > before ? static_cast<double>(after - before) / static_cast<double>(fill.Entries) : 0;
    fill.BytesPerEntryTrimmed =
        trimmed > before ? static_cast<double>(trimmed - before) / static_cast<double>(fill.Entries) : 0;
  }
  return fill;
}

// --- the queries ----------------------------------------------------------------------

struct TProgramQuery {
  const char* Title;
  const char* Text;  // as typed in the search box
  // The peer that counts the same hits: over the names list unless it is find.
  bool OverNames = true;
  std::string Locale = "C";
  std::vector<std::string> Peer;     // before the file (or with TREE in place for find)
  std::vector<std::string> Locate;   // plocate's arguments before the pattern's end; empty: none
  // The broad query: the cold first search and the memory figures use it.
  bool Broad = false;
};

std::vector<TProgramQuery> ProgramQueries(const std::string& tree) {
  return {
      {"broad substring", "1", true, "C", {"grep", "-F", "-c", "1"}, {"plocate", "-b", "-c", "1"}, true},
      {"broad caseless", "a", true, "C", {"grep", "-F", "-i", "-c", "a"}, {"plocate", "-b", "-i", "-c", "a"}},
      {"frequent substring", "invoice", true, "C", {"grep", "-F", "-c", "invoice"},
       {"plocate", "-b", "-c", "invoice"}},
      {"rare substring", "zqxv", true, "C", {"grep", "-F", "-c", "zqxv"}, {"plocate", "-b", "-c", "zqxv"}},
      {"no match", "nomatchatall", true, "C", {"grep", "-F", "-c", "nomatchatall"},
       {"plocate", "-b", "-c", "nomatchatall"}},
      {"caseless Latin", "BJÖRK", true, "C.UTF-8", {"grep", "-F", "-i", "-c", "BJÖRK"},
       {"plocate", "-b", "-i", "-c", "BJÖRK"}},
      {"CJK needle", "報告書", true, "C.UTF-8", {"grep", "-F", "-c", "報告書"}, {"plocate", "-b", "-c", "報告書"}},
      {"caseless Cyrillic", "ОТЧЁТ", true, "C.UTF-8", {"grep", "-F", "-i", "-c", "ОТЧЁТ"},
       {"plocate", "-b", "-i", "-c", "ОТЧЁТ"}},
      {"wildcard *photo*.jpg", "*photo*.jpg", true, "C", {"grep", "-E", "-c", "^.*photo.*\\.jpg$"},
       {"plocate", "-b", "-c", "--regex", "^.*photo.*\\.jpg$"}},
      {"regular expression ~", "~^IMG_[0-9]{4}_[0-9]+\\.jpg$", true, "C",
       {"grep", "-E", "-c", "^IMG_[0-9]{4}_[0-9]+\\.jpg$"},
       {"plocate", "-b", "-c", "--regex", "^IMG_[0-9]{4}_[0-9]+\\.jpg$"}},
      {"size and date", "size:>1MB modified:2023", false, "C",
       {"find", tree, "-size", "+1048576c", "-newermt", "2023-01-01 00:00:00", "!", "-newermt",
        "2024-01-01 00:00:00"},
       {}},
  };
}

using ::bench::TFirstHit;

std::shared_ptr<IMftSearchOptions> ProgramRequest(const TExpressionPtr& parsed, const std::string& top) {
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add(top);
  const auto query = New<TExpressionAnd>();
  query->Add(parsed);
  return New<TMftSearchOptions>(query, nullptr, nullptr, paths, TSearchFlags{},
                                TSearchFilterFlags{TSearchFilterFlag::FilesFilter, TSearchFilterFlag::FoldersFilter});
}

bench::TPeerCommand QueryPeer(const TProgramQuery& query, const std::string& namesFile) {
  bench::TPeerCommand command{query.Locale, query.Peer};
  if (query.OverNames) command.Arguments.push_back(namesFile);
  return command;
}

// The title padded to `width` characters (not bytes) for the table.
std::string PaddedTitle(const std::string& title, std::size_t width) {
  const auto characters = static_cast<std::size_t>(
      std::count_if(title.begin(), title.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  return title + std::string(characters < width ? width - characters : 0, ' ');
}

std::string MedianAndMax(const bench::TFigureSeries& series) {
  if (series.Empty()) return "-";
  char text[48];
  std::snprintf(text, sizeof text, "%.2f/%.2f", Ms(series.Median()), Ms(series.Max()));
  return text;
}

// Pins every thread of this process to `count` usable processors, the least
// busy ones of the moment; the processors chosen.
std::vector<int> PinToLeastLoaded(const std::vector<int>& usable, int count) {
  std::vector<int> chosen = bench::LeastLoadedCpus(usable, static_cast<std::size_t>(count));
  RestrictProcessToCores(chosen, static_cast<int>(chosen.size()));
  return chosen;
}

struct TQueryPeers {
  std::optional<TPeerFigures> Peer, Locate;
};

// The query's peers, each run `runs` times where this process runs now.
TQueryPeers MeasureQueryPeers(const TProgramQuery& query, int runs, const std::string& namesFile,
                              const std::string& database) {
  TQueryPeers peers;
  const bench::TPeerCommand command = QueryPeer(query, namesFile);
  peers.Peer = query.OverNames ? MeasurePeer(command, runs, PrintedCount) : MeasurePeer(command, runs, CountedLines);
  if (!query.Locate.empty() && !database.empty()) {
    bench::TPeerCommand locateCommand{query.Locale, query.Locate};
    locateCommand.Arguments.insert(locateCommand.Arguments.begin() + 1, {"-d", database});
    peers.Locate = MeasurePeer(locateCommand, runs, PrintedCount);
  }
  return peers;
}

double MiB(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Prints one row of the table; true when its hits differed from the peer's.
bool PrintQueryRow(const std::string& title, int cores, const bench::TEngineRunSeries& runs, const TQueryPeers& peers,
                   std::optional<long> differing) {
  const auto& peer = peers.Peer;
  std::printf("%s %5d %15s %15s %15s %8ld | %9.2f %9.2f %8s %6.2fx\n", PaddedTitle(title, 26).c_str(), cores,
              MedianAndMax(runs.FirstHit).c_str(), MedianAndMax(runs.Finished).c_str(), MedianAndMax(runs.Cpu).c_str(),
              runs.Hits, peer ? Ms(peer->Wall.Median()) : 0.0, peer ? Ms(peer->Cpu.Median()) : 0.0,
              peer && peer->Count ? std::to_string(*peer->Count).c_str() : "-",
              peer ? runs.Finished.Median() / peer->Wall.Median() : 0.0);
  if (!differing) return false;
  std::printf("  HITS DIFFER: Tolvane found %ld, the peer %s (%s, %d cores)\n", *differing,
              peer->Count ? std::to_string(*peer->Count).c_str() : "gave no count alike in every run", title.c_str(),
              cores);
  return true;
}

// The hit count of every run that differs from the peer's; none when all agree.
std::optional<long> DifferingHits(const TQueryPeers& peers, const bench::TEngineRun& run) {
  if (peers.Peer && peers.Peer->Count != run.Hits) return run.Hits;
  return std::nullopt;
}

// Runs every query; the number of rows whose hits differed from the peer's.
// The first search after the fill is a row of its own (the broad query on
// one core, cold); then, per core count, the thread limit is set once, one
// untimed run warms up, and every query runs `options.Runs` times.
int RunQueries(const TProgramBenchOptions& options, const bench::TDiskBenchTree& tree, const std::string& database,
               const std::vector<int>& usable, std::size_t indexResident, std::size_t baseResident,
               const std::vector<bench::TMapping>& filled) {
  TDSMExpressionParser parser(TGrammarSettings::Default());
  const auto search = TMftSearch::Instance();
  const auto firstHit = New<TFirstHit>();
  Supports<IObservable<PHierarchicalObject>>(TBaseSearchWorkItem::ResultList())->Subscribe(firstHit);
  std::vector<int> coreCounts{1};
  for (const int cores : {2, static_cast<int>(usable.size())})
    if (cores > coreCounts.back() && cores <= static_cast<int>(usable.size())) coreCounts.push_back(cores);

  std::vector<TProgramQuery> queries;
  for (TProgramQuery& query : ProgramQueries(tree.Top()))
    if (std::string(query.Title).find(options.Only) != std::string::npos) queries.push_back(std::move(query));
  std::vector<std::shared_ptr<IMftSearchOptions>> requests;
  for (const TProgramQuery& query : queries) {
    const TExpressionPtr parsed = parser.Parse(query.Text);
    if (!parsed) throw std::runtime_error(std::string("the query parses to nothing: ") + query.Text);
    requests.push_back(ProgramRequest(parsed, tree.Top()));
  }
  const auto common = TQELCommonGlobalOptions::Instance();
  int differingRows = 0;

  // The first search after the fill, before any other: the broad query on one core.
  const auto broad = std::find_if(queries.begin(), queries.end(),
                                  [](const TProgramQuery& query) { return query.Broad; });
  std::optional<bench::TEngineRun> cold;
  std::size_t coldResident = 0;
  if (broad != queries.end()) {
    const std::vector<int> cpu = PinToLeastLoaded(usable, 1);
    if (common) common->SetMaximumThreads(1);
    // A search without hits first, so that the thread limit has settled and
    // the row times the hits' first memory, not the change of the limit.
    TDSMExpressionParser settleParser(TGrammarSettings::Default());
    (void)bench::RunEngine(*search, ProgramRequest(settleParser.Parse("nomatchatall"), tree.Top()), *firstHit);
    cold = bench::RunEngine(*search, requests[static_cast<std::size_t>(broad - queries.begin())], *firstHit);
    coldResident = ResidentBytes();
    std::printf("\ncold first query (\"%s\", the first search with hits after the fill, 1 core, CPU %s): %.2f ms finished, "
                "%.2f ms cpu, %ld hits; resident set %.1f MiB\n",
                broad->Text, bench::CpuList(cpu).c_str(), Ms(cold->Finished), Ms(cold->Cpu), cold->Hits, MiB(ResidentBytes()));
  }

  // The peers once per query, on one processor as the one-core rows.
  std::vector<TQueryPeers> peers(queries.size());
  if (options.Peers) {
    const std::vector<int> cpu = PinToLeastLoaded(usable, 1);
    std::printf("peers run on CPU %s, %d runs each\n", bench::CpuList(cpu).c_str(), options.Runs);
    for (std::size_t i = 0; i < queries.size(); ++i)
      peers[i] = MeasureQueryPeers(queries[i], options.Runs, tree.NamesFile(), database);
  }

  std::printf("\nqueries: %d runs each after one warm-up run; times in ms as median/maximum\n", options.Runs);
  std::printf("%-26s %5s %15s %15s %15s %8s | %9s %9s %8s %7s\n", "query", "cores", "first hit", "finished", "cpu",
              "hits", "peer", "peer cpu", "peer hits", "ratio");
  std::optional<bench::TEngineRunSeries> warmBroad;
  for (const int cores : coreCounts) {
    const std::vector<int> cpus = PinToLeastLoaded(usable, cores);
    if (common) common->SetMaximumThreads(cores);
    std::printf("-- %d core(s): CPU %s\n", cores, bench::CpuList(cpus).c_str());
    const std::size_t warmUp = broad != queries.end() ? static_cast<std::size_t>(broad - queries.begin()) : 0;
    if (!requests.empty()) (void)bench::RunEngine(*search, requests[warmUp], *firstHit);
    for (std::size_t i = 0; i < queries.size(); ++i) {
      bench::TEngineRunSeries runs;
      std::optional<long> differing;
      for (int run = 0; run < options.Runs; ++run) {
        const auto result = bench::RunEngine(*search, requests[i], *firstHit);
        runs.Add(result);
        if (!differing) differing = DifferingHits(peers[i], result);
      }
      if (PrintQueryRow(queries[i].Title, cores, runs, peers[i], differing)) ++differingRows;
      if (cores == 1 && queries[i].Broad) warmBroad = runs;
    }
  }
  if (cold && warmBroad)
    std::printf("cold first query / warm median on 1 core: %.2f ms / %.2f ms = %.2fx\n", Ms(cold->Finished),
                Ms(warmBroad->Finished.Median()), cold->Finished / warmBroad->Finished.Median());

  std::printf("\npeers (each command as run, LC_ALL first):\n");
  for (std::size_t i = 0; i < queries.size(); ++i) {
    std::printf("  %s: query text %s\n", queries[i].Title, queries[i].Text);
    if (peers[i].Peer) std::printf("    peer: %s\n", peers[i].Peer->Command.ToString().c_str());
    if (peers[i].Locate)
      std::printf("    plocate: %.2f ms wall, %.2f ms cpu, count %s: %s\n", Ms(peers[i].Locate->Wall.Median()),
                  Ms(peers[i].Locate->Cpu.Median()),
                  peers[i].Locate->Count ? std::to_string(*peers[i].Locate->Count).c_str() : "-",
                  peers[i].Locate->Command.ToString().c_str());
  }

  // The memory a finished search keeps, then what comes back once the
  // results shrink (two narrow searches in a row) and the list is cleared.
  RestrictProcessToCores(usable, static_cast<int>(usable.size()));
  const double indexMiB = MiB(indexResident - baseResident);
  std::printf("\nresident set: index alone %.1f MiB above the process's %.1f MiB before the fill\n", indexMiB,
              MiB(baseResident));
  if (cold)
    std::printf("  after the cold broad query: %.1f MiB, %.1f bytes per hit above the index alone\n",
                MiB(coldResident),
                static_cast<double>(coldResident > indexResident ? coldResident - indexResident : 0) /
                    static_cast<double>(std::max(1L, cold->Hits)));
  std::printf("  after the queries, the last one's %d hits listed: %.1f MiB\n",
              TBaseSearchWorkItem::ResultList()->GetCount(), MiB(ResidentBytes()));
  const std::vector<bench::TMapping> queried = options.Mappings ? bench::ReadMappings() : std::vector<bench::TMapping>{};
  TDSMExpressionParser narrowParser(TGrammarSettings::Default());
  const auto narrow = ProgramRequest(narrowParser.Parse("nomatchatall"), tree.Top());
  for (int round = 0; round < 2; ++round) (void)bench::RunEngine(*search, narrow, *firstHit);
  search->DiscardSearch();
  platform::ReleaseFreedMemory();
  const std::size_t cleared = ResidentBytes();
  const auto arena = TSearchResultList::ArenaOf(TBaseSearchWorkItem::ResultList());
  std::printf("  after two searches without hits and a cleared list, freed memory released: %.1f MiB, "
              "%.2fx the index alone above the base; the result arena holds %zu blocks of %zu KiB\n",
              MiB(cleared), MiB(cleared > baseResident ? cleared - baseResident : 0) / indexMiB,
              arena ? arena->BlockCount() : 0, TResultArena::kBlockBytes / 1024);
  if (options.Mappings) {
    const std::vector<bench::TMapping> emptied = bench::ReadMappings();
    bench::PrintMappingDifference("the fill to the queries' end", filled, queried);
    bench::PrintMappingDifference("the queries' end to the clear", queried, emptied);
    bench::PrintMappingDifference("the fill to the clear", filled, emptied);
    bench::PrintMallocArenas();
  }
  Supports<IObservable<PHierarchicalObject>>(TBaseSearchWorkItem::ResultList())->Unsubscribe(firstHit);
  return differingRows;
}

int RunProgramBench(const TProgramBenchOptions& options) {
  bench::PrintBenchSetting("program_search_bench");
  const std::vector<int> usable = platform::CurrentThreadAffinity();
  if (usable.empty()) throw std::runtime_error("the processors this process may use are unknown");

  bench::TDiskBenchTree tree(options.Shape);
  const auto makeStart = Clock::now();
  const bool made = tree.Ensure();
  std::printf("tree: %d files in %d folders, random start %u, %s %s (%.1f s)\n", options.Shape.Files, options.Shape.Folders,
              options.Shape.RandomStart, made ? "made in" : "reused from", tree.Folder().c_str(), Since(makeStart));

  const qel::testing::TScopedSizeArrayOptions productOptions;
  RegisterProgramEnumerators();
  RegisterMftSearchServices();
  RegisterMftServices();
  TQelGlobalContainer::Build();

  const std::string database = tree.Folder() + "/plocate.db";
  std::optional<TPeerFigures> find, findPrintf, updatedb;
  if (options.Peers) {
    // Once untimed, so that every reader finds the tree in the cache.
    (void)bench::RunPeer({"C", {"find", tree.Top()}});
    find = MeasurePeer({"C", {"find", tree.Top()}}, 3, CountedLines);
    findPrintf = MeasurePeer({"C", {"find", tree.Top(), "-printf", "%s %T@ %p\n"}}, 3, CountedLines);
    if (bench::ProgramOnPath("updatedb") && bench::ProgramOnPath("plocate"))
      updatedb = MeasurePeer({"C",
                              {"updatedb", "--prunepaths", "", "--prunenames", "", "--prunefs", "", "-l", "no", "-U",
                               tree.Top(), "-o", database}},
                             3, [](const bench::TPeerRun& run) { return std::optional<long>(run.ExitStatus); });
    else
      std::printf("plocate is not installed (scripts/install-deps installs it): its rows are left out\n");
  }

  const TFillFigures fill = FillRoot(tree.Top());
  const std::vector<bench::TMapping> filled = options.Mappings ? bench::ReadMappings() : std::vector<bench::TMapping>{};
  std::printf("\nfill: %llu entries in %.0f ms wall, %.0f ms cpu; %.1f bytes per entry (resident set, %.1f after "
              "malloc_trim)\n",
              static_cast<unsigned long long>(fill.Entries), Ms(fill.Wall), Ms(fill.Cpu), fill.BytesPerEntry,
              fill.BytesPerEntryTrimmed);
  int failures = 0;
  if (find) {
    PrintPeer("find TREE", *find, fill.Wall);
    PrintPeer("find -printf", *findPrintf, fill.Wall);
    if (updatedb) PrintPeer("updatedb (status)", *updatedb, fill.Wall);
    // find lists the top as well; the index holds what lies below it and may count the top among its folders.
    if (find->Count && fill.Entries != static_cast<std::uint64_t>(*find->Count) &&
        fill.Entries + 1 != static_cast<std::uint64_t>(*find->Count)) {
      std::printf("  ENTRIES DIFFER: the index holds %llu, find lists %ld with the top\n",
                  static_cast<unsigned long long>(fill.Entries), *find->Count);
      ++failures;
    }
  }
  if (!updatedb || updatedb->Count != 0) {
    if (updatedb) std::printf("updatedb failed: plocate's figures are left out\n");
    updatedb.reset();
  }

  if (options.Peers) {
    // Sorting the names caselessly: the figure a sort of the same rows in the window is held against.
    const auto sortNames = MeasurePeer({"C", {"sort", "-f", tree.NamesFile()}}, 3, CountedLines);
    std::printf("  %-22s %9.1f ms wall (max %.1f), %9.1f ms cpu, %s lines\n      %s\n", "sort -f names",
                Ms(sortNames.Wall.Median()), Ms(sortNames.Wall.Max()), Ms(sortNames.Cpu.Median()),
                sortNames.Count ? std::to_string(*sortNames.Count).c_str() : "-", sortNames.Command.ToString().c_str());
  }
  failures += RunQueries(options, tree, updatedb ? database : std::string(), usable, fill.IndexResident,
                         fill.BaseResident, filled);
  if (const auto search = TMftSearch::Instance()) search->RemoveImage(tree.Top(), true);
  if (failures > 0) {
    std::fprintf(stderr, "program_search_bench: FAILED: %d row(s) found other hits or entries than the peer\n",
                 failures);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return RunProgramBench(ParseProgramBenchOptions(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "program_search_bench: %s\n", error.what());
    return 2;
  }
}
