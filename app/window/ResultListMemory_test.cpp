// The memory the window's result list keeps per hit of a finished broad
// search, and what comes back once the list is cleared, read from the
// resident set of a child process: this test program run again with only the
// measuring test selected, which prints its figures. The parent's own heap,
// threads and earlier tests would blur a figure taken in place.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/window/ResultListPresenter.h"
#include "columns/ViewTypes.h"
#include "core/threading/QuietEnvironment.h"
#include "model/PresenterManager.h"
#include "model/ResultObjectsTesting.h"
#include "model/search/SearchContainer.h"
#include "model/search/SearchResultList.h"
#include "options/common/Telemetry.h"
#include "platform/RegistryTesting.h"
#include "platform/SystemMemory.h"
#include "product/Options.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

constexpr const char* kListMemoryChild = "TOLVANE_LIST_MEMORY_CHILD";
constexpr int kListMemoryFiles = 320'000;
// Hits reach the list in batches, as a search's work items add them.
constexpr std::uint32_t kListMemoryBatch = 4096;

// The files of an index as one scan saw them: names in one block, sizes
// beside them; a hit is a position, its object made from the entry.
class TListMemorySnapshot final : public ISearchHitSource {
 public:
  explicit TListMemorySnapshot(int pFiles) {
    fNameEnds.reserve(static_cast<std::size_t>(pFiles));
    for (int i = 0; i < pFiles; ++i) {
      fNames += "file hit" + std::to_string(i) + ".txt";
      fNameEnds.push_back(static_cast<std::uint32_t>(fNames.size()));
    }
  }
  [[nodiscard]] std::uint32_t Count() const { return static_cast<std::uint32_t>(fNameEnds.size()); }
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override {
    const std::uint32_t begin = pPosition == 0 ? 0 : fNameEnds[pPosition - 1];
    const std::string name = fNames.substr(begin, fNameEnds[pPosition] - begin);
    auto hit = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/mnt/m/" + name,
                                                   std::weak_ptr<IHierarchicalRoot>());
    hit->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), name);
    hit->SetPlain(TViewType::vt_Size, pPosition);
    return hit;
  }

 private:
  std::string fNames;
  std::vector<std::uint32_t> fNameEnds;
};

