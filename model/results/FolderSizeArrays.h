#pragma once
// What the size columns of a filter view ask of a folder and of its root:
// the folder's size arrays (sizes per extension and per user below it) and,
// for a root that compares two scans, an element's counterpart in the
// compared scan.

#include <memory>

#include "core/Object.h"
#include "model/ResultObjects.h"
#include "model/results/AssocSizeArray.h"

namespace qel {

// {0A15BAE1-C00F-4E5E-BB68-757D0AB43A94}
class IFolderSizeArrays : public virtual IInterface {
 public:
  // The sizes of the files below the folder per extension; empty while not built.
  [[nodiscard]] virtual std::shared_ptr<ICustomAssocSizeArray> GetExtensionSizeArray() const = 0;
  // The sizes of the files below the folder per owner; empty while not built.
  [[nodiscard]] virtual std::shared_ptr<ICustomAssocSizeArray> GetUserSizeArray() const = 0;
};

// A root that compares two scans ({995DB03A-F780-4335-B312-2B293D787B08}).
class IComparisonRoot : public virtual IInterface {
 public:
  // The element of the compared scan that stands for pElement; empty when
  // the compared scan has none.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalElement> GetComparedElement(
      const std::shared_ptr<IHierarchicalElement>& pElement) const = 0;
};

}  // namespace qel
