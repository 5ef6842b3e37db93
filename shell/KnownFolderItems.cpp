// The special folders as items: how each is made here, the process-wide
// cache of them, and which special folder an item is.

#include <array>
#include <exception>
#include <mutex>

#include "core/paths/KnownFolders.h"
#include "core/paths/KnownFolderTable.h"
#include "shell/ItemIdListPaths.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellVersion.h"

namespace qel {

namespace {

// Quick Access (the GTK bookmarks) and the trash, by their class ids.
constexpr std::string_view kSpecialFolderQuickAccessText = "shell:::{679f85cb-0220-4080-b29b-5540cc05aab6}";
constexpr std::string_view kSpecialFolderTrashText = "::{645FF040-5081-101B-9F08-00AA002F954E}";

// The numeric folder ids that stand for virtual folders.
constexpr int kSpecialFolderDesktopCsidl = 0;
constexpr int kSpecialFolderTrashCsidl = 10;
constexpr int kSpecialFolderComputerCsidl = 17;
constexpr int kSpecialFolderNetworkCsidl = 18;

struct TSpecialFolderCache {
  std::mutex Lock;  // guards Slots, never held while an item is made
  std::array<std::shared_ptr<IItemIdList>, kQelShellFolderCount> Slots;
};

constexpr std::size_t SpecialFolderSlot(const TQelShellFolder folder) noexcept {
  return static_cast<std::size_t>(folder);
}

}  // namespace

// The cache is made once, whichever thread asks first; its first slots hold
// the null item (an ordinary file-system folder is no special one) and the
// desktop.
class TSpecialFolderCacheAccess {
 public:
  static TSpecialFolderCache& Get() {
    static std::once_flag once;
    static TSpecialFolderCache* cache = nullptr;
    std::call_once(once, [] {
      static TSpecialFolderCache instance;
      Fill(instance);
      cache = &instance;
    });
    return *cache;
  }

