#pragma once
// Waits, on the global worker pool, for a folder that went away to be there
// again (made again, renamed or moved back, mounted again): it looks every
// 250 ms, runs its handler once the folder is back, and ends. It ends
// without the handler once its owner no longer wants to wait.

#include <chrono>
#include <functional>
#include <string>

#include "core/threading/WorkItem.h"

namespace qel {

class TFolderReturnWorkItem : public TBasicWorkItem {
 public:
  static constexpr std::chrono::milliseconds kLookInterval{250};

  // pKeepWaiting is asked before every look; pOnReturn runs on the pool's
  // thread.
  TFolderReturnWorkItem(std::string pFolder, std::function<bool()> pKeepWaiting, std::function<void()> pOnReturn);

  void DoWork() override;

 protected:
  // Nothing is posted to the main thread unless someone waits for the end.
  [[nodiscard]] bool HasWorkDoneHandler() const override { return static_cast<bool>(GetOnWorkDone()); }

 private:
  const std::string fFolder;
  const std::function<bool()> fKeepWaiting;
  const std::function<void()> fOnReturn;
};

}  // namespace qel
