// How fast filter expression trees decide over an index: every item of a
// large set of generated files and folders is tested once per run, the items
// split between 1, 2 and 8 threads that share one tree, as a search over the
// index does. Three trees:
//   (a) one name term: the name contains the term, ignoring case;
//   (b) the default search: files only, the two default excludes on the full
//       path, the name term and a size range, AND-ed and flattened with the
//       cheap tests first;
//   (c) tree (b) with the name term as a regular expression.
// Beside tree (a) stands a peer measured in the same run on the same names:
// a plain loop of the C library's strcasestr(3) (a function, not a program).
//
//   expressions_bench [--quick] [--runs R] [--threads N[,N...]] [--trees abc]
//
// The items (1M and 10M; 20k and 200k with --quick) are made once before
// anything is timed, from a fixed random start: an array of compact item objects
// whose texts live in one arena. --quick also makes fewer runs, for a smoke
// test. For profiling one case: --threads measures other thread counts than
// 1, 2 and 8, --trees only the trees named by their letters.

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <latch>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "columns/Attributes.h"
#include "columns/InternalColumns.h"
#include "columns/ShellColumnId.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "filters/ExpressionInterfaces.h"
#include "filters/ItemExpressions.h"
#include "filters/MultiExpression.h"
#include "filters/NumericExpressions.h"
#include "filters/PatternModel.h"
#include "filters/StringExpression.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TExprBenchOptions {
  std::vector<std::size_t> ItemCounts{1'000'000, 10'000'000};
  std::vector<int> ThreadCounts{1, 2, 8};
  std::string Trees = "abc";
  // Runs per case for the smaller and the larger item count.
  int SmallRuns = 5;
  int LargeRuns = 3;
};

TExprBenchOptions ParseExprBenchOptions(int argc, char** argv) {
  TExprBenchOptions options;
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--quick") {
      options.ItemCounts = {20'000, 200'000};
      options.SmallRuns = options.LargeRuns = 2;
    } else if (argument == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--threads" && i + 1 < argc) {
      options.ThreadCounts.clear();
      for (const char* each = argv[++i]; *each != '\0';) {
        char* end = nullptr;
        options.ThreadCounts.push_back(std::clamp(static_cast<int>(std::strtol(each, &end, 10)), 1, 256));
        each = *end == ',' ? end + 1 : end + std::strlen(end);
      }
    } else if (argument == "--trees" && i + 1 < argc) {
      options.Trees = argv[++i];
    } else {
      std::fprintf(stderr, "usage: expressions_bench [--quick] [--runs R] [--threads N[,N...]] [--trees abc]\n");
      std::exit(2);
    }
  }
  if (runs > 0) options.SmallRuns = options.LargeRuns = runs;
  return options;
}

// --- measuring ------------------------------------------------------------------------

// --- the items ------------------------------------------------------------------------

// Texts of the items, each stored once with a closing NUL, in large blocks
// whose addresses never move.
class TExprBenchTextArena {
 public:
  const char* Store(std::string_view text) {
    if (fBlocks.empty() || fUsed + text.size() + 1 > kBlockBytes) {
      fBlocks.push_back(std::make_unique<char[]>(kBlockBytes));
      fUsed = 0;
    }
    char* stored = fBlocks.back().get() + fUsed;
    std::memcpy(stored, text.data(), text.size());
    stored[text.size()] = '\0';
    fUsed += text.size() + 1;
    fStoredBytes += text.size() + 1;
    return stored;
  }
  [[nodiscard]] std::size_t StoredBytes() const noexcept { return fStoredBytes; }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{64} << 20;
  std::vector<std::unique_ptr<char[]>> fBlocks;
  std::size_t fUsed = 0;
  std::size_t fStoredBytes = 0;
};

constexpr std::uint32_t kExprBenchDirectoryAttribute = 0x10;
constexpr std::uint32_t kExprBenchArchiveAttribute = 0x20;
constexpr std::uint32_t kExprBenchHiddenAttribute = 0x02;

constexpr std::uint32_t ExprBenchColumnPid(qel::TViewType viewType) { return static_cast<std::uint32_t>(viewType); }

