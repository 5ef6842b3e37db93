/*
 * Implements the folder operations once, on top of four hooks that a derived class supplies:
 * ListChildren, ChildAttributes, ChildName and BindChild. Listing and parsing start from
 * ListChildren and then ask about child after child, while the attribute and name calls pass the
 * caller's lists straight to the hooks. Binding takes the first child's folder and hands it the
 * remaining ids, so a deep list is resolved one folder at a time.
 */
#include "shell/ShellFolderBase.h"

#include "platform/OsError.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemNames.h"

namespace qel {

HRESULT TShellFolderBase::ParseDisplayName(const std::string_view name, TItemIdList& relative,
                                           std::uint32_t* const attributes) {
  if (name.empty()) return E_INVALIDARG;
  std::vector<TItemIdList> children;
  if (const HRESULT result = ListChildren(children); !Succeeded(result)) return result;
  for (const TItemIdList& child : children) {
    // The first child that matches in one of the three forms wins, so among children with equal
    // names the order of ListChildren decides.
    if (ChildName(child, SIGDN_PARENTRELATIVEPARSING) == name || ChildName(child, SIGDN_PARENTRELATIVE) == name ||
        ChildName(child, SIGDN_DESKTOPABSOLUTEPARSING) == name) {
      relative = child;
      // The old value is both the request and the mask, so bits that were not asked for stay
      // clear.
      if (attributes != nullptr) *attributes &= ChildAttributes(child, *attributes);
      return S_OK;
    }
  }
  return HResultFromWin32(platform::winerror::ERROR_FILE_NOT_FOUND);
}

HRESULT TShellFolderBase::EnumObjects(const std::uint32_t flags, std::vector<TItemIdList>& children) {
  children.clear();
  std::vector<TItemIdList> all;
  if (const HRESULT result = ListChildren(all); !Succeeded(result)) return result;
  for (TItemIdList& child : all)
    if (IsChildListed(flags, ChildAttributes(child, SFGAO_FOLDER | SFGAO_HIDDEN))) children.push_back(std::move(child));
  return children.empty() ? S_FALSE : S_OK;
}

HRESULT TShellFolderBase::BindToObject(const TItemIdList& relative, std::shared_ptr<IShellFolder>& folder) {
  folder.reset();
  if (relative.IsDesktop()) return E_INVALIDARG;
  int used = 1;
  std::shared_ptr<IShellFolder> child = BindChild(relative, used);
  if (!child) return HResultFromWin32(platform::winerror::ERROR_DIRECTORY);
  if (used >= relative.Depth()) {
    folder = std::move(child);
    return S_OK;
  }
  // Strips the ids already used: with three ids and used at 1, the child's folder gets a list of
  // two and repeats the same steps.
  const std::optional<TItemIdList> rest = relative.Start(used).FindChild(relative);
  if (!rest) return E_INVALIDARG;
  return child->BindToObject(*rest, folder);
}

HRESULT TShellFolderBase::CompareIDs(const std::uint32_t, const TItemIdList& left, const TItemIdList& right) {
  return CompareItemIdListBytes(left, right);
}

HRESULT TShellFolderBase::GetAttributesOf(const std::span<const TItemIdList> children, std::uint32_t& attributes) {
  // The result gathers in a copy, so an early E_INVALIDARG leaves the caller's value as it was.
  // With no children the request comes back unchanged.
  std::uint32_t common = attributes;
  for (const TItemIdList& child : children) {
    if (child.IsDesktop()) return E_INVALIDARG;
    common &= ChildAttributes(child, attributes);
  }
  attributes = common;
  return S_OK;
}

HRESULT TShellFolderBase::GetUIObjectOf(std::uint64_t, std::span<const TItemIdList>, const TGUID&,
                                        std::shared_ptr<IInterface>& object) {
  object = nullptr;
  return E_NOINTERFACE;
}

HRESULT TShellFolderBase::GetDisplayNameOf(const TItemIdList& child, const std::uint32_t flags, std::string& name) {
  name.clear();
  if (child.IsDesktop()) return E_INVALIDARG;
  name = ChildName(child, SigdnOfShgdn(flags));
  return name.empty() ? E_FAIL : S_OK;
}

}  // namespace qel
