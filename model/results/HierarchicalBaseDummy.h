#pragma once
// The placeholder item: a result item without enumerator entry that stands
// for a path that could not be read, resolved or created. It knows its full
// path, optionally an error message, and whatever its creator sets
// afterwards; all of these live in its metadata cache. Every other column is
// answered by one shared supplier that derives the path columns from the full
// path and refuses the rest.

#include <memory>
#include <string>

#include "columns/PropertyValue.h"
#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "model/MetaDataSupplier.h"
#include "model/ResultObjects.h"
#include "model/Variant.h"
#include "model/results/HierarchicalObject.h"

namespace qel {

class THierarchicalBaseDummy : public THierarchicalObject {
 public:
  // root may be empty.
  THierarchicalBaseDummy(const std::string& fullPath, const std::string& errorMessage,
                         const std::shared_ptr<IHierarchicalRoot>& root);

  [[nodiscard]] static std::shared_ptr<THierarchicalBaseDummy> Create(const std::string& fullPath,
                                                                      const std::string& errorMessage,
                                                                      const std::shared_ptr<IHierarchicalRoot>& root);

  // Every column from the cache, as text.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::string GetFullPath() const override;
  // The shared placeholder supplier, whatever the root.
  [[nodiscard]] std::shared_ptr<IMetaDataSupplier> GetMetaDataSupplier() const override;
  // Size, attributes and name also go to their fields; every value is stored
  // in the cache, without a change notice.
  void SetValue(const TShellColumnId& column, const TShellPropertyValue& value) override;
};

// The supplier of every placeholder: the path columns from the full path,
// Null (not final) for the error, the last access and the shell item, and
// EInvalidOperation for any other column, which only SetValue can give.
class THierarchicalDummyMetaDataSupplier : public TInterfacedObject, public virtual IMetaDataSupplier {
 public:
  // The shared instance, made on first use.
  [[nodiscard]] static std::shared_ptr<IMetaDataSupplier> Instance();

  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& object, const TShellColumnId& column,
                                     bool& isFinal) override;
};

}  // namespace qel