// One scanned file or folder as the index hands it to the filters: the full
// path in the arena (the name is its last segment, so the name is a C string
// too), offsets of name and extension, size and folder flag. Column texts
// are lent as views of the stored text, as an index gives them out.
class TExprBenchItem final : public qel::IHierarchicalBase {
 public:
  TExprBenchItem(const char* path, std::uint16_t pathLength, std::uint16_t nameOffset, std::uint16_t extensionOffset,
                 bool folder, std::int64_t size)
      : fPath(path),
        fSize(size),
        fPathLength(pathLength),
        fNameOffset(nameOffset),
        fExtensionOffset(extensionOffset),
        fFolder(folder) {}

  [[nodiscard]] std::string GetFormattedString(const qel::TShellColumnId& column) const override {
    return std::string(StoredText(column));
  }
  // The stored text itself: the index lends its texts without copying.
  [[nodiscard]] std::string_view GetFormattedText(const qel::TShellColumnId& column, std::string&) const override {
    return StoredText(column);
  }
  [[nodiscard]] std::int64_t GetPlainValue(const qel::TShellColumnId& column) const override {
    if (column.Fmtid() != qel::ViewTypeFmtid) return 0;
    switch (column.GetPid()) {
      case ExprBenchColumnPid(qel::TViewType::vt_Size): return fSize;
      case ExprBenchColumnPid(qel::TViewType::vt_Attributes): return AttributeWord();
      default: return 0;
    }
  }
  [[nodiscard]] std::string GetFullPath() const override { return std::string(Text(0, fPathLength)); }
  [[nodiscard]] bool IsFolder() const override { return fFolder; }
  [[nodiscard]] qel::TAttributes GetAttributes() const override {
    return qel::TAttributes::FromBits(AttributeWord());
  }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "file:"; }

  // The name with its closing NUL, for the C library's peer.
  [[nodiscard]] const char* NameCString() const noexcept { return fPath + fNameOffset; }

 private:
  [[nodiscard]] std::string_view StoredText(const qel::TShellColumnId& column) const noexcept {
    if (column.Fmtid() != qel::ViewTypeFmtid) return {};
    switch (column.GetPid()) {
      case ExprBenchColumnPid(qel::TViewType::vt_Name): return Text(fNameOffset, fPathLength);
      case ExprBenchColumnPid(qel::TViewType::vt_Extension): return Text(fExtensionOffset, fPathLength);
      case ExprBenchColumnPid(qel::TViewType::vt_FullPath):
      case ExprBenchColumnPid(qel::TViewType::vt_DisplayPath): return Text(0, fPathLength);
      default: return {};
    }
  }
  [[nodiscard]] std::string_view Text(std::uint16_t from, std::uint16_t to) const noexcept {
    return {fPath + from, static_cast<std::size_t>(to - from)};
  }
  // A name beginning with "." is hidden on file systems without attribute bits.
  [[nodiscard]] std::uint32_t AttributeWord() const noexcept {
    return (fFolder ? kExprBenchDirectoryAttribute : kExprBenchArchiveAttribute) |
           (fPath[fNameOffset] == '.' ? kExprBenchHiddenAttribute : 0);
  }

  const char* fPath;
  std::int64_t fSize;
  std::uint16_t fPathLength;
  std::uint16_t fNameOffset;
  std::uint16_t fExtensionOffset;
  bool fFolder;
};

struct TExprBenchItems {
  TExprBenchTextArena Texts;
  std::vector<TExprBenchItem> Items;
  std::size_t Folders = 0;
};

// Folders and files as a desktop Linux system holds them: home folders,
// system folders, a USB stick with its trash folder and a Windows partition.
const char* const kExprBenchRoots[] = {
    "/home/alice", "/home/alice", "/home/alice", "/home/alice", "/home/bob", "/home/bob",
    "/home/alice/.local/share", "/home/alice/.cache/mozilla/firefox/x1y2z3.default-release", "/usr/share/doc",
    "/usr/share/icons/hicolor/48x48/apps", "/usr/lib/x86_64-linux-gnu", "/usr/include/c++/12",
    "/usr/lib/python3/dist-packages", "/var/log", "/var/lib/dpkg/info", "/etc", "/opt/tolvane", "/srv/projects",
    "/media/alice/USB STICK", "/media/alice/USB STICK", "/mnt/windows", "/mnt/windows", "/tmp",
    "/snap/core22/current/usr/lib"};
