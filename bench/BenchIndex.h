#pragma once
// The benchmarks' index: one index root of N entries (a tenth folders, the
// rest files, added in memory; a tenth of the names mixed case, accented,
// Cyrillic, CJK or with emoji, a tenth holding "invoice", one in ten thousand
// "zqxv"), the file of the same entries' full paths that grep reads, the
// queries of the search benchmarks with their grep commands, and the request
// that runs a query through the engine. Every build of the same size gives
// the same tree.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/PeerProgram.h"
#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/search/MftSearch.h"

namespace bench {

using namespace qel;

// --- the index -------------------------------------------------------------------------

inline constexpr std::uint32_t kBenchFolderAttribute = 0x10;

inline const char* const kFolderWords[] = {"Documents", "Projects", "Music",  "Pictures", "src",    "build", "Archive",
                                    "Backup",    "Clients",  "Design", "Reports",  "Travel", "Notes", "Library"};
inline const char* const kFileWords[] = {"budget", "letter",  "summary", "draft",  "notes", "plan",  "agenda", "minutes",
                                  "offer",  "contract", "readme", "main",   "index", "style", "track",  "scan"};
inline const char* const kExtensions[] = {".txt", ".docx", ".pdf", ".xlsx", ".cpp", ".h", ".mp3", ".png", ".zip", ".md"};
// The names of the tenth that is not plain ASCII.
inline const char* const kSpecialWords[] = {"Crème brûlée", "Café",      "Отчёт", "Документ", "報告書", "写真",
                                     "Résumé",       "naïve",     "🎉 party", "Ünïcödé", "MiXeD CaSe", "Zürich"};

struct TBenchIndex {
  std::shared_ptr<THierarchicalMftRoot> Root;
  double BytesPerEntry = 0;
};

inline std::size_t ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

inline std::string BenchFileName(std::mt19937& random, int index) {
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

inline TBenchIndex BuildIndex(int entries) {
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
inline void WritePaths(int entries, const std::string& file) {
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

inline std::vector<TBenchQuery> BenchQueries() {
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

class TBenchRoots : public TMftRoots {
 public:
  using TDSMCustomRoots::Add;
};

inline std::shared_ptr<IMftSearchOptions> QueryRequest(const TBenchQuery& query) {
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add("/bench");
  const auto and_ = New<TExpressionAnd>();
  and_->Add(New<TStringExpression>(TStringExpressionParameters::Create(
      query.Value, query.Operator, TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
  return New<TMftSearchOptions>(and_, nullptr, nullptr, paths, TSearchFlags{},
                                TSearchFilterFlags{TSearchFilterFlag::FilesFilter, TSearchFilterFlag::FoldersFilter});
}

// --- the peer --------------------------------------------------------------------------

inline TPeerCommand GrepCommand(const TBenchQuery& query, const std::string& file) {
  TPeerCommand command;
  command.Locale = query.GrepLocale;
  command.Arguments = query.GrepArguments;
  command.Arguments.push_back(file);
  return command;
}

// The count grep printed, without its line end.
inline std::string PeerCount(const TPeerRun& run) {
  std::string count = run.Output;
  while (!count.empty() && (count.back() == '\n' || count.back() == '\r')) count.pop_back();
  return count;
}

// The count grep printed as a number; none when grep failed or printed
// something else.
inline std::optional<long> PeerHitCount(const TPeerRun& run) {
  const std::string text = PeerCount(run);
  if (run.ExitStatus > 1 || text.empty()) return std::nullopt;
  char* end = nullptr;
  const long count = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || count < 0) return std::nullopt;
  return count;
}

}  // namespace bench