std::size_t ListMemoryResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs only as the child: prints "list-memory: <start> <index> <hits> <with hits> <cleared>" in bytes of
// resident set, taken after freed memory was given back.
TEST(ResultListMemory, ChildMeasures) {
  if (!std::getenv(kListMemoryChild)) GTEST_SKIP() << "measures only as the child of the other test";
  platform::testing::TScopedRegistryRoot registry;
  ASSERT_TRUE(registry.IsReady());
  testing::TTemporaryFolder folder;
  testing::TQuietScopedEnvironment configHome{"XDG_CONFIG_HOME", folder.Path()};
  const auto options = New<tolvane::TGlobalOptions>(
      TGlobalOptionsConfig::Create(folder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  options->SetShowCheckBoxes(true);
  options->SetAutoCheckResults(false);
  TTelemetry::SetOptIn(false);
  testing::TFakeVirtualTree tree;
  const auto manager = New<TBaseDSMPresenterManager<IHierarchicalObject>>(nullptr);
  const auto presenter = New<TResultListPresenter>(&tree, manager, presenter_ids::Results, nullptr);
  presenter->SetUpdateSliceClock([] { return std::chrono::steady_clock::time_point{}; });
  const auto list = std::dynamic_pointer_cast<TSearchResultList>(presenter->GetResultList());
  ASSERT_NE(list, nullptr);
  const auto apply = [&] {
    presenter->ProcessPendingUpdates();
    PumpMainThreadQueue(std::chrono::milliseconds(10));
  };

  // One small round first, so that what every round sets up once is not
  // counted as the hits'.
  std::vector<std::uint32_t> positions{0};
  list->AddHits(std::make_shared<TListMemorySnapshot>(1), positions);
  apply();
  list->Clear();
  apply();
  platform::ReleaseFreedMemory();
  const std::size_t start = ListMemoryResidentBytes();

  // The index: every file is a hit.
  auto source = std::make_shared<TListMemorySnapshot>(kListMemoryFiles);
  positions.resize(source->Count());
  for (std::uint32_t position = 0; position < source->Count(); ++position) positions[position] = position;
  platform::ReleaseFreedMemory();
  const std::size_t index = ListMemoryResidentBytes();

  for (std::size_t first = 0; first < positions.size(); first += kListMemoryBatch)
    list->AddHits(source, std::span<const std::uint32_t>(positions).subspan(
                              first, std::min<std::size_t>(kListMemoryBatch, positions.size() - first)));
  apply();
  ASSERT_EQ(tree.RootNodeCount(), positions.size());
  ASSERT_EQ(tree.RootNodeCount(), static_cast<std::uint32_t>(list->GetCount()));
  const long hits = list->GetCount();
  platform::ReleaseFreedMemory();
  const std::size_t withHits = ListMemoryResidentBytes();

  list->Clear();
  list->ReleaseSurplus();
  list->ReleaseSurplus();
  apply();
  ASSERT_EQ(tree.RootNodeCount(), 0U);
  positions = {};
  source.reset();
  platform::ReleaseFreedMemory();
  // Work the list handed to other threads may still hold memory for a moment
  // on a loaded machine: the smallest of the readings over half a second counts.
  std::size_t cleared = ListMemoryResidentBytes();
  for (int reading = 0; reading < 10; ++reading) {
    PumpMainThreadQueue(std::chrono::milliseconds(50));
    platform::ReleaseFreedMemory();
    cleared = std::min(cleared, ListMemoryResidentBytes());
  }
  std::printf("list-memory: %zu %zu %ld %zu %zu\n", start, index, hits, withHits, cleared);
  std::fflush(stdout);
  presenter->Dispose();
  PumpMainThreadQueue();
}

struct TListMemoryFigures {
  double Start = 0, Index = 0, WithHits = 0, Cleared = 0;
  long Hits = 0;
};

// The child's figures; Hits 0 when it printed none.
TListMemoryFigures MeasureListInChild() {
  char program[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return {};
  // Under the address sanitizer freed memory waits in a quarantine (up to
  // 256 MiB) before it is reused or given back; the objects each row makes
  // once, for the summary, would be counted as kept. The child measures what
  // the program keeps, without that quarantine.
  std::string sanitizer = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  sanitizer += std::string(sanitizer.empty() ? "" : ":") + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
  const std::string command = "ASAN_OPTIONS='" + sanitizer + "' " + std::string(kListMemoryChild) + "=1 '" +
                              std::string(program, static_cast<std::size_t>(length)) +
                              "' --gtest_filter=ResultListMemory.ChildMeasures 2>&1";
  TListMemoryFigures figures;
  FILE* const child = ::popen(command.c_str(), "r");
  if (!child) return {};
  char line[512];
  std::string output;
  while (std::fgets(line, sizeof line, child)) {
    output += line;
    std::size_t start = 0, index = 0, withHits = 0, cleared = 0;
    long hits = 0;
    if (std::sscanf(line, "list-memory: %zu %zu %ld %zu %zu", &start, &index, &hits, &withHits, &cleared) == 5)
      figures = {static_cast<double>(start), static_cast<double>(index), static_cast<double>(withHits),
                 static_cast<double>(cleared), hits};
  }
  ::pclose(child);
  if (figures.Hits == 0) ADD_FAILURE() << "the child printed no figures:\n" << output;
  return figures;
}

// The window's presenter follows the search's list by index: a row is a
// small node that makes its hit's object only while the row is in use, so a
// finished broad search keeps at most 64 bytes per hit in list and view
// together, and clearing the list gives it back to within 1.2 times what
// the index alone took. Under the address sanitizer (its quarantine off) a
// hit measures about 62 bytes: a row's node and pointer (about 42) and the
// list's record with its room to grow (about 14), shadow memory included.
// With an object per row (the presenter observing objects) a hit took over
// 300 bytes.
TEST(ResultListMemory, TheWindowsListKeepsLittlePerHitAndGivesItBackWhenCleared) {
  if (std::getenv(kListMemoryChild)) GTEST_SKIP() << "the child measures only";
  const TListMemoryFigures figures = MeasureListInChild();
  ASSERT_GT(figures.Hits, 0);
  const double perHit = (figures.WithHits - figures.Index) / static_cast<double>(figures.Hits);
  const double indexAlone = figures.Index - figures.Start;
  RecordProperty("BytesPerHit", std::to_string(perHit));
  EXPECT_LE(perHit, 64.0) << "bytes per hit in list and view";
  EXPECT_LE(figures.Cleared - figures.Start, 1.2 * indexAlone)
      << "after the list was cleared " << (figures.Cleared - figures.Start) / (1024 * 1024)
      << " MiB stay; the index alone takes " << indexAlone / (1024 * 1024) << " MiB";
}

}  // namespace
}  // namespace qel
