#pragma once
// The recently used list for paths: entries are stored in canonical form and
// compared case-sensitively, as the file systems here name them. A fresh
// entry (stamped less than a minute ago) of a local path that names neither
// a file nor a folder, nor holds a wildcard, is refused; entries read back
// from the options keep their paths even when these are gone.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/xml/RecentlyUsedStrings.h"

namespace qel {

class TRecentlyUsedPaths : public TRecentlyUsedStrings {
 public:
  // Told of every existing file that is added, for the desktop's own list of
  // recent documents; the shell installs it. Empty by default.
  using TRecentDocumentHandler = std::function<void(const std::string& fileName)>;
  static void SetRecentDocumentHandler(TRecentDocumentHandler handler);

  using TRecentlyUsedStrings::TRecentlyUsedStrings;

  void Add(std::string_view pPath) override;
  void Delete(std::string_view pPath) override;
  [[nodiscard]] std::shared_ptr<IRecentlyUsedStrings> Clone() const override;

 protected:
  void AddItem(std::string_view pPath, TDateTime pTimeStamp) override;
  [[nodiscard]] bool SameEntry(std::string_view a, std::string_view b) const override { return a == b; }

 private:
  // The canonical form; an empty path stays empty.
  [[nodiscard]] static std::string Canonic(std::string_view path);
};

}  // namespace qel
