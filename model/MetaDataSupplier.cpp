/*
 * Neither supplier looks at the object or column; in a TQueryMetaDataWorkItem the first one's
 * exception is logged and nothing is stored, while the second one's Null is stored with the
 * provisional lifetime.
 */
#include "model/MetaDataSupplier.h"

#include "core/Exceptions.h"

namespace qel {

TVariant TNoMetaDataSupplier::GetMetaData(const std::shared_ptr<IMetaDataFormatter>& /*object*/,
                                          const TShellColumnId& /*column*/, bool& /*isFinal*/) {
  throw sys::ENotImplemented("This is a dummy used for a cache that can be filled externally only!");
}

TVariant TNullSupplier::GetMetaData(const std::shared_ptr<IMetaDataFormatter>& /*object*/,
                                    const TShellColumnId& /*column*/, bool& isFinal) {
  isFinal = false;
  return TVariant::Null();
}

}  // namespace qel
