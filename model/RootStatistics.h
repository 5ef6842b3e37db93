#pragma once
// Statistics a scanned root may keep about its items, which the column
// catalogue offers as columns: the extensions and users met, and the file
// ages the root counts. A root's element answers IRootStatistics, the root
// itself IRootFileAges. No root keeps them yet; the catalogue then offers
// only the statistics columns a view already shows.

#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "model/FileAges.h"

namespace qel {

// The keys of one kind of statistics (extensions, user names).
class IRootKeyStatistics : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::vector<std::string> GetKeys() const = 0;
};

class IRootStatistics : public virtual IInterface {
 public:
  // Empty where the root keeps none of that kind.
  [[nodiscard]] virtual std::shared_ptr<IInterface> GetFileAgeStatistics() const = 0;
  [[nodiscard]] virtual std::shared_ptr<IRootKeyStatistics> GetExtensionStatistics() const = 0;
  [[nodiscard]] virtual std::shared_ptr<IRootKeyStatistics> GetUserStatistics() const = 0;
};

class IRootFileAges : public virtual IInterface {
 public:
  // Empty where the root counts no file ages.
  [[nodiscard]] virtual std::shared_ptr<IFileAges> GetFileAges() const = 0;
};

}  // namespace qel
