/*
 * Polls the folder's status on a worker thread and runs the handler at most once per DoWork call,
 * giving up when either loop condition turns false.
 */
#include "ntfs/roots/FileChangeFolderReturn.h"

#include <thread>
#include <utility>

#include "platform/FileSystem.h"

namespace qel {

TFolderReturnWorkItem::TFolderReturnWorkItem(std::string pFolder, std::function<bool()> pKeepWaiting,
                                             std::function<void()> pOnReturn)
    : fFolder(std::move(pFolder)), fKeepWaiting(std::move(pKeepWaiting)), fOnReturn(std::move(pOnReturn)) {}

void TFolderReturnWorkItem::DoWork() {
  while (WaitWhilePaused() && fKeepWaiting()) {
    platform::TFileStatus status;
    // A file of that name does not count, and a failed query is treated as absence.
    if (platform::QueryFileStatus(fFolder, true, status) == 0 && status.IsFolder()) {
      fOnReturn();
      return;
    }
    std::this_thread::sleep_for(kLookInterval);
  }
}

}  // namespace qel
