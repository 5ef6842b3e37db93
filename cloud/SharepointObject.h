#pragma once
// The result item of a SharePoint search hit. Graph tells neither the size
// of a folder nor when an item was last read: those columns stay empty
// instead of showing a zero or a date that was never measured.

#include <memory>

#include "model/results/HierarchicalObject.h"

namespace qel {

class TSharepointObject final : public THierarchicalObject {
 public:
  using THierarchicalObject::THierarchicalObject;

  [[nodiscard]] static std::shared_ptr<TSharepointObject> Create(const std::shared_ptr<IHierarchicalBase>& enumerator,
                                                                 const std::shared_ptr<IHierarchicalRoot>& root);

  // Empty: a folder's sizes, the last access and the two search columns
  // without values of their own (hit rank and result date).
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  // NoValue for a folder's sizes; 1 for the last access.
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;
};

}  // namespace qel
