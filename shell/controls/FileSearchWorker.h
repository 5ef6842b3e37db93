#pragma once
// The worker of a file list's search: walks a folder (recursively when the
// criteria say so) on a pool thread, keeps the accepted paths (folders with
// a trailing "/") in a pending list, and hands them to the list in batches
// queued to the main thread, at most one per 400 ms and once more at the
// end. It never waits for the main thread, so the list can cancel it and
// wait for it there. Links are not followed into folders; folders that
// cannot be read are skipped.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/threading/WorkItem.h"
#include "shell/FileSearchOptions.h"
#include "shell/controls/FileList.h"

namespace qel {

// The list as the searches see it: set and cleared on the main thread only;
// a search whose list went away or stopped delivers nothing.
class TFileSearchSink {
 public:
  explicit TFileSearchSink(TQelFileList& list) : fList(&list) {}
  void Detach() noexcept { fList = nullptr; }
  [[nodiscard]] TQelFileList* List() const noexcept { return fList; }

 private:
  TQelFileList* fList;
};

class TQelFileSearch final : public TBasicWorkItem {
 public:
  // An empty path: every mount point of the computer with recursion, else
  // the desktop folder. onlyNewFiles: paths the list holds are not added.
  TQelFileSearch(const TQelSearchOptions& options, std::weak_ptr<TFileSearchSink> sink, std::string initialPath,
                 bool onlyNewFiles);

  void DoWork() override;
  // The pending paths into the list (main thread); nothing once cancelled.
  void Flush();
  [[nodiscard]] bool SearchComplete() const noexcept { return fSearchComplete.load(); }

  // The roots an empty path stands for: the mount points, without those
  // that lie inside another one (the walk reaches them there).
  [[nodiscard]] static std::vector<std::string> SearchRoots(std::vector<std::string> mountPoints);

 protected:
  [[nodiscard]] bool HasWorkDoneHandler() const override { return false; }

 private:
  // Sleeps while paused; false once cancelled.
  bool MayGoOn();
  void Scan(const std::string& folder);
  void PostFlush();

  TQelSearchOptions fSearchOptions;
  std::mutex fItemsToAddLock;
  std::vector<TFoundPath> fItemsToAdd;
  const std::weak_ptr<TFileSearchSink> fSink;
  const std::string fInitialPath;
  const bool fOnlyNewFiles;
  std::int64_t fLastUpdateTickCount;
  std::atomic<bool> fSearchComplete{false};
};

// Milliseconds of a steady clock.
[[nodiscard]] std::int64_t FileSearchTickCount() noexcept;

}  // namespace qel