const char* const kExprBenchFolders[] = {
    "Documents", "Photos 2019", "src", "docs", "node_modules", ".git", "Backup", "Invoices", "lib", "assets",
    "__pycache__", "Übersicht", "Projects", "build", "Downloads", "Music", "test", "include", "Archive 2021",
    ".cache", "Vacation", "packages", "Quarterly Reports", "images", ".config", "doc", "locale", "resources",
    "i18n", "写真", "Pictures", "objects", "refs", "Desktop", "Videos", "thumbnails", "share", "bin", "examples",
    "Steuer 2022", "LC_MESSAGES", "site-packages", "tests", "data", "vendor", "tmp", "Templates", "Rechnungen"};
const char* const kExprBenchStems[] = {
    "IMG_", "DSC", "report", "invoice-", "README", "index", "main", "utils", "Quarterly Report ",
    "meeting notes ", "setup", "libfoo.so.", "data_", "photo-", "Screenshot 2023-04-", "Übersicht März ",
    "backup_", "test_", "résumé", "config", "package", "chapter", "track ", "presentation_final_v", "changelog",
    "LICENSE", "Makefile", "notes", "VID_2022", "copyright", "__init__", "settings", "Rechnung ", "thumbnail-",
    "app-", "module", "CMakeLists", "style", "Bericht ", "weekly-report-", "font", "session"};
const char* const kExprBenchExtensions[] = {
    ".jpg", ".JPG", ".png", ".docx", ".xlsx", ".pdf", ".txt", ".md", ".cpp", ".h", ".py", ".js", ".json", ".so",
    ".o", ".log", ".xml", ".html", ".css", ".zip", ".tmp", ".swp", "~", "", ".gz", ".mp3", ".mp4", ".odt", ".desktop",
    ".svg", ".pyc", ".deb"};
const char* const kExprBenchDotFiles[] = {".bashrc", ".profile", ".gitignore", ".bash_history", ".Xauthority",
                                           ".viminfo", ".directory", ".hidden"};

template <class T, std::size_t N>
const T& ExprBenchPick(std::mt19937_64& random, const T (&choices)[N]) {
  return choices[random() % N];
}

// One path in text: a root, a few folders, then a file or folder name.
// Returns the offsets of the name and of the extension.
std::pair<std::size_t, std::size_t> ExprBenchMakePath(std::mt19937_64& random, bool folder, std::string& path) {
  const std::string_view root = ExprBenchPick(random, kExprBenchRoots);
  path.assign(root);
  if (root.starts_with("/media/") && random() % 4 == 0) path += "/.Trash-1000/files";
  if (root == "/mnt/windows" && random() % 3 == 0) path += "/System Volume Information";
  for (auto depth = random() % 6; depth > 0; --depth) (path += '/') += ExprBenchPick(random, kExprBenchFolders);
  path += '/';
  const std::size_t name = path.size();
  if (folder) {
    path += ExprBenchPick(random, kExprBenchFolders);
    if (random() % 3 == 0) path += std::to_string(random() % 1000);
    return {name, path.size()};
  }
  if (random() % 40 == 0) {
    path += ExprBenchPick(random, kExprBenchDotFiles);
    return {name, path.size()};
  }
  path += ExprBenchPick(random, kExprBenchStems);
  if (random() % 2) path += std::to_string(random() % 100000);
  const std::size_t extension = path.size();
  path += ExprBenchPick(random, kExprBenchExtensions);
  // "~" is a backup suffix, not an extension.
  return {name, path[extension] == '.' ? extension : path.size()};
}

TExprBenchItems MakeExprBenchItems(std::size_t count) {
  TExprBenchItems made;
  made.Items.reserve(count);
  std::mt19937_64 random(20250611);
  // Most files are small, few are huge: a median of 8 KiB; folders sum up their content.
  std::lognormal_distribution<double> fileSizes(std::log(8192.0), 2.5);
  std::lognormal_distribution<double> folderSizes(std::log(1048576.0), 2.5);
  std::string path;
  for (std::size_t i = 0; i < count; ++i) {
    const bool folder = random() % 10 == 0;
    const auto [name, extension] = ExprBenchMakePath(random, folder, path);
    const double size = std::min(folder ? folderSizes(random) : fileSizes(random), 0x1p40);
    const char* stored = made.Texts.Store(path);
    made.Items.emplace_back(stored, static_cast<std::uint16_t>(path.size()), static_cast<std::uint16_t>(name),
                            static_cast<std::uint16_t>(extension), folder,
                            random() % 20 == 0 ? 0 : static_cast<std::int64_t>(size));
    made.Folders += folder ? 1 : 0;
  }
  return made;
}

