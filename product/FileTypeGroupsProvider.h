#pragma once
// The service through which other units find the current file-type groups:
// the groups of the options object. Registered in the service container as
// the default IFileTypeGroupsProvider when this unit initialises.

#include <memory>

#include "filters/FileTypeGroups.h"

namespace qel {

class TDSMFileTypeGroupsProvider : public TInterfacedObject, public virtual IFileTypeGroupsProvider {
 public:
  // The FileTypes of the options object; EInvalidOperation while there is none.
  [[nodiscard]] std::shared_ptr<IFileTypeGroups> GetFileTypeGroups() override;
};

// (Again) makes the provider the container's default IFileTypeGroupsProvider
// at its next Build.
void RegisterFileTypeGroupsProvider();

// Sorts the groups (with the list's own order, which pComparer gives) only
// when they are out of that order. Search threads read the shared list while
// the options hand it out; a list already in order is left untouched, so that
// they never see it move.
void SortFileTypeGroupsWhenUnordered(IFileTypeGroups& pGroups, const IFileTypeGroupComparer& pComparer);

}  // namespace qel
