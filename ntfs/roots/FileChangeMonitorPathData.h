#pragma once
// The watch of one folder as the file change monitor's work item holds it:
// the folder watch with its read buffer, the change callback and how changes
// are delivered. The watch is set when the object is made; reading and
// delivering happen on the work item's thread, one wake-up at a time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/Core.h"
#include "ntfs/roots/FileChangeMonitorTypes.h"
#include "platform/ChangeNotification.h"

namespace qel {

class IPathData : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string GetFilePath() const = 0;
  // The watch is set and running.
  [[nodiscard]] virtual bool IsValid() const = 0;
  virtual void SetOnChange(TDirectoryChangeEvent pOnChange) = 0;
  [[nodiscard]] virtual TDirectoryChangeEvent GetOnChange() const = 0;
  // Reads take the given number of bytes from now on (-1 keeps the current
  // size); false when no watch runs.
  virtual bool ListenForChange(int pBufferSize) = 0;
  [[nodiscard]] virtual bool GetRaiseEventsSynchronized() const = 0;
  virtual void SetRaiseEventsSynchronized(bool pValue) = 0;
  // One wake-up: waits up to the timeout for changes and hands each to
  // OnChange, on the main thread when events are raised synchronized. A
  // callback that raises loses that change only; it is written to the debug
  // log and watching goes on.
  virtual void ProcessBuffer(std::chrono::milliseconds pTimeout) = 0;
  // Why no watch runs, or Watching.
  [[nodiscard]] virtual platform::TChangeWatchState GetWatchState() const = 0;
  [[nodiscard]] virtual int GetBufferSize() const = 0;
};

class TPathData : public TDisposableObject, public virtual IPathData {
 public:
  // Bytes of one read: more for the root of a mounted file system, whose
  // whole volume changes under one watch.
  static constexpr int kMountRootBufferSize = 0x40000;
  static constexpr int kFolderBufferSize = 0x10000;

  // pNotifyMask: the OR of NotifyFlag of the classes to watch.
  TPathData(std::string pFilePath, std::uint32_t pNotifyMask, bool pRecursive, bool pRaiseEventsSynchronized,
            platform::TWatchAdder pWatchAdder = platform::AddInotifyWatch);

  // Clears OnChange; from any thread. Waits for a change that is being
  // delivered, so that the callback never runs after this returns (called
  // from inside the callback, it does not wait for itself); the callback
  // must therefore not wait for the thread that disposes. The watch itself
  // is closed by the work item's thread at its next wake-up.
  void Dispose() override;

  [[nodiscard]] std::string GetFilePath() const override { return fFilePath; }
  [[nodiscard]] bool IsValid() const override;
  void SetOnChange(TDirectoryChangeEvent pOnChange) override;
  [[nodiscard]] TDirectoryChangeEvent GetOnChange() const override;
  bool ListenForChange(int pBufferSize) override;
  [[nodiscard]] bool GetRaiseEventsSynchronized() const override { return fRaiseEventsSynchronized.load(); }
  void SetRaiseEventsSynchronized(bool pValue) override { fRaiseEventsSynchronized.store(pValue); }
  void ProcessBuffer(std::chrono::milliseconds pTimeout) override;
  [[nodiscard]] platform::TChangeWatchState GetWatchState() const override { return fWatchState.load(); }
  [[nodiscard]] int GetBufferSize() const override { return fBufferSize.load(); }

 private:
  void DeliverChanges(const std::vector<platform::TChangeRecord>& pRecords);

  const std::string fFilePath;
  std::atomic<int> fBufferSize;
  platform::TChangeWatch fWatch;
  std::atomic<platform::TChangeWatchState> fWatchState;
  std::atomic<bool> fRaiseEventsSynchronized;
  std::atomic<bool> fDisposed{false};
  // Held while changes are delivered and while OnChange is set or cleared;
  // recursive, so that a callback may dispose the watch that calls it.
  mutable std::recursive_mutex fDeliveryLock;
  TDirectoryChangeEvent fOnChange;
};

}  // namespace qel
