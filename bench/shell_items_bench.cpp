// Makes 100,000 shell items from path texts and resolves 10,000 of them
// against a real tree in a temporary folder: microseconds per operation and
// bytes per item (growth of the resident set while the items are held).
// Making an item touches no file system: items from path texts stay
// unresolved until first used (checked below), and simple items build their
// list from the names alone. The peer does the same with std::filesystem:
// constructing a std::filesystem::path for each text, and stat() of each
// resolved path.
//
//   shell_items_bench [--items N] [--resolve N]

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "shell/QelItemIdList.h"

namespace {

using Clock = std::chrono::steady_clock;

std::size_t ItemsResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

template <class F>
double ItemsMicrosPer(std::size_t operations, F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / static_cast<double>(operations);
}

// "<root>/folder 17/file 1234.txt": 100 files a folder.
std::vector<std::string> ItemsPaths(const std::string& root, int count) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    paths.push_back(root + "/folder " + std::to_string(i / 100) + "/file " + std::to_string(i) + ".txt");
  return paths;
}

void PrintRow(const char* what, double ours, const char* peerCode, double peer) {
  std::printf("  %-34s %8.3f us   peer %-36s %8.3f us   ratio %6.2f\n", what, ours, peerCode, peer, ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  int itemCount = 100'000;
  int resolveCount = 10'000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--items") == 0) itemCount = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--resolve") == 0) resolveCount = std::atoi(argv[i + 1]);
  }
  if (resolveCount > itemCount) resolveCount = itemCount;
  bench::PrintBenchSetting("shell_items_bench");

  std::string root = (std::filesystem::temp_directory_path() / "shell-items-bench-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) return 1;
  const std::vector<std::string> paths = ItemsPaths(root, itemCount);
  // The real tree holds the first resolveCount paths.
  for (int i = 0; i < resolveCount; ++i) {
    const auto& path = paths[static_cast<std::size_t>(i)];
    if (i % 100 == 0) std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
  }
  std::printf("%d items from paths, %d resolved against a tree in %s\n", itemCount, resolveCount, root.c_str());

  // The peer first, so that neither side reuses memory the other freed:
  // std::filesystem::path here, stat() after the items are resolved.
  std::vector<std::filesystem::path> peerPaths;
  peerPaths.reserve(paths.size());
  std::size_t before = ItemsResidentBytes();
  const double peerMakeMicros = ItemsMicrosPer(paths.size(), [&] {
    for (const auto& path : paths) peerPaths.emplace_back(path);
  });
  const double peerBytes = static_cast<double>(ItemsResidentBytes() - before) / static_cast<double>(paths.size());

  // Items from path texts, unresolved.
  std::vector<std::shared_ptr<qel::TQelItemIdList>> items;
  items.reserve(paths.size());
  before = ItemsResidentBytes();
  const double makeMicros = ItemsMicrosPer(paths.size(), [&] {
    for (const auto& path : paths) items.push_back(qel::TQelItemIdList::CreateFromPath(path));
  });
  const double itemBytes = static_cast<double>(ItemsResidentBytes() - before) / static_cast<double>(paths.size());
  std::size_t resolvedEarly = 0;
  for (const auto& item : items) resolvedEarly += item->IsResolved() ? 1 : 0;

  // Simple items: lists of names, no file system.
  std::vector<std::shared_ptr<qel::TQelItemIdList>> simple;
  simple.reserve(paths.size());
  before = ItemsResidentBytes();
  const double simpleMicros = ItemsMicrosPer(paths.size(), [&] {
    for (const auto& path : paths) simple.push_back(qel::TQelItemIdList::CreateSimpleIdList(path));
  });
  const double simpleBytes = static_cast<double>(ItemsResidentBytes() - before) / static_cast<double>(paths.size());

  // Resolving: each item's list read from the file system.
  std::size_t invalid = 0;
  const double resolveMicros = ItemsMicrosPer(static_cast<std::size_t>(resolveCount), [&] {
    for (int i = 0; i < resolveCount; ++i) invalid += items[static_cast<std::size_t>(i)]->IsInvalid() ? 1 : 0;
  });
  items.clear();
  simple.clear();

  std::size_t peerFailed = 0;
  const double peerStatMicros = ItemsMicrosPer(static_cast<std::size_t>(resolveCount), [&] {
    struct stat status {};
    for (int i = 0; i < resolveCount; ++i)
      peerFailed += ::stat(peerPaths[static_cast<std::size_t>(i)].c_str(), &status) == 0 ? 0 : 1;
  });

  std::printf("microseconds per operation:\n");
  PrintRow("CreateFromPath (unresolved)", makeMicros, "std::filesystem::path(text)", peerMakeMicros);
  PrintRow("CreateSimpleIdList", simpleMicros, "std::filesystem::path(text)", peerMakeMicros);
  PrintRow("resolve (IsInvalid, first use)", resolveMicros, "::stat(path.c_str(), &st)", peerStatMicros);
  std::printf("bytes per item (resident set growth):\n");
  std::printf("  CreateFromPath item %8.1f   CreateSimpleIdList item %8.1f   std::filesystem::path %8.1f\n", itemBytes,
              simpleBytes, peerBytes);
  std::printf("checks: %zu items resolved before use (0 expected), %zu invalid of resolved (0 expected), "
              "%zu stat failures (0 expected)\n",
              resolvedEarly, invalid, peerFailed);

  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return resolvedEarly == 0 && invalid == 0 && peerFailed == 0 ? 0 : 1;
}
