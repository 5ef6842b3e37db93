#pragma once
// IItemIdList: one shell object (a file, a folder, a drive, a virtual
// folder), the form in which the shell layer hands objects around: the
// list, the path, comparisons and parent tests, the item's names, attributes
// and properties, which special folder it is, and the commands it runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "columns/PropertyValue.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/EnumTexts.h"
#include "core/Object.h"
#include "core/paths/ShellFolder.h"
#include "model/ShellCommand.h"
#include "shell/ItemIdList.h"

namespace qel {

// ilcDisplay compares what the user sees (paths count); ilcExact compares
// the lists.
QEL_ENUM(TItemIdListComparison, ilcDisplay, ilcExact);

// The forms of an item's display name: as shown, relative to the parent,
// the full path for editing, the file-system path, the address bar's name,
// the parsing name relative to the parent, the full parsing name, the names
// of all levels joined, and the file-system path where there is one.
QEL_ENUM(TItemIdListDisplayNameFormat, dnfNormal, dnfInFolder, dnfPath, dnfPhysicalPath, dnfRelativeForAddressBar,
         dnfRelativeParsing, dnfAbsoluteParsing, dnfForExplorer, dnfPreferPhysical);

class IItemIdList : public virtual ICommandInvokable {
 public:
  // This item's list followed by the other's; the item itself for none.
  [[nodiscard]] virtual std::shared_ptr<IItemIdList> Concat(const std::shared_ptr<IItemIdList>& other) = 0;
  // The item of the first count ids (0: the desktop). Raises
  // EArgumentException for a negative count.
  [[nodiscard]] virtual std::shared_ptr<IItemIdList> GetStartItemIdList(int count) = 0;
  // The item without its last id. Raises EPaneviewError for an invalid item
  // and for the desktop.
  [[nodiscard]] virtual std::shared_ptr<IItemIdList> GetParent() = 0;
  // The one-id relative item of the last id.
  [[nodiscard]] virtual std::shared_ptr<IItemIdList> GetLastPart() = 0;
  [[nodiscard]] virtual bool Equals(const std::shared_ptr<IItemIdList>& other, TItemIdListComparison comparison) = 0;
  // 0 for the same object; else a non-zero result code whose low 16 bits,
  // as a signed value, give the order (-1 for none).
  [[nodiscard]] virtual std::int32_t CompareTo(const std::shared_ptr<IItemIdList>& other,
                                               TItemIdListComparison comparison) = 0;
  // The item's own list, resolved first; nullptr when invalid. Borrowed: it
  // stays valid as long as the item lives (also after the list is replaced).
  [[nodiscard]] virtual const TItemIdList* WindowsPointer() = 0;
  // The file-system path; empty when the item has none.
  [[nodiscard]] virtual std::string Path() = 0;
  // The number of ids (0 for the desktop and for an invalid item).
  [[nodiscard]] virtual int Depth() = 0;
  // Resolves first.
  [[nodiscard]] virtual bool IsInvalid() = 0;
  [[nodiscard]] virtual bool IsParentOf(const std::shared_ptr<IItemIdList>& child, bool acceptsEquals,
                                        TItemIdListComparison comparison) = 0;
  // False only for a relative one-id list of a file-system entry.
  [[nodiscard]] virtual bool IsAbsolute() = 0;
  // Resolution was done or tried; does not resolve.
  [[nodiscard]] virtual bool IsResolved() = 0;

  // The name in a form; empty when there is none. Never raises for a
  // missing or unreadable object.
  [[nodiscard]] virtual std::string DisplayName(TItemIdListDisplayNameFormat format) = 0;
  // The file name: the last component of the path, a root or mount point
  // whole; empty for an item without a file-system path.
  [[nodiscard]] virtual std::string Name() = 0;
  // The path to show: the file-system path where there is one, else the
  // text the item was made from.
  [[nodiscard]] virtual std::string DisplayPath() = 0;
  [[nodiscard]] virtual bool IsFolder() = 0;
  // Reaching the item may take long (a network folder, a remote mount).
  [[nodiscard]] virtual bool IsSlow() = 0;
  // Whether any of the attribute bits (an SFGAO mask) is set.
  [[nodiscard]] virtual bool HasAttributes(std::uint32_t attributes) = 0;
  // Reads the item's list again after the object changed; false when that
  // cannot be done.
  virtual bool Reload() = 0;
  // The property; empty when the item has none. Never raises.
  [[nodiscard]] virtual TShellPropertyValue GetPropertyValue(const TShellColumnId& column) = 0;
  // The display texts of the columns' values, the empty ones left out,
  // joined with CR LF; with firstOnly the first non-empty text alone.
  [[nodiscard]] virtual std::string GetShellInformation(std::span<const TShellColumnId> columns,
                                                        bool firstOnly) = 0;
  // Writes the property; raises EPaneviewError when that fails.
  virtual void SetPropertyValue(const TShellColumnId& column, const TShellPropertyValue& value) = 0;
  // The special folder this item is: SF_FILESYSTEMFOLDER for an ordinary
  // file-system object, SF_UNKNOWN for another object, SF_INVALID for an
  // invalid item (asked again next time). Found once, then kept.
  [[nodiscard]] virtual TQelShellFolder SpecialFolder() = 0;
  // Whether the item is that special folder. SF_DESKTOP is tested on the
  // list the item already holds, without resolving it.
  [[nodiscard]] virtual bool IsSpecialFolder(TQelShellFolder folder) = 0;
};

// Notification about one item.
using TItemIdListEvent = std::function<void(TObject* sender, const std::shared_ptr<IItemIdList>& itemIdList)>;

}  // namespace qel
