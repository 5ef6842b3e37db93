#pragma once
// A folder of the file system: its children are the entries of the folder,
// each a file-system id with the find data of its status (links described
// themselves, not followed). Attributes and names of a child come from its
// path, as every other item's do.

#include <string>

#include "shell/ItemVerbContextMenu.h"
#include "shell/ShellFolderBase.h"

namespace qel {

class TFileSystemFolder : public TShellFolderBase {
 public:
  // The folder at an absolute path, whose own list is that of the path (a
  // path that does not exist yet gets a list of names alone).
  explicit TFileSystemFolder(std::string path);
  // The folder at the path with the given list (a virtual folder that shows
  // a file-system folder, a child bound from its parent).
  TFileSystemFolder(std::string path, TItemIdList folderIdList);

  [[nodiscard]] const std::string& Path() const noexcept { return fPath; }

  // A name relative to the folder ("a", "a/b") or an absolute path below it.
  HRESULT ParseDisplayName(std::string_view name, TItemIdList& relative, std::uint32_t* attributes) override;
  // The item verbs of the children's paths (of the folder's own path as
  // background for no children), and their paths as a data object
  // (GetItemVerbUIObject).
  HRESULT GetUIObjectOf(std::uint64_t ownerWindow, std::span<const TItemIdList> children, const TGUID& interfaceId,
                        std::shared_ptr<IInterface>& object) override;

 protected:
  // What the folder itself stands for in its menus: its path.
  [[nodiscard]] virtual TItemVerbTarget FolderTarget() const;

  HRESULT ListChildren(std::vector<TItemIdList>& children) override;
  [[nodiscard]] std::uint32_t ChildAttributes(const TItemIdList& child, std::uint32_t requested) override;
  [[nodiscard]] std::string ChildName(const TItemIdList& child, std::uint32_t sigdn) override;
  [[nodiscard]] std::shared_ptr<IShellFolder> BindChild(const TItemIdList& relative, int& used) override;

  // The path of a relative list of file-system ids; empty when it holds another id.
  [[nodiscard]] std::string ChildPath(const TItemIdList& child) const;

 private:
  const std::string fPath;
};

// The file-system id of the entry at the path, named name; none when the
// entry cannot be examined.
[[nodiscard]] std::optional<TItemIdBytes> DescribeFileSystemEntry(const std::string& name, const std::string& path);

}  // namespace qel
