#pragma once
// What the folders of the shell layer share: listing filtered by the
// SHCONTF flags, attributes and names asked child by child, binding a list
// of several ids one folder at a time, parsing a name by looking for the
// child that bears it, and canonical comparison by bytes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ShellFolder.h"

namespace qel {

class TShellFolderBase : public IShellFolder {
 public:
  explicit TShellFolderBase(TItemIdList folderIdList) : fFolderIdList(std::move(folderIdList)) {}

  [[nodiscard]] TItemIdList GetFolderIdList() const override { return fFolderIdList; }
  HRESULT ParseDisplayName(std::string_view name, TItemIdList& relative, std::uint32_t* attributes) override;
  HRESULT EnumObjects(std::uint32_t flags, std::vector<TItemIdList>& children) override;
  HRESULT BindToObject(const TItemIdList& relative, std::shared_ptr<IShellFolder>& folder) override;
  HRESULT CompareIDs(std::uint32_t flags, const TItemIdList& left, const TItemIdList& right) override;
  HRESULT GetAttributesOf(std::span<const TItemIdList> children, std::uint32_t& attributes) override;
  HRESULT GetDisplayNameOf(const TItemIdList& child, std::uint32_t flags, std::string& name) override;
  // None by default: E_NOINTERFACE.
  HRESULT GetUIObjectOf(std::uint64_t ownerWindow, std::span<const TItemIdList> children, const TGUID& interfaceId,
                        std::shared_ptr<IInterface>& object) override;

 protected:
  // Every child, hidden ones included.
  virtual HRESULT ListChildren(std::vector<TItemIdList>& children) = 0;
  // The attributes of a child among requested.
  [[nodiscard]] virtual std::uint32_t ChildAttributes(const TItemIdList& child, std::uint32_t requested) = 0;
  // The name of a child in an item-name form (SIGDN); empty when it has none.
  [[nodiscard]] virtual std::string ChildName(const TItemIdList& child, std::uint32_t sigdn) = 0;
  // The folder of the child that starts relative, and how many of its ids
  // it takes (1 unless the folder's children are lists of several ids);
  // nullptr when that child is no folder or unknown.
  [[nodiscard]] virtual std::shared_ptr<IShellFolder> BindChild(const TItemIdList& relative, int& used) = 0;

 private:
  const TItemIdList fFolderIdList;
};

// The folder of an absolute list, bound from the desktop root.
HRESULT BindFromDesktopRoot(const TItemIdList& list, std::shared_ptr<IShellFolder>& folder);

}  // namespace qel
