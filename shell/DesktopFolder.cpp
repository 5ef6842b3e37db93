#include "shell/DesktopFolder.h"

#include <mutex>
#include <utility>

#include "core/ShellErrors.h"
#include "core/Slot.h"

namespace qel {

namespace {

constinit TSlot<TDesktopFolderSource> gDesktopFolderSource;

struct TDesktopFolderState {
  std::mutex Lock;
  std::shared_ptr<IInterface> Folder;  // published once, until released
};

TDesktopFolderState& DesktopFolderState() {
  static TDesktopFolderState state;
  return state;
}

}  // namespace

void SetDesktopFolderSource(TDesktopFolderSource source) { gDesktopFolderSource.Install(std::move(source)); }

std::shared_ptr<IInterface> GetDesktopFolder() {
  TDesktopFolderState& state = DesktopFolderState();
  {
    const std::lock_guard lock(state.Lock);
    if (state.Folder) return state.Folder;
  }
  // Made outside the lock: making it may take long, and may itself ask for
  // shell services.
  const TDesktopFolderSource source = gDesktopFolderSource.Get();
  std::shared_ptr<IInterface> folder = source ? source() : nullptr;
  if (!folder) throw EPaneviewError(std::string("Paneview Components: Cannot open Shell!"), nullptr);
  const std::lock_guard lock(state.Lock);
  if (!state.Folder) state.Folder = std::move(folder);
  return state.Folder;
}

void ReleaseDesktopFolder() {
  std::shared_ptr<IInterface> released;
  TDesktopFolderState& state = DesktopFolderState();
  {
    const std::lock_guard lock(state.Lock);
    released = std::move(state.Folder);
  }
  // The folder ends here, outside the lock.
}

}  // namespace qel
