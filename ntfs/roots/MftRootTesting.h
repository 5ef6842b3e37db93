#pragma once
// For tests of the index roots: a root whose fills, volume records and
// dictionary sizes the test sees and sets, the debug lines of one scope,
// and a wait for a fill's end that has no tight time limit.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/logging/MessageManager.h"
#include "core/threading/ThreadingTestSupport.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootWorkItem.h"
#include "tests/TestMessageHandler.h"

namespace qel::testing {

// The root with its protected steps opened up: the last fill is known while
// it runs (held weakly: a fill holds its root), a fill may pause itself
// after its first entry, and the volume's record count and records come from
// the test when it sets them.
template <class TRoot = THierarchicalMftRoot>
class TTestMftRoot : public TRoot {
 public:
  using TRoot::TRoot;
  using TRoot::PrepareScan;

  std::optional<std::int64_t> MftEntryCount;
  // Given to every fill made from now on.
  std::optional<TMftRootWorkItem::TFillSettings> FillSettings;
  std::optional<std::map<std::int64_t, TMftItemData>> VolumeRecords;
  std::atomic<bool> PauseAfterFirstEntry{false};

  [[nodiscard]] int FillCount() const {
    std::lock_guard lock(fLock);
    return fFillCount;
  }
  // Empty once the last fill has run and nobody else holds it.
  [[nodiscard]] std::shared_ptr<TMftRootWorkItem> LastFill() const {
    std::lock_guard lock(fLock);
    return fLastFill.lock();
  }

  void AddItem(TMftItemData entry) override {
    TRoot::AddItem(std::move(entry));
    if (PauseAfterFirstEntry.exchange(false))
      if (const auto fill = LastFill()) fill->SetStatus(TTaskStatus::Paused);
  }
  // A fill that pauses after its first entry adds the rest of the batch
  // only when it runs on, and none of it when cancelled meanwhile.
  void AddItems(TMftEntryBatch& entries) override {
    if (entries.Empty() || !PauseAfterFirstEntry.load()) {
      TRoot::AddItems(entries);
      return;
    }
    AddItem(entries.ItemData(0));
    const auto fill = LastFill();
    while (fill && fill->GetStatus() == TTaskStatus::Paused) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (fill && fill->GetStatus() == TTaskStatus::Canceled) return;
    entries.RemoveFirst(1);
    TRoot::AddItems(entries);
  }
  [[nodiscard]] int FileDictionaryCapacity() const {
    std::lock_guard lock(fLock);
    return fCapacity;
  }

 protected:
  std::shared_ptr<TMftRootWorkItem> CreateFillWorkItem() override {
    auto fill = TRoot::CreateFillWorkItem();
    if (FillSettings) fill->SetFillSettings(*FillSettings);
    std::lock_guard lock(fLock);
    fLastFill = fill;
    ++fFillCount;
    return fill;
  }
  std::int64_t GetMftEntryCount() override { return MftEntryCount ? *MftEntryCount : TRoot::GetMftEntryCount(); }
  bool ReadMftItemData(std::int64_t record, TMftItemData& entry) override {
    if (!VolumeRecords) return TRoot::ReadMftItemData(record, entry);
    const auto found = VolumeRecords->find(record);
    if (found == VolumeRecords->end()) return false;
    entry = found->second;
    return true;
  }
  std::shared_ptr<IFileDictionary> CreateFileDictionary(int capacity) const override {
    {
      std::lock_guard lock(fLock);
      fCapacity = capacity;
    }
    return TRoot::CreateFileDictionary(capacity);
  }

 private:
  mutable std::mutex fLock;
  std::weak_ptr<TMftRootWorkItem> fLastFill;
  int fFillCount = 0;
  mutable int fCapacity = -1;
};

// A root whose pool is kept busy from the moment its fill is made until the
// test releases it: on a pool of one thread the fill waits in the queue.
template <class TRoot = THierarchicalMftRoot>
class TBlockedPoolMftRoot : public TTestMftRoot<TRoot> {
 public:
  using TTestMftRoot<TRoot>::TTestMftRoot;
  std::atomic<bool> Release{false};

 protected:
  std::shared_ptr<TMftRootWorkItem> CreateFillWorkItem() override {
    auto fill = TTestMftRoot<TRoot>::CreateFillWorkItem();
    const auto blocker = New<TClosureWorkItem>([this](TClosureWorkItem&) {
      while (!Release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    this->GetScanThreads()->AddWorkItem(blocker->AsWorkItem(), TPriority::Highest);
    return fill;
  }
};

// Keeps the debug lines written while it lives.
class TDebugLines {
 public:
  TDebugLines() {
    TMessageManager::Clear();
    fHandler->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(fHandler);
  }
  ~TDebugLines() { TMessageManager::Clear(); }
  TDebugLines(const TDebugLines&) = delete;
  TDebugLines& operator=(const TDebugLines&) = delete;

  [[nodiscard]] std::vector<std::string> Messages() const { return fHandler->Messages(); }

 private:
  std::shared_ptr<TTestMessageHandler> fHandler = New<TTestMessageHandler>();
};

// Waits until the root's fill has ended; false when that took minutes.
inline bool WaitForFillEnd(const IHierarchicalRoot& root) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 5min;
  while (HasState(root.GetState(), rsScanning)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// An entry as the fill makes it from a record.
inline TMftItemData MftTestEntry(std::int64_t record, std::int64_t parent, std::string name,
                                 std::uint32_t attributes = 0, std::int64_t size = 0) {
  TMftItemData entry;
  entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = record;
  entry.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(attributes);
  entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN = parent;
  entry.MftHardlinkData.MftUniqueHardlinkData.Name = std::move(name);
  entry.MftFileSizeData.Size = size;
  entry.NumberOfHardlinks = 1;
  return entry;
}

}  // namespace qel::testing
