#pragma once
// The computation of one column value of one item, and the two suppliers
// that stand in where nothing is computed.

#include <memory>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "model/Variant.h"

namespace qel {

class IMetaDataSupplier : public virtual IInterface {
 public:
  // The value of the column for the object. isFinal comes in with the
  // caller's default; a supplier sets it false for a provisional value that
  // is to be asked for again later.
  [[nodiscard]] virtual TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& object,
                                             const TShellColumnId& column, bool& isFinal) = 0;
};

// The supplier of a cache that is only ever filled from outside: asking it
// raises sys::ENotImplemented "This is a dummy used for a cache that can be
// filled externally only!".
class TNoMetaDataSupplier : public TInterfacedObject, public virtual IMetaDataSupplier {
 public:
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& object, const TShellColumnId& column,
                                     bool& isFinal) override;
};

// Knows nothing: Null, not final.
class TNullSupplier : public TInterfacedObject, public virtual IMetaDataSupplier {
 public:
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& object, const TShellColumnId& column,
                                     bool& isFinal) override;
};

}  // namespace qel
