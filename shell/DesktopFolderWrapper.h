#pragma once
// A folder that behaves as the desktop folder and carries a data object
// prepared in advance: a menu built for items of several folders over it
// sees that data object as the one its commands act on.

#include <memory>

#include "model/DragData.h"
#include "shell/ShellFolder.h"

namespace qel {

class TQelDesktopFolder final : public IShellFolder {
 public:
  // Takes the desktop folder (GetDesktopFolder; raises EPaneviewError when
  // there is none); dataObject may be nullptr.
  explicit TQelDesktopFolder(std::shared_ptr<IDataObject> dataObject);

  // The data object that requests for one are answered with, whatever items
  // they name; nullptr when none was given (the desktop answers then).
  [[nodiscard]] const std::shared_ptr<IDataObject>& GetDataObject() const noexcept { return fMultiDataObject; }

  // Every operation is the desktop folder's.
  [[nodiscard]] TItemIdList GetFolderIdList() const override;
  HRESULT ParseDisplayName(std::string_view name, TItemIdList& relative, std::uint32_t* attributes) override;
  // The result is cleared first.
  HRESULT EnumObjects(std::uint32_t flags, std::vector<TItemIdList>& children) override;
  HRESULT BindToObject(const TItemIdList& relative, std::shared_ptr<IShellFolder>& folder) override;
  HRESULT CompareIDs(std::uint32_t flags, const TItemIdList& left, const TItemIdList& right) override;
  HRESULT GetAttributesOf(std::span<const TItemIdList> children, std::uint32_t& attributes) override;
  HRESULT GetDisplayNameOf(const TItemIdList& child, std::uint32_t flags, std::string& name) override;
  HRESULT GetUIObjectOf(std::uint64_t ownerWindow, std::span<const TItemIdList> children, const TGUID& interfaceId,
                        std::shared_ptr<IInterface>& object) override;

 private:
  const std::shared_ptr<IShellFolder> fDesktop;
  const std::shared_ptr<IDataObject> fMultiDataObject;
};

}  // namespace qel
