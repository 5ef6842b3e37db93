/*
 * Implements the shell folders at the top of the namespace: the desktop root, the computer folder,
 * the trash, and the folders that gather network mounts or bookmarks. Binding begins at the
 * desktop root, which turns the first id of a list into a folder and reports in "used" how many
 * ids that took. Children of the root and of gathered folders are complete lists, while the
 * computer folder's children are relative and need its own list in front. Names and attributes
 * mostly come from the shared item functions, with corrections for the home folder and for labels.
 */
#include "shell/VirtualFolders.h"

#include <QFile>
#include <QUrl>

#include "core/paths/MountTable.h"
#include "enumerators/DriveEnumerator.h"
#include "platform/OsError.h"
#include "platform/PathsEnvironment.h"
#include "platform/Trash.h"
#include "shell/DesktopFolder.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/ItemNames.h"
#include "shell/SearchFolder.h"
#include "shell/VirtualFolderNames.h"

namespace qel {

namespace {

// The forms meant for people. Parsing and file-system forms are left out, so a label or a folder
// name doesn't take the place of something that has to be resolved again.
bool VirtualFoldersIsDisplayForm(const std::uint32_t sigdn) {
  return sigdn == SIGDN_NORMALDISPLAY || sigdn == SIGDN_PARENTRELATIVE ||
         sigdn == SIGDN_PARENTRELATIVEFORADDRESSBAR || sigdn == SIGDN_PARENTRELATIVEEDITING;
}

TItemIdList VirtualFoldersClassList(const TGUID& classId) {
  return TItemIdList::FromId(MakeVirtualFolderItemId(classId));
}

std::string VirtualFoldersHome() { return platform::GetHomeFolder(); }

// A virtual folder's UI objects: the folder stands for its location; each
// child for its path (childPath), else for its own location.
template <class TChildPath>
HRESULT VirtualFoldersUIObjectOf(const TItemIdList& folderIdList, const bool childrenAbsolute,
                                 const std::span<const TItemIdList> children, const TGUID& interfaceId,
                                 std::shared_ptr<IInterface>& object, const TChildPath& childPath) {
  // childrenAbsolute says how to complete a child: a complete list is used as it is, a relative
  // one gets the folder's list in front. Passing the wrong value would give the child a wrong
  // location.
  return GetItemVerbUIObject(
      {{}, VirtualFolderLocation(folderIdList)}, children,
      [&](const TItemIdList& child) {
        return TItemVerbTarget{childPath(child),
                               VirtualFolderLocation(childrenAbsolute ? child : folderIdList.Concat(child))};
      },
      interfaceId, object);
}

// The trash lists as empty while it has never been made.
class TTrashFolder final : public TFileSystemFolder {
 public:
  TTrashFolder() : TFileSystemFolder(platform::HomeTrashFolder() + "/files", VirtualFoldersClassList(TrashFolderClassId())) {}

 protected:
  // The trash's background is the trash itself, never its files folder.
  [[nodiscard]] TItemVerbTarget FolderTarget() const override { return {{}, "trash:///"}; }

