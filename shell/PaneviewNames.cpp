// The names of the navigator's current object.

#include <string>

#include "core/Exceptions.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"

namespace qel {

// Gives an empty string when there is no folder, no valid object or no usable absolute item, so
// callers need not check first.
std::string TPaneview::GetObjectName() {
  if (!fFolderIdList || !HasValidObject()) return {};
  const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
  if (!absolute || absolute->IsInvalid()) return {};
  const std::string physical = absolute->DisplayName(TItemIdListDisplayNameFormat::dnfPhysicalPath);
  // A root is named by its whole path, anything else by its last component.
  if (!physical.empty() && IsDrive()) return physical;
  // For "/data/a.txt" the last slash is at 5 and the name is "a.txt". For "/" this would leave
  // nothing, so roots return before it.
  const std::size_t slash = physical.find_last_of('/');
  return slash == std::string::npos ? physical : physical.substr(slash + 1);
}

// Throws without a current item, where GetObjectName returns an empty string. RenameObject reads
// the in-folder form before and after the rename.
std::string TPaneview::GetShellObjectName(const bool inFolderName) {
  if (!fItemIdList)
    throw EInvalidOperation("TPaneview cannot return the current object's name if there is no current object.");
  const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
  std::string name;
  if (absolute) {
    name = absolute->DisplayName(inFolderName ? TItemIdListDisplayNameFormat::dnfInFolder
                                              : TItemIdListDisplayNameFormat::dnfNormal);
  }
  return name.empty() ? GetObjectName() : name;
}

// Does not ask for a valid object: with none current, the absolute item is the folder and its path
// is returned.
std::string TPaneview::GetFullPath() {
  const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
  return absolute ? absolute->Path() : std::string();
}

std::string TPaneview::GetDesktopName() const {
  return TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DESKTOP, true)
      ->DisplayName(TItemIdListDisplayNameFormat::dnfNormal);
}

}  // namespace qel