// --- the trees ------------------------------------------------------------------------

constexpr const char* kExprBenchTerm = "report";
// The product's default excludes in their Linux form: the trash folders of
// mounted volumes and the system folder of Windows partitions.
constexpr const char* kExprBenchTrashMask = "*/.Trash-*";
constexpr const char* kExprBenchSystemVolumeMask = "*/System Volume Information*";
constexpr std::int64_t kExprBenchMinSize = 1024;
constexpr std::int64_t kExprBenchMaxSize = std::int64_t{1} << 30;

qel::TShellColumnId ExprBenchColumn(qel::TViewType viewType) { return qel::TViewTypeHelper::ToMetaData(viewType); }

qel::TExpressionPtr MakeExprBenchNameTerm(qel::TStringOperator op) {
  return qel::New<qel::TStringExpression>(
      qel::TStringExpressionParameters::Create(kExprBenchTerm, op, ExprBenchColumn(qel::TViewType::vt_Name)));
}

qel::TExpressionPtr MakeExprBenchExclude(const char* mask) {
  return qel::New<qel::TStringExpression>(qel::TStringExpressionParameters::Create(
      mask, qel::TStringOperator::NotMatches, ExprBenchColumn(qel::TViewType::vt_FullPath)));
}

qel::TExpressionPtr MakeExprBenchSize(qel::TOperator op, std::int64_t bytes) {
  return qel::New<qel::TSizeExpression>(ExprBenchColumn(qel::TViewType::vt_Size), op, bytes, false);
}

// As a search builds it: the kind of items, the excludes, the user's term and
// the size range, each part its own node; flattening splices them into one
// AND and sorts the cheap tests first.
qel::TExpressionPtr MakeExprBenchDefaultTree(qel::TStringOperator nameOperator) {
  using qel::TExpressionAnd;
  using qel::TMultiExpression;
  const auto excludes = TMultiExpression::Combine<TExpressionAnd>(
      {MakeExprBenchExclude(kExprBenchTrashMask), MakeExprBenchExclude(kExprBenchSystemVolumeMask)});
  const auto sizes = TMultiExpression::Combine<TExpressionAnd>(
      {MakeExprBenchSize(qel::TOperator::LargerOrEqual, kExprBenchMinSize),
       MakeExprBenchSize(qel::TOperator::SmallerOrEqual, kExprBenchMaxSize)});
  const auto tree = TMultiExpression::Combine<TExpressionAnd>(
      {qel::New<qel::TFilesAndFoldersExpression>(qel::TFilesFolders::ffFilesOnly), excludes,
       MakeExprBenchNameTerm(nameOperator), sizes});
  tree->Flatten(true);
  return tree;
}

struct TExprBenchTree {
  char Key;
  const char* Label;
  qel::TExpressionPtr Tree;
};

// --- running --------------------------------------------------------------------------

struct TExprBenchRun {
  double Wall = 0;
  double Cpu = 0;
  std::int64_t Hits = 0;
};

// Splits the items into one contiguous share per thread; each thread counts
// the hits of test(item) over its share. The threads are made before the
// clock starts and wait for it: releasing them after reading the clock keeps
// a fast thread from finishing before the clock is read.
template <class Test>
TExprBenchRun RunExprBenchSplit(std::span<const TExprBenchItem> items, int threads, const Test& test) {
  std::latch start(1);
  std::vector<std::int64_t> hits(static_cast<std::size_t>(threads));
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    const std::size_t first = items.size() * static_cast<std::size_t>(t) / static_cast<std::size_t>(threads);
    const std::size_t last = items.size() * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(threads);
    workers.emplace_back([&, t, share = items.subspan(first, last - first)] {
      start.wait();
      try {
        std::int64_t count = 0;
        for (const TExprBenchItem& item : share) count += test(item) ? 1 : 0;
        hits[static_cast<std::size_t>(t)] = count;
      } catch (...) {
        failures[static_cast<std::size_t>(t)] = std::current_exception();
      }
    });
  }
  const double cpu = bench::ProcessCpuSeconds();
  const auto started = Clock::now();
  start.count_down();
  for (std::thread& worker : workers) worker.join();
  TExprBenchRun run;
  run.Wall = std::chrono::duration<double>(Clock::now() - started).count();
  run.Cpu = bench::ProcessCpuSeconds() - cpu;
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  for (const std::int64_t count : hits) run.Hits += count;
  return run;
}

