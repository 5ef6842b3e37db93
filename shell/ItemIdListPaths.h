#pragma once
// Paths and item ID lists: a file-system path is the computer folder's id,
// the drive id of the innermost mount point that holds the path, and one
// file-system id per name below that mount point, so every path has one
// list. Lists of other shapes (the desktop, a virtual folder, a drive under
// no computer folder) have no path.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/paths/MountTable.h"
#include "core/xml/Guid.h"
#include "shell/ItemIdList.h"

namespace qel {

// The computer folder's class ("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}").
[[nodiscard]] const TGUID& ComputerFolderClassId() noexcept;
// The network folder's class ("::{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}"),
// whose path text is "\\*".
[[nodiscard]] const TGUID& NetworkFolderClassId() noexcept;
inline constexpr std::string_view kNetworkFolderPathText = "\\\\*";

// The names of an absolute path ("/a//b/" gives a, b); none for a relative
// path or one with "." or ".." parts, NUL or an empty text.
[[nodiscard]] std::optional<std::vector<std::string>> SplitItemIdListPath(std::string_view path);

// The list of an absolute path among the given mounts (when none holds it,
// "/" stands for its drive). Each name below the mount point gets the find
// data of its entry (a link is described itself, not followed); none when an
// entry is missing or the path is not absolute and plain.
[[nodiscard]] std::optional<TItemIdList> FileSystemPathToItemIdList(std::string_view path,
                                                                    const TMountEntries& mounts);
// The same over the current mount table.
[[nodiscard]] std::optional<TItemIdList> FileSystemPathToItemIdList(std::string_view path);

// The list of a path that need not exist: names without find data, nothing
// read but the mount table. None when the path is not absolute and plain.
[[nodiscard]] std::optional<TItemIdList> SimplePathToItemIdList(std::string_view path, const TMountEntries& mounts);
[[nodiscard]] std::optional<TItemIdList> SimplePathToItemIdList(std::string_view path);

// The simple lists of the entries of one folder, made from the folder's list
// once: a walk asks for every name it finds. A name that is a mount point of
// its own gets the list SimplePathToItemIdList gives it.
class TSimpleChildItemIdLists {
 public:
  // folder: an absolute, plain path (with or without a trailing "/").
  explicit TSimpleChildItemIdLists(std::string_view folder);
  // The list of folder/name; none as SimplePathToItemIdList gives none.
  [[nodiscard]] std::optional<TItemIdList> Child(std::string_view name) const;
  // Whether folder/name is a mount point of its own, or lies below one.
  [[nodiscard]] bool IsMountPoint(std::string_view name) const;

 private:
  std::string fFolder;  // with a trailing "/"
  std::shared_ptr<const TMountEntries> fMounts;
  const platform::TMountEntry* fMount = nullptr;
  // Whether any mount point lies below the folder: where none does, no
  // name needs the mount table.
  bool fMountsBelow = false;
  std::optional<TItemIdList> fList;
};

// The list of a path text as the shell layer takes it (ResolveShellPathText):
// "" the computer folder, "\\*" the network folder, a file:// URL or plain path its file-system list, a
// volume GUID path the list of the path it names, "::{GUID}" the virtual
// folder's one-id list. None for what names nothing, for a missing entry, and
// for names inside a virtual folder ("::{GUID}\name"), which its folder parses.
[[nodiscard]] std::optional<TItemIdList> PathToItemIdList(std::string_view text);

// The file-system path of a list: the mount point of its drive id (or of
// its volume id) below the computer folder, then its names. Empty for any
// other list, and for one with an id that is no file-system id after the
// drive.
[[nodiscard]] std::string ItemIdListToPath(const TItemIdList& list);

}  // namespace qel
