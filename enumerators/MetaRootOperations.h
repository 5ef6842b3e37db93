#pragma once
// The operations over objects of several roots: a command on a selection is
// split by the objects' roots and each share runs through its own root's
// operations.

#include <memory>

#include "core/Object.h"
#include "enumerators/RootOperations.h"
#include "model/ResultObjects.h"
#include "model/ShellCommand.h"

namespace qel {

class TMetaRootOperations : public TBaseRootOperations {
 public:
  using TBaseRootOperations::TBaseRootOperations;

  // Runs the command on the objects, grouped by root in the order the roots
  // first appear; objects without root count as pRoot's. A group whose root
  // has no operations (disposed, unknown kind) is left alone.
  static void Invoke(const std::shared_ptr<IHierarchicalRoot>& pRoot, const THierarchicalObjects& pObjects,
                     const TShellCommand& pCommand, TObject* pSender);
};

}  // namespace qel