  // A missing directory is reported as success, so a trash that was not used yet shows as empty.
  // Other failures still reach the caller.
  HRESULT ListChildren(std::vector<TItemIdList>& children) override {
    const HRESULT result = TFileSystemFolder::ListChildren(children);
    if (result == HResultFromWin32(platform::winerror::ERROR_FILE_NOT_FOUND) ||
        result == HResultFromWin32(platform::winerror::ERROR_PATH_NOT_FOUND))
      return S_OK;
    return result;
  }
};

}  // namespace

// The three id functions return references to static constants, so their addresses stay valid for
// the whole run; the root's ListChildren relies on this.
const TGUID& HomeFolderClassId() noexcept {
  static constexpr TGUID kHome{0x59031A47, 0x3F72, 0x44A7, {0x89, 0xC5, 0x55, 0x95, 0xFE, 0x6B, 0x30, 0xEE}};
  return kHome;
}

const TGUID& TrashFolderClassId() noexcept {
  static constexpr TGUID kTrash{0x645FF040, 0x5081, 0x101B, {0x9F, 0x08, 0x00, 0xAA, 0x00, 0x2F, 0x95, 0x4E}};
  return kTrash;
}

const TGUID& QuickAccessFolderClassId() noexcept {
  static constexpr TGUID kQuickAccess{0x679F85CB, 0x0220, 0x4080, {0xB2, 0x9B, 0x55, 0x40, 0xCC, 0x05, 0xAA, 0xB6}};
  return kQuickAccess;
}

// ---- the desktop root

TDesktopRootFolder::TDesktopRootFolder() : TShellFolderBase(TItemIdList()) {}

HRESULT TDesktopRootFolder::ParseDisplayName(const std::string_view name, TItemIdList& relative,
                                             std::uint32_t* const attributes) {
  if (name.empty()) return E_INVALIDARG;
  // The base class tries first, and the path conversion is reached only if it doesn't return S_OK.
  if (TShellFolderBase::ParseDisplayName(name, relative, attributes) == S_OK) return S_OK;
  std::optional<TItemIdList> list = PathToItemIdList(name);
  if (!list) return HResultFromWin32(platform::winerror::ERROR_FILE_NOT_FOUND);
  relative = std::move(*list);
  // On entry the value holds the bits asked about, on return those that the item has: asked for
  // binary 110 with an item that has 011, the caller gets 010.
  if (attributes != nullptr) *attributes &= ChildAttributes(relative, *attributes);
  return S_OK;
}

// A class listed here also needs a branch in BindChild, which returns null for classes it doesn't
// know.
HRESULT TDesktopRootFolder::ListChildren(std::vector<TItemIdList>& children) {
  for (const TGUID* classId : {&ComputerFolderClassId(), &HomeFolderClassId(), &NetworkFolderClassId(),
                               &TrashFolderClassId(), &QuickAccessFolderClassId()})
    children.push_back(VirtualFoldersClassList(*classId));
  return S_OK;
}

// The home folder is a single virtual id, but it should answer like the directory behind it, so
// its attributes are taken from the home path. An id that isn't a virtual folder reads as nullopt
// and doesn't match.
std::uint32_t TDesktopRootFolder::ChildAttributes(const TItemIdList& child, const std::uint32_t requested) {
  if (child.Depth() == 1 && ReadVirtualFolderItemId(child.Id(0)) == HomeFolderClassId())
    return GetFileSystemItemAttributes(VirtualFoldersHome(), requested) & requested;
  return GetItemIdListAttributes(child, ItemIdListToPath(child), requested) & requested;
}

std::string TDesktopRootFolder::ChildName(const TItemIdList& child, const std::uint32_t sigdn) {
  std::string path = ItemIdListToPath(child);
  const std::optional<TGUID> classId = child.Depth() == 1 ? ReadVirtualFolderItemId(child.Id(0)) : std::nullopt;
  if (classId == HomeFolderClassId()) path = VirtualFoldersHome();
  std::string name = GetItemIdListName(child, path, sigdn);
  // The class name fills in only for an empty display form. A file-system path that is empty must
  // stay so, because GetUIObjectOf takes it as a sign that the child has no path.
  if (name.empty() && classId && VirtualFoldersIsDisplayForm(sigdn)) name = VirtualFolderDisplayName(*classId);
  return name;
}

// Takes one id and leaves the rest of the list to the folder it returns. The list must hold at
// least one id. Null means that the first id can't be bound: an unknown kind or class, or the home
// id while no home folder is known.
std::shared_ptr<IShellFolder> TDesktopRootFolder::BindChild(const TItemIdList& relative, int& used) {
  used = 1;
  if (std::optional<TSearchFolderItemId> search = ReadSearchFolderItemId(relative.Id(0)))
    return std::make_shared<TQelSearchFolder>(relative.Start(1), std::move(*search));
  const std::optional<TGUID> classId = ReadVirtualFolderItemId(relative.Id(0));
  if (!classId) return nullptr;
  if (*classId == ComputerFolderClassId()) return std::make_shared<TComputerFolder>();
  if (*classId == HomeFolderClassId()) {
    // The path is read once and tested before use, so no file-system folder is made for an empty
    // path.
    const std::string home = VirtualFoldersHome();
    return home.empty() ? nullptr : std::make_shared<TFileSystemFolder>(home, relative.Start(1));
  }
  if (*classId == NetworkFolderClassId()) return CreateNetworkFolder();
  if (*classId == TrashFolderClassId()) return CreateTrashFolder();
  if (*classId == QuickAccessFolderClassId()) return CreateQuickAccessFolder();
  return nullptr;
}

HRESULT TDesktopRootFolder::GetUIObjectOf(std::uint64_t, const std::span<const TItemIdList> children,
                                          const TGUID& interfaceId, std::shared_ptr<IInterface>& object) {
  return VirtualFoldersUIObjectOf(GetFolderIdList(), true, children, interfaceId, object,
                                  [this](const TItemIdList& child) { return ChildName(child, SIGDN_FILESYSPATH); });
}

// A temporary root is enough: BindChild gives the folders it makes lists and paths, and no pointer
// to the root.
HRESULT BindFromDesktopRoot(const TItemIdList& list, std::shared_ptr<IShellFolder>& folder) {
  return TDesktopRootFolder().BindToObject(list, folder);
}

// ---- This PC

TComputerFolder::TComputerFolder() : TShellFolderBase(VirtualFoldersClassList(ComputerFolderClassId())) {}

HRESULT TComputerFolder::ParseDisplayName(const std::string_view name, TItemIdList& relative,
                                          std::uint32_t* const attributes) {
  // A path is first turned into a complete list, from which the part below this folder is taken.
  // Names not starting with a slash, paths that lie elsewhere and the folder itself (nothing left
  // below) go to the base class.
  const std::optional<TItemIdList> list = name.starts_with('/') ? FileSystemPathToItemIdList(name) : std::nullopt;
  const std::optional<TItemIdList> below = list ? GetFolderIdList().FindChild(*list) : std::nullopt;
  if (!below || below->IsDesktop()) return TShellFolderBase::ParseDisplayName(name, relative, attributes);
  relative = *below;
  if (attributes != nullptr) *attributes &= ChildAttributes(relative, *attributes);
  return S_OK;
}

// The id is made from the drive's object name, and BindChild reads the mount point back from that
// id, so the two have to agree. No drives is an empty success.
HRESULT TComputerFolder::ListChildren(std::vector<TItemIdList>& children) {
  TDriveEnumerator drives;
  while (drives.Next()) children.push_back(TItemIdList::FromId(MakeDriveItemId(drives.GetObjectName())));
  return S_OK;
}

// The child is relative, but paths and attributes are worked out from a complete list, so the
// folder's own list goes in front; ChildName does the same.
std::uint32_t TComputerFolder::ChildAttributes(const TItemIdList& child, const std::uint32_t requested) {
  const TItemIdList list = GetFolderIdList().Concat(child);
  return GetItemIdListAttributes(list, ItemIdListToPath(list), requested) & requested;
}

std::string TComputerFolder::ChildName(const TItemIdList& child, const std::uint32_t sigdn) {
  const TItemIdList list = GetFolderIdList().Concat(child);
  return GetItemIdListName(list, ItemIdListToPath(list), sigdn);
}

std::shared_ptr<IShellFolder> TComputerFolder::BindChild(const TItemIdList& relative, int& used) {
  used = 1;
  const std::optional<std::string> mountPoint = ReadDriveItemId(relative.Id(0));
  if (!mountPoint) return nullptr;
  // The new folder gets the mount point as its path and the computer folder plus the drive id as
  // its list, so items below a drive keep their place in the namespace.
  return std::make_shared<TFileSystemFolder>(*mountPoint, GetFolderIdList().Concat(relative.Start(1)));
}

HRESULT TComputerFolder::GetUIObjectOf(std::uint64_t, const std::span<const TItemIdList> children,
                                       const TGUID& interfaceId, std::shared_ptr<IInterface>& object) {
  return VirtualFoldersUIObjectOf(GetFolderIdList(), false, children, interfaceId, object,
                                  [this](const TItemIdList& child) { return ChildName(child, SIGDN_FILESYSPATH); });
}

// ---- folders of gathered items

TGatheredFolder::TGatheredFolder(TItemIdList folderIdList, std::vector<TEntry> entries)
    : TShellFolderBase(std::move(folderIdList)), fEntries(std::move(entries)) {}

// Compares text exactly, so "/mnt/a/" would not find an entry "/mnt/a"; the bookmark parser strips
// trailing slashes. With duplicate paths the first entry wins, and its label is shown for both.
const TGatheredFolder::TEntry* TGatheredFolder::FindEntry(const std::string& path) const {
  for (const TEntry& entry : fEntries)
    if (entry.Path == path) return &entry;
  return nullptr;
}

// Children are the complete lists of their paths, not lists relative to this folder. An entry
// whose path gives no list is left out.
HRESULT TGatheredFolder::ListChildren(std::vector<TItemIdList>& children) {
  for (const TEntry& entry : fEntries)
    if (std::optional<TItemIdList> list = FileSystemPathToItemIdList(entry.Path)) children.push_back(std::move(*list));
  return S_OK;
}

std::uint32_t TGatheredFolder::ChildAttributes(const TItemIdList& child, const std::uint32_t requested) {
  return GetItemIdListAttributes(child, ItemIdListToPath(child), requested) & requested;
}

std::string TGatheredFolder::ChildName(const TItemIdList& child, const std::uint32_t sigdn) {
  const std::string path = ItemIdListToPath(child);
  const TEntry* const entry = FindEntry(path);
  if (entry != nullptr && !entry->Label.empty() && VirtualFoldersIsDisplayForm(sigdn)) return entry->Label;
  return GetItemIdListName(child, path, sigdn);
}

// A child is a complete list, so it is bound from the desktop root in one step and uses up all its
// ids. Any failure on the way becomes null.
std::shared_ptr<IShellFolder> TGatheredFolder::BindChild(const TItemIdList& relative, int& used) {
  used = relative.Depth();
  std::shared_ptr<IShellFolder> folder;
  if (!Succeeded(BindFromDesktopRoot(relative, folder))) return nullptr;
  return folder;
}

HRESULT TGatheredFolder::GetUIObjectOf(std::uint64_t, const std::span<const TItemIdList> children,
                                       const TGUID& interfaceId, std::shared_ptr<IInterface>& object) {
  // The entries are the lists of their paths.
  return VirtualFoldersUIObjectOf(GetFolderIdList(), true, children, interfaceId, object,
                                  [](const TItemIdList& child) { return ItemIdListToPath(child); });
}

std::vector<TGatheredFolder::TEntry> ParseGtkBookmarks(const std::string_view text) {
  std::vector<TGatheredFolder::TEntry> entries;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a final newline find gives npos, which min turns into the end of the text; the step
    // past it then ends the loop.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The carriage return goes before the line is split, or it would end up in the label or the
    // URL.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t blank = line.find(' ');
    const std::string_view url = line.substr(0, blank);
    const QUrl parsed = QUrl::fromEncoded(QByteArray(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    if (!parsed.isValid() || !parsed.isLocalFile()) continue;
    std::string path = parsed.toLocalFile().toStdString();
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    if (!path.starts_with('/')) continue;
    // The npos test matters: npos + 1 wraps to 0, which would make the whole line the label.
    const std::string_view label = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    entries.push_back({std::move(path), std::string(label)});
  }
  return entries;
}

std::string GtkBookmarksFile() {
  const std::string config = platform::GetUserConfigFolder();
  return config.empty() ? std::string() : config + "/gtk-3.0/bookmarks";
}

std::shared_ptr<IShellFolder> CreateQuickAccessFolder() {
  std::vector<TGatheredFolder::TEntry> entries;
  // The bookmarks are read once, when the folder is made, so later changes show in the next folder
  // created. A file that can't be opened gives an empty folder, not an error.
  QFile file(QString::fromStdString(GtkBookmarksFile()));
  if (file.open(QIODevice::ReadOnly)) entries = ParseGtkBookmarks(file.readAll().toStdString());
  return std::make_shared<TGatheredFolder>(VirtualFoldersClassList(QuickAccessFolderClassId()), std::move(entries));
}

std::shared_ptr<IShellFolder> CreateNetworkFolder() {
  std::vector<TGatheredFolder::TEntry> entries;
  for (const platform::TMountEntry& mount : *CurrentMountTable()) {
    std::string url = NetworkMountURL(mount);
    // The URL serves as the label, so display forms show the share's address while the path
    // remains the mount point. Mounts with another scheme are left out.
    if (url.starts_with("smb://")) entries.push_back({mount.MountPoint, std::move(url)});
  }
  return std::make_shared<TGatheredFolder>(VirtualFoldersClassList(NetworkFolderClassId()), std::move(entries));
}

std::shared_ptr<IShellFolder> CreateTrashFolder() { return std::make_shared<TTrashFolder>(); }

// Sets the name source along with the root, so virtual folders have display names once the desktop
// is in place. The source makes a new root object on each call.
void InstallDesktopRootFolder() {
  InstallVirtualFolderNames();
  SetDesktopFolderSource([]() -> std::shared_ptr<IInterface> { return std::make_shared<TDesktopRootFolder>(); });
}

}  // namespace qel
