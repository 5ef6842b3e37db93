#pragma once
// The provisional values that a metadata cache shows while a slow column of
// an item is computed on the worker pool: the generic icon of the item's kind,
// and "calculating..." for the checksums. One instance is registered as the
// process-wide intermediate-value supplier when the library's units initialise.

#include <cstdint>
#include <memory>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "model/MetaDataSupplier.h"
#include "model/Variant.h"

namespace qel {

class TDSMIntermediateValueSupplier : public TDisposableObject, public virtual IMetaDataSupplier {
 public:
  // Holds nothing to release.
  void Dispose() override {}

  // vt_ImageIndex: the small system icon of the item's kind (Int32);
  // vt_MD5, vt_SHA256: "calculating..."; any other column: Null. isFinal is
  // left as it came.
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& object, const TShellColumnId& column,
                                     bool& isFinal) override;

  // The small system icon: a file's by the extension of its name, the
  // generic file icon for a file collection, the folder icon for a folder.
  // A result object tells its kind; any other item is a folder when its
  // attributes carry the directory bit.
  [[nodiscard]] static std::int32_t GetSystemImageIndex(const std::shared_ptr<IMetaDataFormatter>& object);
};

// Makes a TDSMIntermediateValueSupplier the metadata cache's intermediate-value
// supplier unless one is registered already. Runs while the library's units
// initialise; callable again (it then changes nothing).
void RegisterDSMIntermediateValueSupplier();

}  // namespace qel
