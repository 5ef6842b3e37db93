/*
 * Runs the read-ahead on real worker pools over small fake trees and checks which files had their
 * owner column read. The fake files report each owner read by path to a counter shared between the
 * pool's threads and the test. Reads happen on other threads, so a test polls the counter for an
 * expected state or sleeps a fixed time before checking that nothing more arrived.
 */
#include "export/ExportPreparation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/threading/WorkerThreadPool.h"
#include "model/ProgressControl.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

using testing::TFakeResultObjectBase;
using testing::TFakeResultRoot;

constexpr TShellColumnId kOwner = TViewTypeHelper::ToMetaData(TViewType::vt_Owner);

// Counts, per file, how often the owner column is read.
class TReadCounter {
 public:
  // operator[] starts a missing path at 0, so a first read leaves 1 and a repeated read leaves 2.
  void Count(const std::string& pPath) {
    const std::lock_guard lock(fLock);
    ++fReads[pPath];
  }
  // Hands out a copy made under the lock, so a test can loop over it while workers still count.
  [[nodiscard]] std::map<std::string, int> Reads() const {
    const std::lock_guard lock(fLock);
    return fReads;
  }

 private:
  mutable std::mutex fLock;
  std::map<std::string, int> fReads;
};

// A file whose owner is slow to read and counted.
class TSlowOwnerFile final : public TFakeResultObjectBase {
 public:
  // Keeps a reference, so the counter must outlive the file; the tests declare it before the tree
  // and the pool.
  TSlowOwnerFile(std::string pPath, TReadCounter& pCounter)
      : TFakeResultObjectBase(THierarchicalObjectType::htFile, std::move(pPath), {}), fCounter(pCounter) {}
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pColumn) const override {
    if (pColumn == kOwner) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      fCounter.Count(GetFullPath());
      return "owner";
    }
    return TFakeResultObjectBase::GetFormattedString(pColumn);
  }

 private:
  TReadCounter& fCounter;
};

// Polls up to 500 times, 10 ms apart, so about 5 seconds; the last call catches a condition that
// came true during the final sleep.
bool WaitUntil(const std::function<bool()>& pDone) {
  for (int i = 0; i < 500; ++i) {
    if (pDone()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pDone();
}

TEST(ExportPreparation, EveryIncludedFileOfEveryFolderIsReadOnce) {
  TReadCounter counter;
  const auto root = TFakeResultRoot::Create("/data");
  const auto sub = root->Top()->AddFolder("sub");
  const auto deeper = sub->AddFolder("deeper");
  for (const auto& [folder, name] : {std::pair{root->Top(), "a"}, {root->Top(), "b"}, {sub, "c"}, {deeper, "d"}})
    folder->AddMember(New<TSlowOwnerFile>(folder->GetFullPath() + "/" + name, counter));
  const auto pool = NewThreadPool<TWorkerThreadPool>();
  pool->SetMaxRunningThreads(4);
  const TRecursionLevel level = TRecursionLevel::Create(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel),
                                                        TRecursionLevel::kUnlimited, false,
                                                        {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile},
                                                        nullptr);
  PrefetchFolder(root->Top(), level, {kOwner}, nullptr, pool);
  // The size counts distinct paths: 4 means that a, b, c and d were reached, but says nothing
  // about repeats.
  EXPECT_TRUE(WaitUntil([&] { return counter.Reads().size() == 4; }));
  // Leaves time for a surplus read to arrive; without the pause a late second read could go
  // unseen.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (const auto& [path, reads] : counter.Reads()) EXPECT_EQ(reads, 1) << path;
  pool->Dispose();
}

TEST(ExportPreparation, ACancelledWalkQueuesNothingAndNoColumnsReadsNothing) {
  TReadCounter counter;
  const auto root = TFakeResultRoot::Create("/data");
  root->Top()->AddMember(New<TSlowOwnerFile>("/data/a", counter));
  const auto pool = NewThreadPool<TWorkerThreadPool>();
  const TRecursionLevel level = TRecursionLevel::AllFiles();
  PrefetchFolder(root->Top(), level, {}, nullptr, pool);
  const auto cancelled = New<TDummyProgressControl>();
  // Cancelled before the walk starts, so even the file in the top folder must stay unread.
  cancelled->Cancel();
  PrefetchFolder(root->Top(), level, {kOwner}, cancelled, pool);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(counter.Reads().empty());
  pool->Dispose();
}

TEST(ExportPreparation, ThePoolsCpuShareFollowsTheProcessors) {
  // 1 processor gives 95, cut to 80; 6 give 70 unchanged; 64 give -220, raised to 60.
  for (const auto& [processors, limit] : {std::pair{1, 80}, {4, 80}, {6, 70}, {8, 60}, {64, 60}})
    EXPECT_EQ(PrefetchCpuLimit(processors), limit) << processors;
  EXPECT_TRUE(TPrefetchMetaDataWorkItem::NeedsPrefetch(kOwner));
  EXPECT_FALSE(TPrefetchMetaDataWorkItem::NeedsPrefetch(TViewTypeHelper::ToMetaData(TViewType::vt_Name)));
}

}  // namespace
}  // namespace qel
