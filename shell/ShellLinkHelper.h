#pragma once
// Links as the shell layer sees them: symbolic links, freedesktop desktop
// entries of Type=Link that point at a file:// URL, and Windows shell links
// (.lnk) read by the program's own reader. New links are written as
// desktop entries.

#include <memory>
#include <string>

#include "core/Object.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

// What a link file says; read once when the link is opened.
class IQelShellLink : public virtual IInterface {
 public:
  // The file the link was read from.
  [[nodiscard]] virtual std::string LinkPath() const = 0;
  // The stored target as it is (absolute for symbolic links; a Windows path
  // for a .lnk file); never empty.
  [[nodiscard]] virtual std::string Target() const = 0;
  // The link's own name or description; empty when it has none.
  [[nodiscard]] virtual std::string Description() const = 0;
};

class TShellLinkHelper {
 public:
  TShellLinkHelper() = delete;

  // Writes a desktop entry (Type=Link, the source's path as file:// URL)
  // named pLinkName, or the source's in-folder name, followed by ".desktop"
  // into the folder pDestination, replacing a link of that name. nullptr for
  // no source, an invalid one or no destination; EPaneviewError when the
  // source has no path, the name is no file name or the file cannot be
  // written. The new file's item.
  [[nodiscard]] static std::shared_ptr<IItemIdList> AddLinkTo(const std::shared_ptr<IItemIdList>& pSourceItemIdList,
                                                              const std::string& pDestination,
                                                              const std::string& pLinkName);
  // The link of an item with SFGAO_LINK or of a .desktop or .lnk file;
  // nullptr for anything else and for a file that cannot be read as a link
  // (never raises).
  [[nodiscard]] static std::shared_ptr<IQelShellLink> GetIShellLink(const std::shared_ptr<IItemIdList>& pItemIdList);
  // The link at the path: a symbolic link, a .desktop file of Type=Link with
  // a file:// URL, a .lnk file with a target; nullptr otherwise. Files of
  // other names are not opened.
  [[nodiscard]] static std::shared_ptr<IQelShellLink> GetIShellLink(const std::string& pPath);
  // The item of the link's stored target, taken as it is (a moved target is
  // not searched); nullptr when there is no link or the target does not
  // exist.
  [[nodiscard]] static std::shared_ptr<IItemIdList> Resolve(const std::shared_ptr<IItemIdList>& pSourceItemIdList);
  [[nodiscard]] static std::shared_ptr<IItemIdList> Resolve(const std::string& pPath);
};

}  // namespace qel
