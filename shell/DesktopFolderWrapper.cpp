#include "shell/DesktopFolderWrapper.h"

#include "core/ShellErrors.h"
#include "shell/DesktopFolder.h"

namespace qel {

namespace {

std::shared_ptr<IShellFolder> DesktopWrapperFolder() {
  auto desktop = std::dynamic_pointer_cast<IShellFolder>(GetDesktopFolder());
  if (!desktop) throw EPaneviewError("Paneview Components: Cannot open Shell!", nullptr);
  return desktop;
}

}  // namespace

TQelDesktopFolder::TQelDesktopFolder(std::shared_ptr<IDataObject> dataObject)
    : fDesktop(DesktopWrapperFolder()), fMultiDataObject(std::move(dataObject)) {}

TItemIdList TQelDesktopFolder::GetFolderIdList() const { return fDesktop->GetFolderIdList(); }

HRESULT TQelDesktopFolder::ParseDisplayName(const std::string_view name, TItemIdList& relative,
                                            std::uint32_t* const attributes) {
  return fDesktop->ParseDisplayName(name, relative, attributes);
}

HRESULT TQelDesktopFolder::EnumObjects(const std::uint32_t flags, std::vector<TItemIdList>& children) {
  children.clear();
  return fDesktop->EnumObjects(flags, children);
}

HRESULT TQelDesktopFolder::BindToObject(const TItemIdList& relative, std::shared_ptr<IShellFolder>& folder) {
  return fDesktop->BindToObject(relative, folder);
}

HRESULT TQelDesktopFolder::CompareIDs(const std::uint32_t flags, const TItemIdList& left, const TItemIdList& right) {
  return fDesktop->CompareIDs(flags, left, right);
}

HRESULT TQelDesktopFolder::GetAttributesOf(const std::span<const TItemIdList> children, std::uint32_t& attributes) {
  return fDesktop->GetAttributesOf(children, attributes);
}

HRESULT TQelDesktopFolder::GetUIObjectOf(const std::uint64_t ownerWindow, const std::span<const TItemIdList> children,
                                         const TGUID& interfaceId, std::shared_ptr<IInterface>& object) {
  return fDesktop->GetUIObjectOf(ownerWindow, children, interfaceId, object);
}

HRESULT TQelDesktopFolder::GetDisplayNameOf(const TItemIdList& child, const std::uint32_t flags, std::string& name) {
  return fDesktop->GetDisplayNameOf(child, flags, name);
}

}  // namespace qel