  static void Fill(TSpecialFolderCache& cache) {
    cache.Slots.fill(nullptr);
    cache.Slots[SpecialFolderSlot(TQelShellFolder::SF_FILESYSTEMFOLDER)] = TQelItemIdList::NullItem();
    auto desktop = TQelItemIdList::Create(TItemIdList());
    desktop->SetSpecialFolder(TQelShellFolder::SF_DESKTOP);
    cache.Slots[SpecialFolderSlot(TQelShellFolder::SF_DESKTOP)] = std::move(desktop);
  }
};

void TQelItemIdList::ResetSpecialFolderCache() {
  TSpecialFolderCache& cache = TSpecialFolderCacheAccess::Get();
  const std::scoped_lock lock(cache.Lock);
  TSpecialFolderCacheAccess::Fill(cache);
}

std::shared_ptr<TQelItemIdList> TQelItemIdList::MakeSpecialFolderItem(const TQelShellFolder folder) {
  if (folder == TQelShellFolder::SF_INVALID) return MakeInvalid();
  if (folder == TQelShellFolder::SF_QUICKACCESS) return CreateFromPath(kSpecialFolderQuickAccessText);
  switch (SpecialFolderRowOf(folder).Csidl) {
    case kSpecialFolderDesktopCsidl:
      return Create(TItemIdList());
    case kSpecialFolderComputerCsidl:
      return CreateFromPath("");
    case kSpecialFolderNetworkCsidl:
      return CreateFromPath(kNetworkFolderPathText);
    case kSpecialFolderTrashCsidl:
      return CreateFromPath(kSpecialFolderTrashText);
    default:
      break;
  }
  const std::string path = GetSpecialFolderPath(folder);
  // A folder without a counterpart here (the start menu's Windows folders,
  // libraries, ...) is an invalid item.
  if (path.empty()) return MakeInvalid();
  return CreateFromPath(path);
}

std::shared_ptr<IItemIdList> TQelItemIdList::CreateForSpecialFolder(TQelShellFolder folder, const bool fromCache) {
  if (folder == TQelShellFolder::SF_QUICKACCESS && !IsWindows10OrLater()) folder = TQelShellFolder::SF_LINKS;
  const bool keep =
      fromCache && folder != TQelShellFolder::SF_DRIVES && folder != TQelShellFolder::SF_QUICKACCESS;
  if (keep) {
    TSpecialFolderCache& cache = TSpecialFolderCacheAccess::Get();
    const std::scoped_lock lock(cache.Lock);
    if (const auto& stored = cache.Slots[SpecialFolderSlot(folder)]) return stored;
  }
  std::shared_ptr<TQelItemIdList> item = MakeSpecialFolderItem(folder);
  // A folder that cannot be had is neither kept nor marked: it may come
  // into being later.
  if (folder != TQelShellFolder::SF_INVALID && item->IsInvalid()) return item;
  item->SetSpecialFolder(folder);
  if (!keep) return item;
  TSpecialFolderCache& cache = TSpecialFolderCacheAccess::Get();
  const std::scoped_lock lock(cache.Lock);
  // Of two threads that made the folder at once, the first one kept stays.
  auto& slot = cache.Slots[SpecialFolderSlot(folder)];
  if (!slot) slot = std::move(item);
  return slot;
}

std::shared_ptr<IItemIdList> TQelItemIdList::CreateForSpecialFolder(const std::string_view name) {
  const std::optional<TQelShellFolder> folder = FindSpecialFolderByName(name);
  if (!folder) return nullptr;
  return CreateForSpecialFolder(*folder, true);
}

void TQelItemIdList::SetSpecialFolder(const TQelShellFolder folder) {
  const std::scoped_lock lock(fLock);
  if (fSpecialFolder == TQelShellFolder::SF_INVALID) fSpecialFolder = folder;
}

TQelShellFolder TQelItemIdList::TestForSpecialFolder() {
  using enum TQelShellFolder;
  if (IsInvalid()) return SF_INVALID;
  const std::shared_ptr<IItemIdList> self = shared_from_this();
  for (int value = static_cast<int>(SF_BITBUCKET); value < kQelShellFolderCount; ++value) {
    const auto folder = static_cast<TQelShellFolder>(value);
    try {
      const std::shared_ptr<IItemIdList> candidate = CreateForSpecialFolder(folder, true);
      if (!candidate || candidate->IsInvalid() || !Equals(candidate, TItemIdListComparison::ilcDisplay)) continue;
      // The desktop's folder on the file system lies below the desktop.
      return folder == SF_DESKTOP && Depth() > 0 ? SF_DESKTOPDIRECTORY : folder;
    } catch (const std::exception&) {
      // A folder that cannot be compared is not this one; the next is tried.
    }
  }
  return Path().empty() ? SF_UNKNOWN : SF_FILESYSTEMFOLDER;
}

TQelShellFolder TQelItemIdList::SpecialFolder() {
  {
    const std::scoped_lock lock(fLock);
    if (fSpecialFolder != TQelShellFolder::SF_INVALID) return fSpecialFolder;
  }
  // Found without the lock held (it resolves items); the first answer
  // published stays. An invalid item stays unknown and is tested again.
  SetSpecialFolder(TestForSpecialFolder());
  const std::scoped_lock lock(fLock);
  return fSpecialFolder;
}

bool TQelItemIdList::IsSpecialFolder(const TQelShellFolder folder) {
  TQelShellFolder known;
  {
    const std::scoped_lock lock(fLock);
    // The desktop is the empty list; an item not resolved yet is not it.
    if (folder == TQelShellFolder::SF_DESKTOP)
      return fResolution == TResolution::Valid && fItemIdList && fItemIdList->IsDesktop();
    known = fSpecialFolder;
  }
  if (known != TQelShellFolder::SF_INVALID) return known == folder;
  const std::shared_ptr<IItemIdList> candidate = CreateForSpecialFolder(folder, true);
  if (!candidate || CompareTo(candidate, TItemIdListComparison::ilcDisplay) != 0) return false;
  SetSpecialFolder(folder);
  return true;
}

bool TQelItemIdList::IsParentOf(const TQelShellFolder parent, const std::shared_ptr<IItemIdList>& child,
                                const bool acceptsEquals) {
  if (parent == TQelShellFolder::SF_UNKNOWN || parent == TQelShellFolder::SF_INVALID) return false;
  const std::shared_ptr<IItemIdList> folder = CreateForSpecialFolder(parent, true);
  if (!folder || folder->IsInvalid()) return false;
  return folder->IsParentOf(child, acceptsEquals, TItemIdListComparison::ilcExact);
}

bool TQelItemIdList::IsNetworkPidl(const std::shared_ptr<IItemIdList>& item) {
  return IsParentOf(TQelShellFolder::SF_NETWORK, item, true);
}

}  // namespace qel