struct TExprBenchFigures {
  bench::TFigureSeries ItemsPerSecond;
  bench::TFigureSeries Wall;
  bench::TFigureSeries Cpu;
  std::int64_t Hits = 0;
};

// Every run of a case must find the same hits; so must every thread count.
template <class Test>
TExprBenchFigures MeasureExprBenchCase(std::span<const TExprBenchItem> items, int threads, int runs,
                                       const Test& test) {
  TExprBenchFigures figures;
  for (int run = 0; run < runs; ++run) {
    const TExprBenchRun measured = RunExprBenchSplit(items, threads, test);
    if (run > 0 && measured.Hits != figures.Hits)
      throw std::runtime_error("two runs of one case found different hits");
    figures.Hits = measured.Hits;
    figures.ItemsPerSecond.Add(static_cast<double>(items.size()) / measured.Wall);
    figures.Wall.Add(measured.Wall);
    figures.Cpu.Add(measured.Cpu);
  }
  return figures;
}

void PrintExprBenchHeader() {
  std::printf("  %-20s %2s  %21s  %14s  %9s  %9s  %10s\n", "tree", "th", "M items/s best / med", "ns/item/thread",
              "wall ms", "cpu ms", "hits");
}

void PrintExprBenchFigures(const char* label, int threads, std::size_t count, const TExprBenchFigures& figures) {
  const double perThreadNs = figures.Wall.Median() * threads / static_cast<double>(count) * 1e9;
  std::printf("  %-20s %2d  %9.1f / %9.1f  %14.1f  %9.2f  %9.2f  %10lld\n", label, threads,
              figures.ItemsPerSecond.Max() / 1e6, figures.ItemsPerSecond.Median() / 1e6, perThreadNs,
              figures.Wall.Median() * 1e3, figures.Cpu.Median() * 1e3, static_cast<long long>(figures.Hits));
}

bool ExprBenchTreeHits(const qel::IExpression& tree, const TExprBenchItem& item) {
  return tree.Matches(item)->Value() == qel::TMatchResultValue::Match;
}

bool ExprBenchPeerHits(const TExprBenchItem& item) {
  return ::strcasestr(item.NameCString(), kExprBenchTerm) != nullptr;
}

// The peer over the same items, each thread count beside tree (a)'s figures.
void BenchExprPeer(std::span<const TExprBenchItem> items, const TExprBenchOptions& options, int runs,
                   const std::vector<TExprBenchFigures>& nameTermFigures) {
  std::printf("  peer: a plain loop of strcasestr(3) over the same names, the C library's function in this "
              "process (not a program), C locale, same split\n");
  std::vector<TExprBenchFigures> peerFigures;
  for (const int threads : options.ThreadCounts) {
    peerFigures.push_back(MeasureExprBenchCase(items, threads, runs, ExprBenchPeerHits));
    PrintExprBenchFigures("strcasestr", threads, items.size(), peerFigures.back());
  }
  for (std::size_t i = 0; i < peerFigures.size(); ++i) {
    std::printf("  ours/peer speed %.2f with %d threads (tree (a) / strcasestr, medians; above 1: ours is "
                "faster); hits %s\n",
                nameTermFigures[i].ItemsPerSecond.Median() / peerFigures[i].ItemsPerSecond.Median(),
                options.ThreadCounts[i], nameTermFigures[i].Hits == peerFigures[i].Hits ? "the same" : "DIFFERENT");
  }
}

constexpr double kExprBenchTargetMs = 10;
constexpr std::size_t kExprBenchTargetItems = 1'000'000;

