#pragma once
// The fill of one index root from the master file table of its volume: every
// record read in table order, one entry per name of each base record added
// as its chunk of the table comes, files that span several records merged
// and added when the table has been read, and for roots that keep
// sub-folders the sub-folder lists built at the end. Chunks are read and
// parsed on several of the root's threads and added in table order, so the
// index and the order of each folder's entries are those of a fill on one
// thread. It looks at its status before every chunk (with one thread: every
// record and entry) and folder: paused it sleeps in 100 ms steps, cancelled
// it stops and leaves what it added.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/threading/WorkItem.h"
#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

class TMftRootWorkItem : public TBasicWorkItem {
 public:
  struct TFillSettings {
    // Threads that read and parse, the fill's own included; 0: one per
    // usable processor, within the root's thread limit. 1 streams the table
    // through the reader of one thread.
    int Threads = 0;
    // Bytes of the table read and parsed as one chunk.
    std::int64_t ChunkBytes = 1 << 20;
  };

  // Cancelled with the root's current token; its completion is not passed
  // to the main thread.
  explicit TMftRootWorkItem(std::shared_ptr<IBaseMftRoot> pRoot);

  // Runs the fill once; a second call, or a call after another party
  // claimed the item, does nothing. Errors of the volume pass to the caller;
  // the root is told of them first (FillFailed).
  void DoWork() override;

  // Called once when DoWork ends, however it ends (the root's FinishScan for
  // a fill on its pool), or when the item is cancelled before it ran: the
  // pool never runs a cancelled item.
  void SetOnFillEnded(std::function<void()> pHandler) { fOnFillEnded = std::move(pHandler); }
  // An item cancelled or dropped before it ran ends here (EndUnrun).
  void Terminate() override;
  // True for the first caller only: DoWork claims the item when it starts;
  // whoever drops the item unrun claims it to end the fill itself.
  [[nodiscard]] bool Claim() noexcept { return !fClaimed.exchange(true); }
  // Before DoWork.
  void SetFillSettings(const TFillSettings& pSettings) { fSettings = pSettings; }
  [[nodiscard]] const TFillSettings& GetFillSettings() const noexcept { return fSettings; }
  // The threads a fill uses with the settings.
  [[nodiscard]] static int FillThreadCount(const TFillSettings& pSettings);

 protected:
  [[nodiscard]] bool HasWorkDoneHandler() const override { return static_cast<bool>(GetOnWorkDone()); }
  // For fills that end later than their first item's DoWork.
  [[nodiscard]] const std::function<void()>& OnFillEnded() const noexcept { return fOnFillEnded; }
  // The end of an item that never ran: the end handler.
  virtual void EndUnrun();

 private:
  void Fill();
  // The table through the streaming reader, record by record.
  void FillSequentially();
  // The table in chunks on several threads, added chunk by chunk.
  void FillInParallel(int pThreads);
  void ListSubFolders();
  // The status check between steps: waits while paused; false once cancelled.
  bool Proceed();

  const std::shared_ptr<IBaseMftRoot> fRoot;
  std::function<void()> fOnFillEnded;
  std::atomic<bool> fClaimed{false};
  bool fStopped = false;
  TFillSettings fSettings;
};

}  // namespace qel
