// The memory a finished search keeps per hit, and what comes back once its
// results shrink and the list is cleared, read from the resident set of a
// child process: this test program run again with only the measuring test
// selected, which prints its figures. The parent's own heap, threads and
// earlier tests would blur a figure taken in place.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/NameSearchTesting.h"
#include "ntfs/search/SearchWorkItems.h"
#include "platform/SystemMemory.h"

namespace qel {
namespace {

using testing::MftTestEntry;

constexpr const char* kHitMemoryChild = "TOLVANE_HIT_MEMORY_CHILD";
constexpr int kHitMemoryFiles = 100000;

std::size_t HitMemoryResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A registry whose roots the test adds as they are.
class THitMemoryRoots : public TMftRoots {
 public:
  using TDSMCustomRoots::Add;
};

// Every file's name holds "hit"; one in ten "hit1", one in a hundred "hit12" and so on.
std::shared_ptr<THierarchicalMftRoot> HitMemoryRoot() {
  auto root = New<THierarchicalMftRoot>("/mnt/m");
  root->AddItem(MftTestEntry(20, 5, "Reports", file_attribute::kDirectory));
  for (int i = 0; i < kHitMemoryFiles; ++i)
    root->AddItem(MftTestEntry(1000 + i, i % 2 ? 5 : 20, "file hit" + std::to_string(i) + ".txt", 0, i));
  root->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
  return root;
}

// The hits of a finished search for names that contain pText.
long SearchHits(TMftSearch& pSearch, const std::string& pText) {
  pSearch.StartSearch(testing::NameContainsRequest(pText, "/mnt/m"));
  if (!testing::WaitForSearchFinished(pSearch)) return -1;
  return TBaseSearchWorkItem::ResultList()->GetCount();
}

// Runs only as the child: prints "hit-memory: <start> <index> <hits> <with hits> <cleared> <broad hits>"
// in bytes of resident set, taken after freed memory was given back.
TEST(SearchHitMemory, ChildMeasures) {
  if (!std::getenv(kHitMemoryChild)) GTEST_SKIP() << "measures only as the child of the other tests";
  testing::TScopedSizeArrayOptions options;
  platform::ReleaseFreedMemory();
  const std::size_t start = HitMemoryResidentBytes();
  const auto roots = New<THitMemoryRoots>();
  const auto search = New<TMftSearch>(roots);
  roots->Add(HitMemoryRoot());
  // One search first, so that what every search sets up once is not counted as the hits'.
  ASSERT_EQ(SearchHits(*search, "hit99999."), 1);
  search->DiscardSearch();
  platform::ReleaseFreedMemory();
  const std::size_t index = HitMemoryResidentBytes();
  const long broad = SearchHits(*search, "hit");
  ASSERT_EQ(broad, kHitMemoryFiles);
  platform::ReleaseFreedMemory();
  const std::size_t withHits = HitMemoryResidentBytes();
  // The results shrink twice, then the list is cleared.
  ASSERT_EQ(SearchHits(*search, "hit9999"), 11);
  ASSERT_EQ(SearchHits(*search, "hit99999"), 1);
  search->DiscardSearch();
  platform::ReleaseFreedMemory();
  const std::size_t cleared = HitMemoryResidentBytes();
  std::printf("hit-memory: %zu %zu %ld %zu %zu\n", start, index, broad, withHits, cleared);
  std::fflush(stdout);
  search->Dispose();
  roots->Dispose();
}

struct THitMemoryFigures {
  double Start = 0, Index = 0, WithHits = 0, Cleared = 0;
  long Hits = 0;
};

// The child's figures; Hits 0 when it printed none.
THitMemoryFigures MeasureInChild() {
  char program[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return {};
  const std::string command = std::string(kHitMemoryChild) + "=1 '" + std::string(program, static_cast<std::size_t>(length)) +
                              "' --gtest_filter=SearchHitMemory.ChildMeasures 2>&1";
  THitMemoryFigures figures;
  FILE* const child = ::popen(command.c_str(), "r");
  if (!child) return {};
  char line[512];
  std::string output;
  while (std::fgets(line, sizeof line, child)) {
    output += line;
    std::size_t start = 0, index = 0, withHits = 0, cleared = 0;
    long hits = 0;
    if (std::sscanf(line, "hit-memory: %zu %zu %ld %zu %zu", &start, &index, &hits, &withHits, &cleared) == 5)
      figures = {static_cast<double>(start), static_cast<double>(index), static_cast<double>(withHits),
                 static_cast<double>(cleared), hits};
  }
  ::pclose(child);
  if (figures.Hits == 0) ADD_FAILURE() << "the child printed no figures:\n" << output;
  return figures;
}

// A finished broad search keeps its hits by their place in the scanned
// snapshot, without objects (no observer asks for them here): at most 64
// bytes per hit, the list's record and its room to grow included; once the
// results have shrunk and the list is cleared, the process comes back within
// 1.2 times what the index alone took. Under the address sanitizer (which
// adds shadow memory and keeps freed memory aside) a hit measures 38-55
// bytes and a cleared list 1.10-1.12 times the index; with every hit an
// object they were 371-378 bytes and about 1.3 times.
TEST(SearchHitMemory, AFinishedSearchKeepsLittlePerHitAndGivesItBackWhenTheResultsShrink) {
  if (std::getenv(kHitMemoryChild)) GTEST_SKIP() << "the child measures only";
  const THitMemoryFigures figures = MeasureInChild();
  ASSERT_GT(figures.Hits, 0);
  const double broadGrowth = figures.WithHits - figures.Index;
  const double perHit = broadGrowth / static_cast<double>(figures.Hits);
  const double keptAfterClear = figures.Cleared - figures.Index;
  const double indexAlone = figures.Index - figures.Start;
  RecordProperty("BytesPerHit", std::to_string(perHit));
  EXPECT_LE(perHit, 64.0) << "bytes per hit";
  EXPECT_LE(figures.Cleared - figures.Start, 1.2 * indexAlone)
      << "after the results shrank and the list was cleared, " << keptAfterClear / (1024 * 1024)
      << " MiB of the broad search's " << broadGrowth / (1024 * 1024) << " MiB stay; the index alone takes "
      << indexAlone / (1024 * 1024) << " MiB";
}

}  // namespace
}  // namespace qel
