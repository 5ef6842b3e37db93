/*
 * Turns the string list into one of paths by overriding steps the base class calls. Add and Delete
 * canonicalise the path before the base class searches for it; AddItem, reached for new entries
 * and for those read back, decides whether a path is stored. One handler slot, guarded by its own
 * mutex, serves all lists.
 */
#include "core/xml/RecentlyUsedPaths.h"

#include <mutex>

#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"

namespace qel {

namespace {
constexpr TDateTime kOneMinute = 1.0 / 1440;

struct TRecentDocumentSlot {
  std::mutex Lock;
  TRecentlyUsedPaths::TRecentDocumentHandler Handler;
};

TRecentDocumentSlot& RecentDocumentSlot() {
  static TRecentDocumentSlot slot;
  return slot;
}

void AnnounceRecentDocument(const std::string& fileName) {
  TRecentlyUsedPaths::TRecentDocumentHandler handler;
  {
    // The handler is copied under the lock and called after its release, so a handler that itself
    // calls SetRecentDocumentHandler does not deadlock.
    auto& slot = RecentDocumentSlot();
    const std::lock_guard lock(slot.Lock);
    handler = slot.Handler;
  }
  if (handler) handler(fileName);
}
}  // namespace

void TRecentlyUsedPaths::SetRecentDocumentHandler(TRecentDocumentHandler handler) {
  auto& slot = RecentDocumentSlot();
  const std::lock_guard lock(slot.Lock);
  slot.Handler = std::move(handler);
}

std::string TRecentlyUsedPaths::Canonic(std::string_view path) {
  return path.empty() ? std::string() : TPath::MakeCanonic(path);
}

void TRecentlyUsedPaths::Add(std::string_view pPath) {
  const std::string path = Canonic(pPath);
  if (!path.empty() && FileExists(path)) AnnounceRecentDocument(path);
  TRecentlyUsedStrings::Add(path);
}

void TRecentlyUsedPaths::Delete(std::string_view pPath) { TRecentlyUsedStrings::Delete(Canonic(pPath)); }

std::shared_ptr<IRecentlyUsedStrings> TRecentlyUsedPaths::Clone() const {
  return std::make_shared<TRecentlyUsedPaths>(*this);
}

void TRecentlyUsedPaths::AddItem(std::string_view pPath, TDateTime pTimeStamp) {
  // A stamp ahead of the clock gives a negative difference and counts as fresh too.
  const bool fresh = Now() - pTimeStamp < kOneMinute;
  if (fresh && !IsNetworkPath(pPath) && pPath.find_first_of("*?") == std::string_view::npos &&
      !DirectoryExistsNT(pPath) && !FileExists(pPath))
    return;
  TRecentlyUsedStrings::AddItem(pPath, pTimeStamp);
}

}  // namespace qel
