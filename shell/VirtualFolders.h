#pragma once
// The virtual folders of the shell namespace: the desktop root and the
// folders it holds (This PC, the home folder, Network, Trash, Quick Access).

#include <string>
#include <string_view>
#include <vector>

#include "core/xml/Guid.h"
#include "shell/FileSystemFolder.h"

namespace qel {

// The class ids of the desktop root's children besides the computer and the
// network folder (ItemIdListPaths.h).
[[nodiscard]] const TGUID& HomeFolderClassId() noexcept;
[[nodiscard]] const TGUID& TrashFolderClassId() noexcept;
[[nodiscard]] const TGUID& QuickAccessFolderClassId() noexcept;

// The root: This PC, the home folder, Network, Trash and Quick Access, in
// that order. It also parses and binds absolute lists and paths.
class TDesktopRootFolder : public TShellFolderBase {
 public:
  TDesktopRootFolder();
  // A child's "::{GUID}", or any path the shell layer takes (PathToItemIdList).
  HRESULT ParseDisplayName(std::string_view name, TItemIdList& relative, std::uint32_t* attributes) override;
  // "open"/"explore" of the folder's location as background; the children
  // as GetItemVerbUIObject serves them.
  HRESULT GetUIObjectOf(std::uint64_t ownerWindow, std::span<const TItemIdList> children, const TGUID& interfaceId,
                        std::shared_ptr<IInterface>& object) override;

 protected:
  HRESULT ListChildren(std::vector<TItemIdList>& children) override;
  [[nodiscard]] std::uint32_t ChildAttributes(const TItemIdList& child, std::uint32_t requested) override;
  [[nodiscard]] std::string ChildName(const TItemIdList& child, std::uint32_t sigdn) override;
  [[nodiscard]] std::shared_ptr<IShellFolder> BindChild(const TItemIdList& relative, int& used) override;
};

// This PC: a drive id per volume that the drive enumerator reports.
class TComputerFolder : public TShellFolderBase {
 public:
  TComputerFolder();
  // A mount point or a path on one of the volumes.
  HRESULT ParseDisplayName(std::string_view name, TItemIdList& relative, std::uint32_t* attributes) override;
  // "open"/"explore" of the folder's location as background; the children
  // as GetItemVerbUIObject serves them.
  HRESULT GetUIObjectOf(std::uint64_t ownerWindow, std::span<const TItemIdList> children, const TGUID& interfaceId,
                        std::shared_ptr<IInterface>& object) override;

 protected:
  HRESULT ListChildren(std::vector<TItemIdList>& children) override;
  [[nodiscard]] std::uint32_t ChildAttributes(const TItemIdList& child, std::uint32_t requested) override;
  [[nodiscard]] std::string ChildName(const TItemIdList& child, std::uint32_t sigdn) override;
  [[nodiscard]] std::shared_ptr<IShellFolder> BindChild(const TItemIdList& relative, int& used) override;
};

// A folder whose children are other folders' items, each given as its own
// absolute list (a path's list), with an optional label as display name.
class TGatheredFolder : public TShellFolderBase {
 public:
  struct TEntry {
    std::string Path;
    std::string Label;  // empty: the path's own name
  };
  TGatheredFolder(TItemIdList folderIdList, std::vector<TEntry> entries);
  // "open"/"explore" of the folder's location as background; the children
  // as GetItemVerbUIObject serves them.
  HRESULT GetUIObjectOf(std::uint64_t ownerWindow, std::span<const TItemIdList> children, const TGUID& interfaceId,
                        std::shared_ptr<IInterface>& object) override;

 protected:
  HRESULT ListChildren(std::vector<TItemIdList>& children) override;
  [[nodiscard]] std::uint32_t ChildAttributes(const TItemIdList& child, std::uint32_t requested) override;
  [[nodiscard]] std::string ChildName(const TItemIdList& child, std::uint32_t sigdn) override;
  [[nodiscard]] std::shared_ptr<IShellFolder> BindChild(const TItemIdList& relative, int& used) override;

 private:
  [[nodiscard]] const TEntry* FindEntry(const std::string& path) const;
  const std::vector<TEntry> fEntries;
};

// One line of the GTK bookmarks: a file:// URL and an optional label after
// a blank. Other URLs are left out.
[[nodiscard]] std::vector<TGatheredFolder::TEntry> ParseGtkBookmarks(std::string_view text);
// $XDG_CONFIG_HOME/gtk-3.0/bookmarks (or ~/.config/...); empty when unknown.
[[nodiscard]] std::string GtkBookmarksFile();

// Quick Access: the GTK bookmarks that exist, as the file reads when the
// folder is made.
[[nodiscard]] std::shared_ptr<IShellFolder> CreateQuickAccessFolder();
// Network: the mounted smb shares, each bound to its mount point.
[[nodiscard]] std::shared_ptr<IShellFolder> CreateNetworkFolder();
// Trash: the files folder of the home trash (empty while it does not exist).
[[nodiscard]] std::shared_ptr<IShellFolder> CreateTrashFolder();

// Makes the desktop root the desktop folder (SetDesktopFolderSource) and
// installs the virtual folders' display names (InstallVirtualFolderNames).
void InstallDesktopRootFolder();

}  // namespace qel