void BenchExprTrees(const TExprBenchOptions& options) {
  const std::size_t largest = *std::max_element(options.ItemCounts.begin(), options.ItemCounts.end());
  const auto madeAt = Clock::now();
  const TExprBenchItems made = MakeExprBenchItems(largest);
  std::printf("\nmade %zu items (%zu folders) in %.1f s: %zu bytes per item object, %.1f text bytes per item "
              "(full path with its NUL; the name is its last segment); peak memory %.0f MiB\n",
              made.Items.size(), made.Folders, std::chrono::duration<double>(Clock::now() - madeAt).count(),
              sizeof(TExprBenchItem), static_cast<double>(made.Texts.StoredBytes()) / made.Items.size(),
              bench::PeakResidentMiB());

  std::vector<TExprBenchTree> trees{
      {'a', "(a) name term", MakeExprBenchNameTerm(qel::TStringOperator::Contains)},
      {'b', "(b) default search", MakeExprBenchDefaultTree(qel::TStringOperator::Contains)},
      {'c', "(c) (b) with regex", MakeExprBenchDefaultTree(qel::TStringOperator::MatchesRegEx)},
  };
  std::erase_if(trees, [&options](const TExprBenchTree& tree) {
    return options.Trees.find(tree.Key) == std::string::npos;
  });
  std::printf("term \"%s\"; trees as tested (children in the order they are tried):\n", kExprBenchTerm);
  for (const TExprBenchTree& tree : trees) std::printf("  %s: %s\n", tree.Label, tree.Tree->ToString().c_str());
  // The first test compiles the regular expression and installs the shared match reasons.
  for (const TExprBenchTree& tree : trees)
    (void)RunExprBenchSplit(std::span(made.Items).first(std::min<std::size_t>(largest, 100'000)), 1,
                            [&tree](const TExprBenchItem& item) { return ExprBenchTreeHits(*tree.Tree, item); });

  std::printf("every item tested once per run, the items split between the threads; figures: best / median\n"
              "ns/item/thread: median wall time x threads / items\n");
  double targetMs = -1;
  for (const std::size_t count : options.ItemCounts) {
    const auto items = std::span(made.Items).first(count);
    const int runs = count == largest ? options.LargeRuns : options.SmallRuns;
    std::printf("\n== %zu items, %d runs per case\n", count, runs);
    PrintExprBenchHeader();
    // Per tree, its figures at each thread count.
    std::map<char, std::vector<TExprBenchFigures>> treeFigures;
    for (const TExprBenchTree& tree : trees) {
      std::vector<TExprBenchFigures>& figures = treeFigures[tree.Key];
      for (const int threads : options.ThreadCounts) {
        figures.push_back(MeasureExprBenchCase(
            items, threads, runs, [&tree](const TExprBenchItem& item) { return ExprBenchTreeHits(*tree.Tree, item); }));
        PrintExprBenchFigures(tree.Label, threads, count, figures.back());
        if (figures.back().Hits != figures.front().Hits)
          throw std::runtime_error(std::string(tree.Label) + ": the thread counts found different hits");
        if (tree.Key == 'a' && threads == 8 && count == kExprBenchTargetItems)
          targetMs = figures.back().Wall.Median() * 1e3;
      }
    }
    std::printf("  hits: the same at every thread count for each tree\n");
    if (treeFigures.contains('b') && treeFigures.contains('c')) {
      std::printf("  hits of (c) %s (b)\n",
                  treeFigures['c'].front().Hits == treeFigures['b'].front().Hits ? "the same as" : "DIFFERENT FROM");
    }
    if (treeFigures.contains('a')) BenchExprPeer(items, options, runs, treeFigures['a']);
    std::printf("  peak memory %.0f MiB (process peak RSS)\n", bench::PeakResidentMiB());
  }
  if (targetMs >= 0) {
    std::printf("\ntarget: one name term over %zu items in <= %.0f ms on 8 cores; measured %.2f ms (median, 8 "
                "threads on %d usable CPUs): %s\n",
                kExprBenchTargetItems, kExprBenchTargetMs, targetMs, bench::UsableCpuCount(),
                targetMs <= kExprBenchTargetMs ? "met" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TExprBenchOptions options = ParseExprBenchOptions(argc, argv);
    bench::PrintBenchSetting("expressions_bench");
    BenchExprTrees(options);
    std::printf("\npeak memory %.0f MiB (process peak RSS)\n", bench::PeakResidentMiB());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "expressions_bench: %s\n", error.what());
    return 1;
  }
}
