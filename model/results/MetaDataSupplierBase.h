#pragma once
// The supplier of the program's own columns that follow from an item's other
// columns: paths, file type, the hard-link placeholder, checksums, cost,
// absolute level, icon and name length. Storage services that read remote
// places derive from it and add their own columns.

#include <memory>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "model/Variant.h"
#include "model/results/IntermediateValueSupplier.h"

namespace qel {

class TBaseMetaDataSupplier : public TDSMIntermediateValueSupplier {
 public:
  // The computed value of an own column; Null for another property set and
  // for own columns that do not follow from the item's others. isFinal turns
  // false for the paths without name, the displayed path and the hard links
  // (asked again later), true for the full path; it stays as it came for the
  // rest. Only the checksums catch errors (a failed read gives Null); other
  // errors of the item's columns and of the options reach the caller.
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& object, const TShellColumnId& column,
                                     bool& isFinal) override;
};

}  // namespace qel
