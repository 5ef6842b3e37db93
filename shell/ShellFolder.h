#pragma once
// A folder of the shell namespace: lists its children, describes and names
// them, parses a name into a child and binds a child to its own folder.
// Children are handed out as item ID lists relative to the folder (one id
// each), except where a folder only gathers items that live elsewhere (Quick
// Access, mounted network shares): there a child is the item's own absolute
// list. Every operation answers an HRESULT, so the callers' error rules see
// the codes they expect (a Win32 code as HResultFromWin32).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/files/ComStream.h"
#include "core/xml/Guid.h"
#include "shell/ItemIdList.h"

namespace qel {

// What EnumObjects lists (SHCONTF).
inline constexpr std::uint32_t SHCONTF_FOLDERS = 0x00020;
inline constexpr std::uint32_t SHCONTF_NONFOLDERS = 0x00040;
inline constexpr std::uint32_t SHCONTF_INCLUDEHIDDEN = 0x00080;
inline constexpr std::uint32_t SHCONTF_NAVIGATION_ENUM = 0x01000;
inline constexpr std::uint32_t SHCONTF_INCLUDESUPERHIDDEN = 0x10000;

// The name forms of GetDisplayNameOf (SHGDN).
inline constexpr std::uint32_t SHGDN_NORMAL = 0x0000;
inline constexpr std::uint32_t SHGDN_INFOLDER = 0x0001;
inline constexpr std::uint32_t SHGDN_FOREDITING = 0x1000;
inline constexpr std::uint32_t SHGDN_FORADDRESSBAR = 0x4000;
inline constexpr std::uint32_t SHGDN_FORPARSING = 0x8000;

// CompareIDs: compare canonically, not as the user sees the names.
inline constexpr std::uint32_t SHCIDS_CANONICALONLY = 0x10000000;

class IShellFolder : public virtual IInterface {
 public:
  // The folder's own absolute list.
  [[nodiscard]] virtual TItemIdList GetFolderIdList() const = 0;
  // The relative list of a name (a parsing or display name of a child, or
  // a path below the folder); attributes, when given, is masked down to the
  // child's attributes. A name that names nothing gives
  // HResultFromWin32(ERROR_FILE_NOT_FOUND).
  virtual HRESULT ParseDisplayName(std::string_view name, TItemIdList& relative, std::uint32_t* attributes) = 0;
  // The children that flags select: folders, non-folders, and hidden ones
  // only with SHCONTF_INCLUDEHIDDEN. An empty folder answers S_FALSE.
  virtual HRESULT EnumObjects(std::uint32_t flags, std::vector<TItemIdList>& children) = 0;
  // The folder of a child (a relative list of any depth).
  virtual HRESULT BindToObject(const TItemIdList& relative, std::shared_ptr<IShellFolder>& folder) = 0;
  // The order of two children in the low 16 bits as a signed value (0 equal).
  virtual HRESULT CompareIDs(std::uint32_t flags, const TItemIdList& left, const TItemIdList& right) = 0;
  // In: the attributes asked for; out: those that all the children have.
  virtual HRESULT GetAttributesOf(std::span<const TItemIdList> children, std::uint32_t& attributes) = 0;
  // The name of a child in the form flags (SHGDN) asks for.
  virtual HRESULT GetDisplayNameOf(const TItemIdList& child, std::uint32_t flags, std::string& name) = 0;
  // The object of the interface (a context menu, a data object) that serves
  // the children at once; for no children, the folder's own background (the
  // menu of its empty space). ownerWindow is the UI's opaque id of the
  // window that owns any dialog (0: none). E_NOINTERFACE when the folder
  // offers no such object.
  virtual HRESULT GetUIObjectOf(std::uint64_t ownerWindow, std::span<const TItemIdList> children,
                                const TGUID& interfaceId, std::shared_ptr<IInterface>& object) = 0;
};

// The item-name form (SIGDN) of a display-name request (SHGDN).
[[nodiscard]] std::uint32_t SigdnOfShgdn(std::uint32_t flags) noexcept;

// Whether a child with these attributes is listed under flags.
[[nodiscard]] bool IsChildListed(std::uint32_t flags, std::uint32_t attributes) noexcept;

// A CompareIDs answer for a byte comparison: negative, zero or positive in
// the low 16 bits.
[[nodiscard]] HRESULT CompareItemIdListBytes(const TItemIdList& left, const TItemIdList& right) noexcept;

}  // namespace qel
